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
    if (m_onDialogShown) {
        m_onDialogShown(dialog);
    }
    int result = Next().RunDialog(dialog);
    if (m_onDialogEnded) {
        m_onDialogEnded(dialog, result);
    }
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
    ++m_boxes;
    if (m_onBoxShown) {
        m_onBoxShown(text, caption);
    }
    if (m_quiet) {
        if (m_onBox) {
            m_onBox(text, caption);
        }
        return ui::IDOK;
    }
    return Next().RunMessageBox(owner, text, caption);
}

int LoginModalRunner::RunPopupMenu(const ui::CPopupMenu& menu, ui::CPoint screenPoint,
                                   ui::CWnd* owner) {
    return Next().RunPopupMenu(menu, screenPoint, owner);
}

}  // namespace host
