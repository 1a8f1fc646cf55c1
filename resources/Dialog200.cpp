// Dialog 200: the control's property page, a child dialog without controls to bind.
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

// There are no OK and Cancel buttons because the property frame around the page supplies them.
void RegisterDialog200() {
    using Kind = ui::CControlKind;
    ui::CDialogTemplate t;
    t.id = IDD_PROPPAGE_CONFAB;
    t.fontFace = "MS Sans Serif";
    t.pointSize = 8;
    // 250 by 62 dialog units is one of the standard sizes for OLE property pages.
    t.cx = 250;
    t.cy = 62;
    t.controls = {
        {IDC_STATIC,
         Kind::Label,
         "TODO: Place controls to manipulate properties of Confab Control on this dialog.",
         7,
         25,
         229,
         16,
         0,
         0,
         {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

CONFAB_RESOURCES(RegisterDialog200);
