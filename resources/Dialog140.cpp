// Dialog 140: one line of whisper text for a member of a room.
#include "platform/text/Cp949.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterDialog140() {
    using Kind = ui::CControlKind;
    // A single-line edit: without ES_MULTILINE the Enter key goes to the default button, which
    // sends the whisper.
    const unsigned edit = ui::ES_AUTOHSCROLL | ui::WS_BORDER | ui::WS_TABSTOP;
    const unsigned defButton = ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP;
    ui::CDialogTemplate t;
    t.id = IDD_WHISPER;
    t.caption = KO("귓말하기");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 259;
    t.cy = 69;
    // The prompt has an id of its own rather than IDC_STATIC, so code can find it and set its
    // text. The edit reaches x 245 of 259, and the buttons sit below it.
    t.controls = {
        {IDC_WHISPER_PROMPT, Kind::Label, KO("귓말하기"), 10, 10, 157, 8, 0, 0, {}},
        {IDC_WHISPER_MESSAGE, Kind::Edit, "", 10, 25, 235, 14, edit, 0, {}},
        {ui::IDOK, Kind::PushButton, KO("전송하기"), 135, 45, 50, 14, defButton, 0, {}},
        {ui::IDCANCEL, Kind::PushButton, KO("취소"), 190, 45, 50, 14, ui::WS_TABSTOP, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

CONFAB_RESOURCES(RegisterDialog140);
