// Dialog 180: asks whether to kick a member, with a reason (below the cut that the
// dialog hides until asked for) and the choice to refuse the member further chat.
#include "platform/text/Cp949.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterDialog180() {
    using Kind = ui::CControlKind;
    // No border, so the prompt looks like a label, while the multi-line edit wraps a long
    // question.
    const unsigned prompt = ui::ES_MULTILINE | ui::ES_READONLY | ui::WS_TABSTOP;
    const unsigned edit = ui::ES_AUTOHSCROLL | ui::WS_BORDER | ui::WS_TABSTOP;
    const unsigned defButton = ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP;
    const unsigned button = ui::WS_TABSTOP;
    ui::CDialogTemplate t;
    t.id = IDD_KICK;
    t.caption = KO("추방하기");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 169;
    // The full height, with the reason part showing. The upper controls end at y 60 (the check
    // box, 50 + 10) and the reason group starts at 75, so a shortened dialog has to be cut between
    // those two. The group ends at 75 + 31 = 106.
    t.cy = 115;
    // The reason group and its edit have their own ids, so code can reach them apart from the
    // upper part. The edit lies inside the group, from y 85 to 99.
    t.controls = {
        {IDC_KICK_PROMPT, Kind::Edit, "", 12, 18, 86, 22, prompt, 0, {}},
        {ui::IDOK, Kind::PushButton, KO("확인"), 110, 10, 50, 14, defButton, 0, {}},
        {ui::IDCANCEL, Kind::PushButton, KO("취소"), 110, 26, 50, 14, button, 0, {}},
        {IDC_KICK_REASON_BUTTON,
         Kind::PushButton,
         KO("추방사유 >>"),
         110,
         45,
         50,
         14,
         button,
         0,
         {}},
        {IDC_KICK_REFUSE_CHAT,
         Kind::CheckBox,
         KO("대화 거부하기"),
         10,
         50,
         80,
         10,
         ui::WS_TABSTOP,
         0,
         {}},
        {IDC_KICK_REASON_GROUP, Kind::GroupBox, KO("추방사유"), 10, 75, 150, 31, 0, 0, {}},
        {IDC_KICK_REASON, Kind::Edit, "", 15, 85, 140, 14, edit, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

CONFAB_RESOURCES(RegisterDialog180);
