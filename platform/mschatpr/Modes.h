// The values of "Modes" items and the kinds of messages.
#pragma once

#include <cstdint>

namespace mschatpr {

// A member's "Modes".
namespace member {
inline constexpr std::int32_t kHost = 0x100;
// The ordinary member, which a host also becomes when giving its rights away.
inline constexpr std::int32_t kOrdinary = 0x200;
}  // namespace member

// A channel's "Modes": given at creation with the high bit, and when changed without it. The
// low byte says which.
namespace channel {
inline constexpr std::int32_t kCreatePrivate = 0x10000001;
inline constexpr std::int32_t kCreatePublic = 0x10000030;
inline constexpr std::int32_t kPrivate = 1;
inline constexpr std::int32_t kPublic = 0x30;
inline constexpr std::int32_t kKind = 0xFF;
// In a room listing, the component's word for a room whose kind it could not learn.
inline constexpr std::int32_t kUnconfirmed = 0;
}  // namespace channel

// The kinds of dispids 63 and 108 and of events 128 and 130.
namespace message {
inline constexpr std::int32_t kChat = 0;  // a chat line, or a note
// A room action, which only comes: a chat line typed "/me text" goes as kChat and the
// component makes it one.
inline constexpr std::int32_t kAction = 4;
inline constexpr std::int32_t kWhisper = 32;
}  // namespace message

}  // namespace mschatpr
