/*
 * Hands the request to CModalRunner unchanged and returns its result.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/ModalRunner.h"

namespace ui {

int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption) {
    return CModalRunner::ShowMessageBox(owner, text, caption);
}

}  // namespace ui
