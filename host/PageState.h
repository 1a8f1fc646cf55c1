// Which of the host page's commands make sense now, worked out only from what the
// control told the host: its last OnConnectionState and its last OnTabSelChanged, as a
// host page would.
#pragma once

namespace host {

enum class PageAction {
    Login,
    ChangeNickname,
    ListChannels,
    ListUsers,
    CreateChannel,
    JoinChannel,
    LeaveChannel,
    ChangeChannelProps,
    SendInvitation,
    KickMember,
    SendPrivateMessage,
    SendMessage,
    SendWhisper,
};

struct PageState {
    // Connection states and tab values as the control reports them.
    static constexpr int kDisconnected = 0;
    static constexpr int kConnecting = 1;
    static constexpr int kNicknameRefused = 2;
    static constexpr int kRegistering = 3;
    static constexpr int kLoggedIn = 4;
    static constexpr int kRoomListTab = 0;
    static constexpr int kUserListTab = 1;
    static constexpr int kOwnRoomTab = 2;  // a room where the local user is host
    static constexpr int kRoomTab = 3;

    int connection = -1;  // none reported yet
    int tab = -1;
    // A login completed at least once in this run: the server is worth remembering.
    bool loggedInOnce = false;

    bool LoggedIn() const { return connection == kLoggedIn; }
    bool Enabled(PageAction action) const;
};

}  // namespace host
