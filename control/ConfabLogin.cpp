// Login and nickname change.
#include "control/ConfabCtrl.h"
#include "control/NicknameDlg.h"
#include "protocol/GuardedBlock.h"
#include "protocol/WireNames.h"

void CConfabCtrl::Login() {
    CNicknameDlg dlg(this);
    if (dlg.DoModal() != ui::IDOK) {
        return;
    }
    // Kept whatever the request gives; the outcome comes as connection states.
    m_strWireNickname = ToWireNickname(dlg.m_strNickname);
    m_strAskedNickname.clear();
    RunGuarded(*this, "CConfabCtrl::Login",
               [&] { m_wndChatPr.Login(m_strServer, m_strWireNickname, m_strUserName); });
}

void CConfabCtrl::ChangeNickname() {
    CNicknameDlg dlg(this);
    dlg.m_strNickname = ToDisplayNickname(m_strWireNickname);
    if (dlg.DoModal() != ui::IDOK) {
        return;
    }
    // The nickname changes here only when the server confirms it.
    const std::string asked = ToWireNickname(dlg.m_strNickname);
    RunGuarded(*this, "CConfabCtrl::ChangeNickname", [&] {
        m_wndChatPr.ChangeNickname(asked);
        m_strAskedNickname = asked;
    });
}
