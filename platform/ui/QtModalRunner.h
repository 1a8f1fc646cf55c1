// CQtModalRunner: the application's modality seam: Qt's nested loops (QDialog::exec,
// QMessageBox, QMenu::exec). The application object installs it as the application's
// runner (Application.h); it is in use whenever no other runner is installed in front.
#pragma once

#include <string>

#include "platform/ui/ModalRunner.h"

namespace ui {

class CQtModalRunner final : public CModalRunner {
public:
    int RunDialog(CDialogBox& dialog) override;
    int RunMessageBox(CWnd* owner, const std::string& text, const std::string& caption) override;
    void RunModelessMessageBox(CWnd* owner, const std::string& text,
                               const std::string& caption) override;
    int RunPopupMenu(const CPopupMenu& menu, CPoint screenPoint, CWnd* owner) override;
};

}  // namespace ui
