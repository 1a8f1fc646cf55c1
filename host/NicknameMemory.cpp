/*
 * Lets the runner installed before it show every dialog, box and menu, and reads the edit of a
 * nickname dialog that ended with OK. A text that is not empty replaces the stored nickname;
 * otherwise the earlier one stays. The destructor reinstalls the earlier runner, so nested runners
 * must go in reverse order.
 */
#include "host/NicknameMemory.h"

#include "platform/ui/DialogBox.h"
#include "platform/ui/Messages.h"

namespace host {

NicknameMemory::NicknameMemory() {
    m_previous = ui::CModalRunner::Install(this);
}

NicknameMemory::~NicknameMemory() {
    ui::CModalRunner::Install(m_previous);
}

ui::CModalRunner& NicknameMemory::Next() {
    // Without an earlier runner, the Qt runner held here does the work.
    return m_previous != nullptr ? *m_previous : m_qt;
}

int NicknameMemory::RunDialog(ui::CDialogBox& dialog) {
    int result = Next().RunDialog(dialog);
    // The dialog still stands until DoModal returns: its edit can be read.
    if (dialog.GetTemplateId() == kNicknameDialog && result == ui::IDOK) {
        std::string typed = dialog.GetDlgItemText(kNicknameEdit);
        if (!typed.empty()) {
            m_nickname = typed;
        }
    }
    return result;
}

int NicknameMemory::RunMessageBox(ui::CWnd* owner, const std::string& text,
                                  const std::string& caption) {
    return Next().RunMessageBox(owner, text, caption);
}

int NicknameMemory::RunPopupMenu(const ui::CPopupMenu& menu, ui::CPoint screenPoint,
                                 ui::CWnd* owner) {
    return Next().RunPopupMenu(menu, screenPoint, owner);
}

}  // namespace host
