// Dialog 130: a room's name, topic, kind, password and capacity, for creating a room and
// for changing its properties.
#include <string>
#include <vector>

#include "platform/text/Cp949.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

// Row i holds the number i + 2: row 0 is "2" and row 18 is "20". CRoom::CreateRoom adds the same 2
// to the dialog's m_nCapacity, so a new lower bound has to change in both places.
std::vector<std::string> CapacityItems() {
    std::vector<std::string> items;
    for (int n = 2; n <= 20; ++n) {
        items.push_back(std::to_string(n));
    }
    return items;
}

void RegisterDialog130() {
    using Kind = ui::CControlKind;
    using ui::WS_GROUP;
    using ui::WS_TABSTOP;
    const unsigned edit = ui::ES_AUTOHSCROLL | ui::WS_BORDER | WS_TABSTOP;
    const unsigned radio = ui::BS_AUTORADIOBUTTON;
    // WS_GROUP opens a radio group that runs to the next control with WS_GROUP. The second radio
    // button therefore goes without it, and the password label carries it to end the group;
    // otherwise the two buttons would not exclude each other.
    const unsigned firstRadio = radio | WS_GROUP | WS_TABSTOP;
    // A drop-down list takes no typed text, so the choice is limited to the listed capacities.
    const unsigned list = ui::CBS_DROPDOWNLIST | ui::WS_VSCROLL | WS_TABSTOP;
    const unsigned defButton = ui::BS_DEFPUSHBUTTON | WS_TABSTOP;
    ui::CDialogTemplate t;
    t.id = IDD_CREATE_ROOM;
    t.caption = KO("대화방 창");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 187;
    t.cy = 155;
    // The group box spans x 10 to 155 and y 85 to 120. The radio buttons and the password field,
    // which ends at 150 and 114, must stay inside it when anything moves.
    t.controls = {
        {IDC_STATIC, Kind::Label, KO("대화방 이름 :"), 5, 10, 80, 8, 0, 0, {}},
        {IDC_ROOM_NAME, Kind::Edit, "", 5, 20, 80, 14, edit, 0, {}},
        {IDC_STATIC, Kind::Label, KO("대화방 주제 :"), 5, 45, 60, 8, 0, 0, {}},
        {IDC_ROOM_TOPIC, Kind::Edit, "", 5, 55, 160, 14, edit, 0, {}},
        {IDC_STATIC, Kind::Label, KO("대화방 종류 :"), 5, 80, 70, 8, 0, 0, {}},
        {IDC_ROOM_KIND, Kind::GroupBox, "", 10, 85, 145, 35, 0, 0, {}},
        {IDC_ROOM_PUBLIC, Kind::RadioButton, KO("공개"), 20, 95, 30, 10, firstRadio, 0, {}},
        {IDC_ROOM_PRIVATE, Kind::RadioButton, KO("비공개"), 20, 105, 40, 10, radio, 0, {}},
        {IDC_ROOM_PASSWORD_LABEL, Kind::Label, KO("비밀번호 : "), 75, 105, 35, 8, WS_GROUP, 0, {}},
        {IDC_ROOM_PASSWORD, Kind::Edit, "", 110, 100, 40, 14, edit | ui::ES_PASSWORD, 0, {}},
        {IDC_STATIC, Kind::Label, KO("대화방 인원 :"), 5, 135, 42, 8, 0, 0, {}},
        {IDC_ROOM_CAPACITY, Kind::DropList, "", 60, 130, 25, 30, list, 0, CapacityItems()},
        {IDC_STATIC, Kind::Label, KO("명"), 90, 135, 8, 8, 0, 0, {}},
        {ui::IDOK, Kind::PushButton, KO("확인"), 130, 7, 50, 14, defButton, 0, {}},
        {ui::IDCANCEL, Kind::PushButton, KO("취소"), 130, 24, 50, 14, WS_TABSTOP, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

// The capacity strings are built when RegisterAll() calls the function, not at static
// initialisation.
CONFAB_RESOURCES(RegisterDialog130);
