// The chat protocol control's connection state.
#include "control/ConfabCtrl.h"
#include "platform/mschatpr/Events.h"
#include "platform/text/Cp949.h"
#include "protocol/WireNames.h"

namespace state = mschatpr::state;

void CConfabCtrl::OnConnectionStateMschatpr(std::int32_t nState) {
    if (nState == state::kDisconnected) {
        // No user listing of the lost session completes any more: an invitation that
        // waited for one would otherwise be asked at the next session's first listing.
        m_bInvitePending = false;
    } else if (nState == state::kNicknameRefused) {
        // The server wants another nickname.
        Login();
    } else if (nState == state::kLoggedIn) {
        MessageBox(KO("서버에 로그인 되었습니다."), KO("로그인"));
        // Not guarded: a failure here ends the handler before the host hears of it.
        m_dispChannels.Attach(m_wndChatPr.GetChannels());
        g_strMyNickname = ToDisplayNickname(m_strWireNickname);
        g_pChatPr = &m_wndChatPr;
        SelectTab(0);
        EnableWindow(true);
    }
    FireOnConnectionState(nState);
}
