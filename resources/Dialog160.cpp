// Dialog 160: an invitation that arrived, to accept or not.
#include "platform/text/Cp949.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterDialog160() {
    using Kind = ui::CControlKind;
    // Read-only text that wraps and can still be selected. Without ES_WANTRETURN, Enter in it goes
    // to the default button.
    const unsigned text = ui::ES_MULTILINE | ui::ES_READONLY | ui::WS_BORDER | ui::WS_TABSTOP;
    const unsigned defButton = ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP;
    ui::CDialogTemplate t;
    t.id = IDD_INVITATION;
    t.caption = KO("초대 받음");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 187;
    t.cy = 55;
    // The buttons come before the message, so tab order starts at the accepting button. The
    // declining one is IDCANCEL, which makes Escape decline too.
    t.controls = {
        {ui::IDOK, Kind::PushButton, KO("예"), 130, 7, 50, 14, defButton, 0, {}},
        {ui::IDCANCEL, Kind::PushButton, KO("아니요"), 130, 24, 50, 14, ui::WS_TABSTOP, 0, {}},
        {IDC_INVITATION_MESSAGE, Kind::Edit, "", 7, 7, 117, 41, text, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

CONFAB_RESOURCES(RegisterDialog160);
