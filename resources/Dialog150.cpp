// Dialog 150: picks the user to invite into the current room from a copy of the user list.
#include "platform/text/Cp949.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterDialog150() {
    using ui::CControlKind;
    // LVS_SINGLESEL limits an invitation to one user, and LVS_SHOWSELALWAYS keeps the chosen row
    // marked when the focus moves to a button. LVS_SORTASCENDING places rows by their text, so a
    // row's index must not be taken for the order of insertion.
    const unsigned list = ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS |
                          ui::LVS_SORTASCENDING | ui::WS_BORDER | ui::WS_TABSTOP;
    const unsigned defButton = ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP;
    ui::CDialogTemplate t;
    t.id = 150;
    t.caption = KO("초대하기");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 273;
    t.cy = 247;
    // The list opens without rows; its width of 259 leaves a margin of 7 on both sides of 273.
    t.controls = {
        {151, CControlKind::ListView, "", 7, 7, 259, 204, list, ui::WS_EX_CLIENTEDGE, {}},
        {1, CControlKind::PushButton, KO("초대하기"), 78, 226, 50, 14, defButton, 0, {}},
        {2, CControlKind::PushButton, KO("취소"), 143, 226, 50, 14, ui::WS_TABSTOP, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

CONFAB_RESOURCES(RegisterDialog150);
