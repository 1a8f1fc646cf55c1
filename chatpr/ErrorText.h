// Error codes of the component's error events and failures, and their descriptions. The
// control takes the channel or nickname out of a description from a fixed byte position up
// to the next apostrophe, so every description puts its name exactly there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace chatpr {

namespace code {
inline constexpr std::uint16_t kNotConnected = 3025;
inline constexpr std::uint16_t kBadKey = 3067;
inline constexpr std::uint16_t kChannelFull = 3072;
inline constexpr std::uint16_t kAlreadyInChannel = 3075;
inline constexpr std::uint16_t kChannelExists = 3079;
inline constexpr std::uint16_t kNicknameInUse = 3104;
inline constexpr std::uint16_t kNoSuchNickname = 3106;
inline constexpr std::uint16_t kBanned = 3144;
// Codes of our own for refusals the control shows as the server's text.
inline constexpr std::uint16_t kBadNickname = 3105;
inline constexpr std::uint16_t kChannelRefused = 3150;
inline constexpr std::uint16_t kServerRefused = 3151;
inline constexpr std::uint16_t kBadArgument = 3152;
}  // namespace code

// Where the control looks for the name in a description of that code; npos for none.
std::size_t NamePosition(std::uint16_t code);

// The description for a code that names a channel or nickname (wire form, CP949). A name
// holding an apostrophe would end early at the control; it is cut there, the rest is lost
// only in the message, never in the event.
std::string DescribeError(std::uint16_t code, std::string_view name);

// The description of a refusal that the control shows as it stands: the server's own text
// after our short lead-in.
std::string DescribeRefusal(std::string_view what, std::string_view serverText);

}  // namespace chatpr
