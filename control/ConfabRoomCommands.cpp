// The host's room commands.
#include "control/ConfabCtrl.h"

void CConfabCtrl::JoinChannel() {
    // Not built yet.
}

void CConfabCtrl::LeaveChannel() {
    // Not built yet.
}

void CConfabCtrl::CreateChannel() {
    // Not built yet.
}

void CConfabCtrl::ChangeChannelProps() {
    // Not built yet.
}

void CConfabCtrl::SendMessage(const std::string&) {
    // Not built yet.
}

void CConfabCtrl::SendWhisper(const std::string&) {
    // Not built yet.
}

void CConfabCtrl::SendInvitation() {
    // Not built yet.
}

void CConfabCtrl::KickMember() {
    // Not built yet.
}

void CConfabCtrl::SendPrivateMessage() {
    // Not built yet.
}

void CConfabCtrl::OnDblclkLscChannels(const ui::CNotifyHeader&, ui::LRESULT&) {
    JoinChannel();
}
