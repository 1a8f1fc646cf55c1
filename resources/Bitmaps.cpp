// Bitmap 1: the toolbox picture of the control. Bitmap 401: the member icons, host
// (crowned) and member, 16 by 16 each. Both are drawn by images/draw_icons.py.
#include "platform/ui/Resources.h"
#include "resources/EmbeddedImage.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterBitmaps() {
    ui::CResources::RegisterBitmap(IDB_CONFAB, resources::EmbeddedImage("toolbox.png"));
    ui::CResources::RegisterBitmap(IDB_MEMBER_ICONS, resources::EmbeddedImage("member-icons.png"));
}

}  // namespace

CONFAB_RESOURCES(RegisterBitmaps);
