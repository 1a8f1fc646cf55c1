// Remembers the nickname the user last confirmed in the control's nickname dialog
// (template 120), so that the host can log in again under it after a lost connection.
// It sits in the modality seam in front of whatever runner was there and hands every
// dialog, message box and menu on to it.
#pragma once

#include <string>

#include "platform/ui/ModalRunner.h"
#include "platform/ui/QtModalRunner.h"

namespace host {

class NicknameMemory final : public ui::CModalRunner {
public:
    static constexpr int kNicknameDialog = 120;
    static constexpr int kNicknameEdit = 121;

    // Installs itself in front of the runner in use; the destructor puts that one back.
    NicknameMemory();
    ~NicknameMemory() override;
    NicknameMemory(const NicknameMemory&) = delete;
    NicknameMemory& operator=(const NicknameMemory&) = delete;

    // CP949; empty until a nickname dialog ended with OK.
    const std::string& Nickname() const { return m_nickname; }

    int RunDialog(ui::CDialogBox& dialog) override;
    int RunMessageBox(ui::CWnd* owner, const std::string& text,
                      const std::string& caption) override;
    int RunPopupMenu(const ui::CPopupMenu& menu, ui::CPoint screenPoint, ui::CWnd* owner) override;

private:
    ui::CModalRunner& Next();

    ui::CModalRunner* m_previous = nullptr;
    ui::CQtModalRunner m_qt;
    std::string m_nickname;
};

}  // namespace host
