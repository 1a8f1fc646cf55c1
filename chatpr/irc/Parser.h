// Received lines to messages.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "chatpr/irc/Message.h"

namespace chatpr::irc {

// Tags may take up to 8191 bytes (IRCv3); the rest of a line 512 with its line end, which
// servers exceed (long NAMES replies): a line is taken whole up to the reader's cap.
inline constexpr std::size_t kMaxTagBytes = 8191;
inline constexpr std::size_t kMaxBodyBytes = 512;
// Longest line the reader keeps and the parser takes; longer ones are dropped whole.
inline constexpr std::size_t kMaxLineBytes = kMaxTagBytes + 1 + kMaxBodyBytes * 2;

enum class ParseError {
    None,
    Empty,
    TooLong,
    ForbiddenByte,  // CR, LF or NUL inside the line
    BadTags,
    BadPrefix,
    BadCommand,
    TooFewParams,
};

// Parses one line without its line end (a trailing CR or LF is ignored). Returns
// nothing, and the reason in *error if given, for a malformed line.
std::optional<Message> ParseLine(std::string_view line, ParseError* error = nullptr);

// Parameters a command or numeric needs at least before its handler may read them;
// 0 for commands nobody reads.
std::size_t MinParams(std::string_view command);

}  // namespace chatpr::irc
