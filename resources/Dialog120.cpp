// Dialog 120: the nickname asked for at login and for a nickname change.
#include "platform/text/Cp949.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceSet.h"

namespace {

// Runs when RegisterAll() calls it, not at load time: the macro below merely queues the function.
void RegisterDialog120() {
    using ui::CControlKind;
    ui::CDialogTemplate t;
    t.id = 120;
    t.caption = KO("대화명");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 179;
    t.cy = 55;
    // Each row holds id, kind, text, x, y, width, height, style, extended style and list items.
    // Ids 1 and 2 are the standard OK and Cancel ids, so changing them would break the dialog's
    // results.
    t.controls = {
        {-1, CControlKind::Label, KO("대화명 :"), 10, 10, 70, 8, 0, 0, {}},
        {121, CControlKind::Edit, "", 10, 25, 90, 14,
         ui::ES_AUTOHSCROLL | ui::WS_BORDER | ui::WS_TABSTOP, 0, {}},
        {1, CControlKind::PushButton, KO("확인"), 115, 9, 50, 14,
         ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 0, {}},
        {2, CControlKind::PushButton, KO("취소"), 115, 25, 50, 14, ui::WS_TABSTOP, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
}

}  // namespace

CONFAB_RESOURCES(RegisterDialog120);
