// Dialog 150: picks the user to invite into the current room from a copy of the user list.
#include "platform/text/Cp949.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterDialog150() {
    using Kind = ui::CControlKind;
    // One user can be picked at a time, and LVS_SHOWSELALWAYS keeps the pick visible once focus
    // moves to a button. LVS_SORTASCENDING orders rows by their text, so a row's index need not
    // match the order of insertion.
    const unsigned list = ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS |
                          ui::LVS_SORTASCENDING | ui::WS_BORDER | ui::WS_TABSTOP;
    const unsigned defButton = ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP;
    ui::CDialogTemplate t;
    t.id = IDD_INVITE;
    t.caption = KO("초대하기");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 273;
    t.cy = 247;
    // The report view needs columns, and the template brings none. The list leaves a margin of 7
    // on both sides: 7 + 259 = 266 of 273.
    t.controls = {
        {IDC_INVITE_USERS, Kind::ListView, "", 7, 7, 259, 204, list, ui::WS_EX_CLIENTEDGE, {}},
        {ui::IDOK, Kind::PushButton, KO("초대하기"), 78, 226, 50, 14, defButton, 0, {}},
        {ui::IDCANCEL, Kind::PushButton, KO("취소"), 143, 226, 50, 14, ui::WS_TABSTOP, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

CONFAB_RESOURCES(RegisterDialog150);
