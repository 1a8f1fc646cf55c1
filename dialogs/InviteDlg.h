// CInviteDlg, dialog 150: picks the user to invite into the current room. The dialog
// shows its own copy of the control's user list, taken once when it opens.
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/DialogBox.h"
#include "resources/ResourceIds.h"
#include "views/ChatListCtrl.h"

class CInviteDlg : public ui::CDialogBox {
public:
    static constexpr int IDD = IDD_INVITE;

    explicit CInviteDlg(ui::CWnd* parent);

    // The list whose rows are offered; set by the caller, not owned.
    CChatListCtrl* m_pUserList = nullptr;
    CChatListCtrl m_lstUsers;
    // The chosen user's nickname, set on OK.
    std::string m_strNickname;
    ui::CButton m_btnOK;

    static const ui::CMessageMap<CInviteDlg> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    void DoDataExchange(ui::CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnClickUsers();
    void OnDblClkUsers();
};
