// The operations of the chat protocol control, its channel maker, its channel objects and its
// item collections, by dispid. "read" and "write" get and put a property; the rest are methods.
// Nicknames and channel names go in wire form.
#pragma once

#include "platform/automation/Dispatch.h"

namespace mschatpr::dispid {

using automation::DispId;

// The control.
inline constexpr DispId kChannels = 46;             // read: the channel maker
inline constexpr DispId kNewItems = 47;             // read: a new, empty item collection
inline constexpr DispId kLogin = 92;                // server, nickname, var user name, 3 empty
inline constexpr DispId kListChannels = 95;         // query collection: the room listing
inline constexpr DispId kListUsers = 98;            // query collection: users, or one room's
inline constexpr DispId kChangeNickname = 104;      // new nickname, confirmed by event 119
inline constexpr DispId kSendPrivateMessage = 108;  // long 0, var text, var recipient, empty
// The component's own, beyond what the control asks: "UTF-8" or "CP949" on the wire.
inline constexpr DispId kWireEncoding = 200;

// The channel maker.
inline constexpr DispId kAddChannel = 80;     // 2 empty vars; a new channel object
inline constexpr DispId kRemoveChannel = 81;  // var long channel number: discards that object

// A channel object.
inline constexpr DispId kChannelNumber = 10;          // read: long
inline constexpr DispId kChannelState = 11;           // read: long, 0 closed, 2 open
inline constexpr DispId kChannelName = 12;            // read: string
inline constexpr DispId kChannelTopic = 13;           // read: string
inline constexpr DispId kChannelProperty = 17;        // read with a property name: items
inline constexpr DispId kCreateChannel = 60;          // var name, password, long mode, capacity
inline constexpr DispId kJoinChannel = 61;            // var name, var keyword
inline constexpr DispId kLeaveChannel = 62;           // state 0 follows
inline constexpr DispId kSendMessage = 63;            // long kind, var text, var recipient, empty
inline constexpr DispId kInviteMember = 64;           // string nickname
inline constexpr DispId kQueryMemberProperty = 66;    // property, var nickname: event 120
inline constexpr DispId kChangeMemberProperty = 67;   // property, var value, var nickname
inline constexpr DispId kBanMembers = 68;             // query collection, long 1
inline constexpr DispId kKickMember = 69;             // string nickname, var reason
inline constexpr DispId kChangeChannelProperty = 71;  // property, var value

// An item collection.
inline constexpr DispId kItemsKind = 1;  // write: string, always "Query"
inline constexpr DispId kItemNames = 2;  // read: var array of var names
inline constexpr DispId kItem = 4;       // read with a name: var; write with a name and a var

}  // namespace mschatpr::dispid
