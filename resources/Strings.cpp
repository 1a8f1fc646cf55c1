// The string table: the control's and the property page's names for users, and the
// page's caption.
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterStrings() {
    ui::CResources::RegisterString(IDS_CONFAB, "Confab Control");
    ui::CResources::RegisterString(IDS_CONFAB_PPG, "Confab Property Page");
    ui::CResources::RegisterString(IDS_CONFAB_PPG_CAPTION, "General");
}

}  // namespace

CONFAB_RESOURCES(RegisterStrings);
