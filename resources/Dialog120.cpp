// Dialog 120: the nickname asked for at login and for a nickname change.
#include "platform/text/Cp949.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

// Fills a template and hands it to the resource table; no window is made here.
void RegisterDialog120() {
    using Kind = ui::CControlKind;
    // ES_AUTOHSCROLL lets a nickname longer than the visible field be typed.
    const unsigned edit = ui::ES_AUTOHSCROLL | ui::WS_BORDER | ui::WS_TABSTOP;
    const unsigned defButton = ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP;
    ui::CDialogTemplate t;
    t.id = IDD_NICKNAME;
    t.caption = KO("대화명");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 179;
    t.cy = 55;
    // Each row gives id, kind, text, x, y, width, height, style, extended style and list items.
    // The label has no tab stop, so the edit is first in tab order.
    t.controls = {
        {IDC_STATIC, Kind::Label, KO("대화명 :"), 10, 10, 70, 8, 0, 0, {}},
        {IDC_NICKNAME, Kind::Edit, "", 10, 25, 90, 14, edit, 0, {}},
        {ui::IDOK, Kind::PushButton, KO("확인"), 115, 9, 50, 14, defButton, 0, {}},
        {ui::IDCANCEL, Kind::PushButton, KO("취소"), 115, 25, 50, 14, ui::WS_TABSTOP, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

// At static initialisation this only stores the function; the dialog is registered when
// RegisterAll() runs.
CONFAB_RESOURCES(RegisterDialog120);
