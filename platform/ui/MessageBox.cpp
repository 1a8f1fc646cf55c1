/*
 * Shows a message box through its owner window, or straight through the modal runner when there is
 * none.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/ModalRunner.h"
#include "platform/ui/Wnd.h"

namespace ui {

int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption) {
    if (owner != nullptr) {
        return owner->MessageBox(text, caption);
    }
    return CModalRunner::ShowMessageBox(nullptr, text, caption, {});
}

}  // namespace ui
