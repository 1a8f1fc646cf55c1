// The host's place in the modality seam, in front of whatever runner was there (Qt's, or
// a script's), to which it hands every dialog, message box and menu on. It remembers the
// nickname the user last confirmed in the control's nickname dialog (template 120), so
// that the host can log in again under it after a lost connection; and while such an
// automatic login is on its way, it takes the control's message boxes into the status
// line instead of stopping the user with them. Every box is told to the page, quiet or not.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/ModalRunner.h"
#include "platform/ui/QtModalRunner.h"

namespace host {

class LoginModalRunner final : public ui::CModalRunner {
public:
    static constexpr int kNicknameDialog = 120;
    static constexpr int kNicknameEdit = 121;

    // Installs itself in front of the runner in use; the destructor puts that one back.
    LoginModalRunner();
    ~LoginModalRunner() override;
    LoginModalRunner(const LoginModalRunner&) = delete;
    LoginModalRunner& operator=(const LoginModalRunner&) = delete;

    // CP949; empty until a nickname dialog ended with OK.
    const std::string& Nickname() const { return m_nickname; }
    // Whether the last nickname dialog ended otherwise than with OK.
    bool NicknameCancelled() const { return m_nicknameCancelled; }

    // While quiet, message boxes only go to onBox and count as OK; else they are shown too.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    bool Quiet() const { return m_quiet; }
    // Every message box: text and caption, CP949.
    void OnBox(std::function<void(const std::string&, const std::string&)> onBox) {
        m_onBox = std::move(onBox);
    }

    int RunDialog(ui::CDialogBox& dialog) override;
    int RunMessageBox(ui::CWnd* owner, const std::string& text,
                      const std::string& caption) override;
    int RunPopupMenu(const ui::CPopupMenu& menu, ui::CPoint screenPoint, ui::CWnd* owner) override;

private:
    ui::CModalRunner& Next();

    ui::CModalRunner* m_previous = nullptr;
    ui::CQtModalRunner m_qt;
    std::string m_nickname;
    bool m_nicknameCancelled = false;
    bool m_quiet = false;
    std::function<void(const std::string&, const std::string&)> m_onBox;
};

}  // namespace host
