// The events the component fires at the control's sink: dispids and parameter kinds.
#pragma once

#include "platform/automation/DispatchMap.h"

namespace chatpr {

namespace event {
inline constexpr automation::DispId kConnectionState = 110;
inline constexpr automation::DispId kError = 111;
inline constexpr automation::DispId kChannelState = 112;
inline constexpr automation::DispId kChannelError = 113;
inline constexpr automation::DispId kListDone = 115;
inline constexpr automation::DispId kAddMember = 116;
inline constexpr automation::DispId kRemoveMember = 117;
inline constexpr automation::DispId kUserProperty = 118;
inline constexpr automation::DispId kUserPropertyChanged = 119;
inline constexpr automation::DispId kMemberProperty = 120;
inline constexpr automation::DispId kMemberPropertyChanged = 121;
inline constexpr automation::DispId kKickMember = 122;
inline constexpr automation::DispId kChannelProperty = 123;
inline constexpr automation::DispId kChannelPropertyChanged = 124;
inline constexpr automation::DispId kInvitation = 126;
inline constexpr automation::DispId kPrivateMessage = 128;
inline constexpr automation::DispId kMessage = 130;
}  // namespace event

// Connection states of event 110.
namespace state {
inline constexpr int kDisconnected = 0;
inline constexpr int kConnecting = 1;
inline constexpr int kNicknameRefused = 2;
inline constexpr int kRegistering = 3;
inline constexpr int kLoggedIn = 4;
}  // namespace state

// Kinds of event 115.
namespace listdone {
inline constexpr int kUsers = 1;
inline constexpr int kChannels = 2;
inline constexpr int kMembers = 5;
}  // namespace listdone

// The whole event interface, one row per event, as the sink expects it.
const automation::EventMap& Events();

}  // namespace chatpr
