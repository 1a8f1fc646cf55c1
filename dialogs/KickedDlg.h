// CKickedDlg, dialog 210: tells the local user that another user kicked them, and why.
#pragma once

#include <string>

#include "platform/ui/DialogBox.h"
#include "resources/ResourceIds.h"

class CKickedDlg : public ui::CDialogBox {
public:
    static constexpr int IDD = IDD_KICKED;

    explicit CKickedDlg(ui::CWnd* parent);

    // The notice naming the kicker; it replaces the template's text.
    std::string m_strMessage;
    std::string m_strReason;

protected:
    void DoDataExchange(ui::CDataExchange& dx) override;
};
