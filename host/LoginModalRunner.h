// The host's place in the modality seam, in front of whatever runner was there (Qt's, or
// a script's), to which it hands every dialog, message box and menu on. It remembers the
// nickname the server last confirmed, so that the host can log in again under it after a
// lost connection: the one a login's nickname dialog (template 120, opened empty) ended
// with, then the one the control announces after an accepted change; a change asked for
// in that dialog (opened with the current nickname) counts only once it is announced.
// While such an automatic login is on its way, it takes the control's message boxes into
// the status line instead of stopping the user with them, and a nickname dialog that the
// login's refused nickname brings is cancelled unseen: nobody is there to answer it, and
// the next attempt tries the same nickname again. Whoever wants to know of the
// control's dialogs and boxes as they come (the page's notifications) is told before each
// is shown, and of a dialog's end while it still stands.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/ModalRunner.h"
#include "platform/ui/QtModalRunner.h"

namespace host {

class LoginModalRunner final : public ui::CModalRunner {
public:
    // Installs itself in front of the runner in use; the destructor puts that one back.
    LoginModalRunner();
    ~LoginModalRunner() override;
    LoginModalRunner(const LoginModalRunner&) = delete;
    LoginModalRunner& operator=(const LoginModalRunner&) = delete;

    // CP949; empty until a login's nickname dialog ended with OK.
    const std::string& Nickname() const { return m_nickname; }

    // While quiet, message boxes (also those shown without waiting) go to onBox (text
    // and caption, CP949) and count as OK, and a login's nickname dialog is cancelled
    // without being shown.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    bool Quiet() const { return m_quiet; }
    void OnQuietBox(std::function<void(const std::string&, const std::string&)> onBox) {
        m_onBox = std::move(onBox);
    }
    // Before every dialog and box is shown, and when a dialog has ended (its controls can
    // still be read). Boxes: text and caption, CP949.
    void OnDialogShown(std::function<void(ui::CDialogBox&)> f) { m_onDialogShown = std::move(f); }
    void OnDialogEnded(std::function<void(ui::CDialogBox&, int)> f) {
        m_onDialogEnded = std::move(f);
    }
    void OnBoxShown(std::function<void(const std::string&, const std::string&)> f) {
        m_onBoxShown = std::move(f);
    }
    // How many boxes the control has raised so far, quiet ones and those shown without
    // waiting too.
    int BoxCount() const { return m_boxes; }

    int RunDialog(ui::CDialogBox& dialog) override;
    int RunMessageBox(ui::CWnd* owner, const std::string& text,
                      const std::string& caption) override;
    void RunModelessMessageBox(ui::CWnd* owner, const std::string& text,
                               const std::string& caption) override;
    int RunPopupMenu(const ui::CPopupMenu& menu, ui::CPoint screenPoint, ui::CWnd* owner) override;

    // The nickname in the control's box that announces a nickname the server took (text
    // and caption CP949), or nothing for any other box.
    static std::optional<std::string> ConfirmedNickname(const std::string& text,
                                                        const std::string& caption);

private:
    ui::CModalRunner& Next();
    // Every box, shown without waiting or not, passes here: counted, told, a confirmed
    // nickname taken from it; while quiet, handed to onBox. Returns whether it was quiet.
    bool TakeQuietly(const std::string& text, const std::string& caption);

    ui::CModalRunner* m_previous = nullptr;
    ui::CQtModalRunner m_qt;
    std::string m_nickname;
    bool m_quiet = false;
    std::function<void(const std::string&, const std::string&)> m_onBox;
    std::function<void(ui::CDialogBox&)> m_onDialogShown;
    std::function<void(ui::CDialogBox&, int)> m_onDialogEnded;
    std::function<void(const std::string&, const std::string&)> m_onBoxShown;
    int m_boxes = 0;
};

}  // namespace host
