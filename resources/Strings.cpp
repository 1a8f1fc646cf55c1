// The string table: the control's and the property page's names for users, and the
// page's caption.
#include "platform/ui/Resources.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterStrings() {
    ui::CResources::RegisterString(1, "Confab Control");
    ui::CResources::RegisterString(2, "Confab Property Page");
    ui::CResources::RegisterString(200, "General");
}

}  // namespace

CONFAB_RESOURCES(RegisterStrings);
