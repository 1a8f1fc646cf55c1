#include "host/PageState.h"

namespace host {

bool PageState::Enabled(PageAction action) const {
    bool inRoom = tab == kOwnRoomTab || tab == kRoomTab;
    switch (action) {
        case PageAction::Login:
            // Not while a login is on its way.
            return connection != kConnecting && connection != kRegistering && !LoggedIn();
        case PageAction::ChangeNickname:
        case PageAction::ListChannels:
        case PageAction::ListUsers:
        case PageAction::CreateChannel:
            return LoggedIn();
        case PageAction::JoinChannel:
            return LoggedIn() && tab == kRoomListTab;
        case PageAction::SendPrivateMessage:
            return LoggedIn() && tab == kUserListTab;
        case PageAction::LeaveChannel:
            // A room waiting to be entered again after a lost connection can be left too.
            return inRoom;
        case PageAction::SendInvitation:
        case PageAction::SendMessage:
        case PageAction::SendWhisper:
            return LoggedIn() && inRoom;
        case PageAction::ChangeChannelProps:
        case PageAction::KickMember:
            // Only a room's host may change it or kick.
            return LoggedIn() && tab == kOwnRoomTab;
    }
    return false;
}

}  // namespace host
