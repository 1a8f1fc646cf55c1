// The error codes of events 111 and 113 and of failed calls, and where a description names
// its room or member: from a fixed byte on, up to the next apostrophe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mschatpr {

namespace code {
// A create refused because a channel of that name is open already: the control words this
// failure itself. Nothing else carries 0.
inline constexpr std::uint16_t kNameExists = 0;
inline constexpr std::uint16_t kNotConnected = 3025;
// A private room: the control asks for its password and tries again.
inline constexpr std::uint16_t kPasswordNeeded = 3067;
inline constexpr std::uint16_t kChannelFull = 3072;
inline constexpr std::uint16_t kAlreadyInChannel = 3075;
inline constexpr std::uint16_t kChannelExists = 3079;
inline constexpr std::uint16_t kNicknameInUse = 3104;
inline constexpr std::uint16_t kNoSuchNickname = 3106;
// The control shows nothing for it.
inline constexpr std::uint16_t kSilent = 3133;
inline constexpr std::uint16_t kBanned = 3144;
// The component's own codes for refusals the control shows as they are described.
inline constexpr std::uint16_t kBadNickname = 3105;
inline constexpr std::uint16_t kChannelRefused = 3150;
inline constexpr std::uint16_t kServerRefused = 3151;
inline constexpr std::uint16_t kBadArgument = 3152;
// The conversation logs cannot be written (told once, the chat goes on).
inline constexpr std::uint16_t kLogFailed = 3153;
// A text refused whole: with what still waits to go it would pass the component's limit.
inline constexpr std::uint16_t kTooMuchToSend = 3160;
// When the connection ends: a text the server never confirmed reading, on its channel (a chat
// line, a whisper) or without one (a note); then how many there were.
inline constexpr std::uint16_t kNotSent = 3161;
inline constexpr std::uint16_t kWhisperNotSent = 3162;
inline constexpr std::uint16_t kNoteNotSent = 3163;
inline constexpr std::uint16_t kNotSentCount = 3164;
// Texts written to the server before the connection ended, which it never confirmed: they
// may have arrived. Told as the ones above.
inline constexpr std::uint16_t kMaybeSent = 3165;
inline constexpr std::uint16_t kWhisperMaybeSent = 3166;
inline constexpr std::uint16_t kNoteMaybeSent = 3167;
// A room entered again after a lost connection without what it had, which only a host could
// set back: what is missing comes after kTextFollows, for the room's history.
inline constexpr std::uint16_t kRejoinedWithout = 3168;
}  // namespace code

// What a description names from NameStart on.
enum class Named { Nothing, Room, Member };

// The byte where a description of that code names its room (channel name in wire form) or
// member (wire nickname); kNoName for a code that names none.
inline constexpr std::size_t kNoName = std::string_view::npos;
constexpr std::size_t NameStart(std::uint16_t c) {
    switch (c) {
        case code::kChannelFull:
        case code::kChannelExists:
            return 13;
        case code::kAlreadyInChannel:
            return 12;
        case code::kNicknameInUse:
            return 14;
        case code::kBanned:
            return 34;
        case code::kNoSuchNickname:
            return 36;
        case code::kWhisperNotSent:
        case code::kWhisperMaybeSent:
            return 1;
        default:
            return kNoName;
    }
}

constexpr Named NameIn(std::uint16_t c) {
    switch (c) {
        case code::kChannelFull:
        case code::kChannelExists:
        case code::kBanned:
            return Named::Room;
        case code::kAlreadyInChannel:
        case code::kNicknameInUse:
        case code::kNoSuchNickname:
        case code::kWhisperNotSent:
        case code::kWhisperMaybeSent:
            return Named::Member;
        default:
            return Named::Nothing;
    }
}

// A report of what a lost connection did not send, or may not have delivered (kNotSent to
// kNoteMaybeSent, but for the count), gives that text after the first of these.
inline constexpr std::string_view kTextFollows = "\r\n";

}  // namespace mschatpr
