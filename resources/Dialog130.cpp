// Dialog 130: a room's name, topic, kind, password and capacity, for creating a room and
// for changing its properties.
#include <string>
#include <vector>

#include "platform/text/Cp949.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceSet.h"

namespace {

// Builds the texts "2" to "20", 19 entries, so index i stands for i + 2 people. CRoom::CreateRoom
// depends on this when it adds 2 to the chosen index; a different start here would shift the
// capacities it sends.
std::vector<std::string> CapacityItems() {
    std::vector<std::string> items;
    for (int n = 2; n <= 20; ++n) {
        items.push_back(std::to_string(n));
    }
    return items;
}

void RegisterDialog130() {
    using ui::CControlKind;
    // Shared by the one-line fields; the password field adds ES_PASSWORD to mask what is typed.
    const unsigned edit = ui::ES_AUTOHSCROLL | ui::WS_BORDER | ui::WS_TABSTOP;
    ui::CDialogTemplate t;
    t.id = 130;
    t.caption = KO("대화방 창");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 187;
    t.cy = 155;
    // The order of the rows matters. WS_GROUP on radio button 133 opens a group that ends at the
    // next WS_GROUP, on label 137, so 133 and 134 exclude each other and nothing else joins them.
    // Keep the two adjacent and in this order: the first is the public kind and the second the
    // private one, matching kind 0 and 1. Label 137 has an id of its own, unlike the other labels,
    // so code can address it apart from them.
    t.controls = {
        {-1, CControlKind::Label, KO("대화방 이름 :"), 5, 10, 80, 8, 0, 0, {}},
        {131, CControlKind::Edit, "", 5, 20, 80, 14, edit, 0, {}},
        {-1, CControlKind::Label, KO("대화방 주제 :"), 5, 45, 60, 8, 0, 0, {}},
        {138, CControlKind::Edit, "", 5, 55, 160, 14, edit, 0, {}},
        {-1, CControlKind::Label, KO("대화방 종류 :"), 5, 80, 70, 8, 0, 0, {}},
        {135, CControlKind::GroupBox, "", 10, 85, 145, 35, 0, 0, {}},
        {133,
         CControlKind::RadioButton,
         KO("공개"),
         20,
         95,
         30,
         10,
         ui::BS_AUTORADIOBUTTON | ui::WS_GROUP | ui::WS_TABSTOP,
         0,
         {}},
        {134,
         CControlKind::RadioButton,
         KO("비공개"),
         20,
         105,
         40,
         10,
         ui::BS_AUTORADIOBUTTON,
         0,
         {}},
        {137, CControlKind::Label, KO("비밀번호 : "), 75, 105, 35, 8, ui::WS_GROUP, 0, {}},
        {136, CControlKind::Edit, "", 110, 100, 40, 14, edit | ui::ES_PASSWORD, 0, {}},
        {-1, CControlKind::Label, KO("대화방 인원 :"), 5, 135, 42, 8, 0, 0, {}},
        {132, CControlKind::DropList, "", 60, 130, 25, 30,
         ui::CBS_DROPDOWNLIST | ui::WS_VSCROLL | ui::WS_TABSTOP, 0, CapacityItems()},
        {-1, CControlKind::Label, KO("명"), 90, 135, 8, 8, 0, 0, {}},
        {1,
         CControlKind::PushButton,
         KO("확인"),
         130,
         7,
         50,
         14,
         ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP,
         0,
         {}},
        {2, CControlKind::PushButton, KO("취소"), 130, 24, 50, 14, ui::WS_TABSTOP, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

CONFAB_RESOURCES(RegisterDialog130);
