// Dialog 210: the notice that another user kicked the local user out, with the reason.
#include "platform/text/Cp949.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterDialog210() {
    using ui::CControlKind;
    // Read-only, but scrolling sideways, so a reason longer than the field can still be read to
    // its end.
    const unsigned reason = ui::ES_READONLY | ui::ES_AUTOHSCROLL | ui::WS_BORDER | ui::WS_TABSTOP;
    const unsigned defButton = ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP;
    ui::CDialogTemplate t;
    t.id = IDD_KICKED;
    t.caption = KO("추방");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 150;
    t.cy = 77;
    // A notice has nothing to decide, so OK is the only button. The message label has its own id
    // so that its text can be set at run time; the reason's heading is fixed and uses IDC_STATIC.
    t.controls = {
        {ui::IDOK, CControlKind::PushButton, KO("확인"), 49, 56, 50, 14, defButton, 0, {}},
        {IDC_KICKED_MESSAGE, CControlKind::Label, "Static", 7, 7, 136, 12, 0, 0, {}},
        {IDC_STATIC, CControlKind::Label, KO("추방사유 :"), 7, 24, 40, 8, 0, 0, {}},
        {IDC_KICKED_REASON, CControlKind::Edit, "", 7, 35, 136, 12, reason, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

CONFAB_RESOURCES(RegisterDialog210);
