// Dialog 170: a private note, written to a user or read from one (and then answered).
#include "platform/text/Cp949.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterDialog170() {
    using Kind = ui::CControlKind;
    // ES_WANTRETURN makes Enter start a new line in the note instead of pressing the default
    // button.
    const unsigned text = ui::ES_MULTILINE | ui::ES_WANTRETURN | ui::WS_BORDER | ui::WS_TABSTOP;
    // The name can be selected but not edited. Its field ends at x 5 + 64 = 69, exactly where the
    // label starts, so nickname and label read as one phrase; move or resize them together.
    const unsigned name = ui::ES_READONLY | ui::ES_AUTOHSCROLL | ui::WS_BORDER | ui::WS_TABSTOP;
    const unsigned defButton = ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP;
    ui::CDialogTemplate t;
    t.id = IDD_NOTE;
    // This caption and the texts below are worded for writing a note.
    t.caption = KO("쪽지 보내기");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 187;
    t.cy = 123;
    // Template order is tab order.
    t.controls = {
        {ui::IDOK, Kind::PushButton, KO("보내기"), 36, 99, 50, 14, defButton, 0, {}},
        {IDC_NOTE_MESSAGE, Kind::Edit, "", 5, 35, 175, 52, text, 0, {}},
        {ui::IDCANCEL, Kind::PushButton, KO("취소"), 101, 99, 50, 14, ui::WS_TABSTOP, 0, {}},
        {IDC_NOTE_NICKNAME, Kind::Edit, "", 5, 10, 64, 14, name, 0, {}},
        {IDC_NOTE_LABEL, Kind::Label, KO(" 님에게 쪽지 보내기"), 69, 12, 100, 13, 0, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

CONFAB_RESOURCES(RegisterDialog170);
