// CInvitationDlg, dialog 160: shows an invitation that arrived; "예" (OK) accepts it,
// "아니요" (Cancel) and the close box do not.
#pragma once

#include <string>

#include "platform/ui/DialogBox.h"
#include "resources/ResourceIds.h"

class CInvitationDlg : public ui::CDialogBox {
public:
    static constexpr int IDD = IDD_INVITATION;

    explicit CInvitationDlg(ui::CWnd* parent);

    // The invitation text; "\r\n" breaks its lines.
    std::string m_strMessage;

protected:
    void DoDataExchange(ui::CDataExchange& dx) override;
};
