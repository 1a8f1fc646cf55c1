/*
 * Passes the control's dialogs, boxes and menus along a chain of runners, listening on the way.
 * RunDialog and TakeQuietly both feed m_nickname, and m_quiet decides whether a login dialog or a
 * box reaches the next runner at all. Both kinds of message box go through TakeQuietly first, so
 * they are counted and reported alike.
 */
#include "host/LoginModalRunner.h"

#include "platform/text/Cp949.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/Messages.h"
#include "resources/ResourceIds.h"

namespace host {

LoginModalRunner::LoginModalRunner() {
    m_previous = ui::CModalRunner::Install(this);
}

LoginModalRunner::~LoginModalRunner() {
    // Puts back the earlier runner whatever is installed now, so runners have to be destroyed in
    // the reverse order of their creation.
    ui::CModalRunner::Install(m_previous);
}

ui::CModalRunner& LoginModalRunner::Next() {
    return m_previous != nullptr ? *m_previous : m_qt;
}

int LoginModalRunner::RunDialog(ui::CDialogBox& dialog) {
    // Both flags are settled before the dialog runs, because afterwards the edit holds what the
    // user typed and a login would look like a change.
    const bool nickname = dialog.GetTemplateId() == IDD_NICKNAME;
    // A login asks with an empty edit; a change shows the nickname it would replace.
    const bool login = nickname && dialog.GetDlgItemText(IDC_NICKNAME).empty();
    // Returns ahead of the callbacks: listeners hear nothing of this dialog, and the remembered
    // nickname stays.
    if (login && m_quiet) {
        return ui::IDCANCEL;
    }
    if (m_onDialogShown) {
        m_onDialogShown(dialog);
    }
    int result = Next().RunDialog(dialog);
    if (m_onDialogEnded) {
        m_onDialogEnded(dialog, result);
    }
    // The dialog still stands until DoModal returns: its edit can be read.
    if (login && result == ui::IDOK) {
        std::string typed = dialog.GetDlgItemText(IDC_NICKNAME);
        if (!typed.empty()) {
            m_nickname = typed;
        }
    }
    return result;
}

std::optional<std::string> LoginModalRunner::ConfirmedNickname(const std::string& text,
                                                               const std::string& caption) {
    // The control's words for a nickname the server took: "대화명이 '%s'(으)로 변경되었습니다."
    static const std::string kCaption = KO("대화명 변경");
    static const std::string kBefore = KO("대화명이 '");
    static const std::string kAfter = KO("'(으)로 변경되었습니다.");
    // The text must be longer than both fixed parts together, so they cannot overlap and the name
    // has at least one byte. In CP949 the parts take 10 and 23 bytes: a 37-byte text yields the 4
    // bytes from offset 10, such as "Mina".
    if (caption != kCaption || text.size() <= kBefore.size() + kAfter.size() ||
        text.compare(0, kBefore.size(), kBefore) != 0 ||
        text.compare(text.size() - kAfter.size(), kAfter.size(), kAfter) != 0) {
        return std::nullopt;
    }
    return text.substr(kBefore.size(), text.size() - kBefore.size() - kAfter.size());
}

bool LoginModalRunner::TakeQuietly(const std::string& text, const std::string& caption) {
    ++m_boxes;
    // Runs before the nickname is updated, so a listener here still reads the old one; m_onBox
    // below finds the new one.
    if (m_onBoxShown) {
        m_onBoxShown(text, caption);
    }
    if (auto confirmed = ConfirmedNickname(text, caption)) {
        m_nickname = *confirmed;
    }
    if (m_quiet && m_onBox) {
        m_onBox(text, caption);
    }
    // Read after the callbacks, so a SetQuiet call made in one of them already counts for this
    // box.
    return m_quiet;
}

int LoginModalRunner::RunMessageBox(ui::CWnd* owner, const std::string& text,
                                    const std::string& caption) {
    if (TakeQuietly(text, caption)) {
        return ui::IDOK;
    }
    return Next().RunMessageBox(owner, text, caption);
}

void LoginModalRunner::RunModelessMessageBox(ui::CWnd* owner, const std::string& text,
                                             const std::string& caption) {
    if (!TakeQuietly(text, caption)) {
        Next().RunModelessMessageBox(owner, text, caption);
    }
}

int LoginModalRunner::RunPopupMenu(const ui::CPopupMenu& menu, ui::CPoint screenPoint,
                                   ui::CWnd* owner) {
    // Menus go on even while quiet.
    return Next().RunPopupMenu(menu, screenPoint, owner);
}

}  // namespace host
