// The events of the chat protocol control (dispids 110 to 131) and the values they carry.
// Those the control ignores keep their number as their name.
#pragma once

#include <cstdint>

#include "platform/automation/Dispatch.h"

namespace mschatpr {

namespace event {
using automation::DispId;
inline constexpr DispId kConnectionState = 110;      // long state
inline constexpr DispId kError = 111;                // long code, text description, variant
inline constexpr DispId kChannelState = 112;         // channel, long state
inline constexpr DispId kChannelError = 113;         // channel, long code, text description
inline constexpr DispId kIgnored114 = 114;           // object, long
inline constexpr DispId kListDone = 115;             // object, long kind
inline constexpr DispId kAddMember = 116;            // channel, text nickname, member items
inline constexpr DispId kRemoveMember = 117;         // channel, text nickname
inline constexpr DispId kUserProperty = 118;         // user items
inline constexpr DispId kUserPropertyChanged = 119;  // nickname, text, property, var, value
inline constexpr DispId kMemberProperty = 120;       // channel, member items
inline constexpr DispId kMemberPropertyChanged =
    121;                                         // channel, nickname, by, property, var, value
inline constexpr DispId kKickMember = 122;       // channel, kicked, kicker, reason
inline constexpr DispId kChannelProperty = 123;  // channel or null, channel items
inline constexpr DispId kChannelPropertyChanged = 124;  // channel, by, property, var, value
inline constexpr DispId kIgnored125 = 125;              // object
inline constexpr DispId kInvitation = 126;              // text channel name, inviter items
inline constexpr DispId kIgnored127 = 127;              // object, object, long
inline constexpr DispId kPrivateMessage = 128;          // sender, long kind, var message, var
inline constexpr DispId kIgnored129 = 129;              // long, text
inline constexpr DispId kMessage = 130;     // channel, sender, long kind, var message, var, var
inline constexpr DispId kIgnored131 = 131;  // text, text, var, flag by reference
}  // namespace event

// The connection states of event 110.
namespace state {
inline constexpr std::int32_t kDisconnected = 0;
inline constexpr std::int32_t kConnecting = 1;
inline constexpr std::int32_t kNicknameRefused = 2;  // the login asks for another nickname
inline constexpr std::int32_t kRegistering = 3;
inline constexpr std::int32_t kLoggedIn = 4;
}  // namespace state

// A channel's state: event 112, and a channel object's read of dispid 11.
namespace channelstate {
inline constexpr std::int32_t kClosed = 0;
inline constexpr std::int32_t kOpen = 2;
}  // namespace channelstate

// The kinds of event 115: which listing is complete.
namespace listdone {
inline constexpr std::int32_t kUsers = 1;
inline constexpr std::int32_t kChannels = 2;
inline constexpr std::int32_t kMembers = 5;  // the member listing of the event's channel
}  // namespace listdone

}  // namespace mschatpr
