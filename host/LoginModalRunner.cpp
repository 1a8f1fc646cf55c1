#include "host/LoginModalRunner.h"

#include "platform/ui/DialogBox.h"
#include "platform/ui/Messages.h"

namespace host {

LoginModalRunner::LoginModalRunner() {
    m_previous = ui::CModalRunner::Install(this);
}

LoginModalRunner::~LoginModalRunner() {
    ui::CModalRunner::Install(m_previous);
}

ui::CModalRunner& LoginModalRunner::Next() {
    return m_previous != nullptr ? *m_previous : m_qt;
}

int LoginModalRunner::RunDialog(ui::CDialogBox& dialog) {
    int result = Next().RunDialog(dialog);
    // The dialog still stands until DoModal returns: its edit can be read.
    if (dialog.GetTemplateId() == kNicknameDialog) {
        m_nicknameCancelled = result != ui::IDOK;
        std::string typed = result == ui::IDOK ? dialog.GetDlgItemText(kNicknameEdit) : "";
        if (!typed.empty()) {
            m_nickname = typed;
        }
    }
    return result;
}

int LoginModalRunner::RunMessageBox(ui::CWnd* owner, const std::string& text,
                                    const std::string& caption) {
    if (m_onBox) {
        m_onBox(text, caption);
    }
    if (m_quiet) {
        return ui::IDOK;
    }
    return Next().RunMessageBox(owner, text, caption);
}

int LoginModalRunner::RunPopupMenu(const ui::CPopupMenu& menu, ui::CPoint screenPoint,
                                   ui::CWnd* owner) {
    return Next().RunPopupMenu(menu, screenPoint, owner);
}

}  // namespace host
