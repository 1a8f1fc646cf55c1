// Dialog 190: the password of a private room.
#include "platform/text/Cp949.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterDialog190() {
    using Kind = ui::CControlKind;
    // ES_PASSWORD masks only what is shown; reading the control's text gives the password as
    // typed.
    const unsigned password = ui::ES_AUTOHSCROLL | ui::WS_BORDER | ui::WS_TABSTOP | ui::ES_PASSWORD;
    const unsigned defButton = ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP;
    ui::CDialogTemplate t;
    t.id = IDD_PASSWORD;
    t.caption = KO("대화방 암호");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 154;
    t.cy = 49;
    // The edit is the first tab stop, and Enter in it presses the default button, so a password
    // can be entered without the mouse.
    t.controls = {
        {IDC_STATIC, Kind::Label, KO("암호 :"), 10, 10, 60, 8, 0, 0, {}},
        {IDC_PASSWORD, Kind::Edit, "", 10, 25, 70, 14, password, 0, {}},
        {ui::IDOK, Kind::PushButton, KO("확인"), 95, 10, 50, 14, defButton, 0, {}},
        {ui::IDCANCEL, Kind::PushButton, KO("취소"), 95, 25, 50, 14, ui::WS_TABSTOP, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

CONFAB_RESOURCES(RegisterDialog190);
