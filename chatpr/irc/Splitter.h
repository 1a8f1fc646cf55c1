// Cuts long texts into pieces that each fit one relayed message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chatpr/irc/Encoding.h"

namespace chatpr::irc {

// Longest host name a server may show in our prefix when we do not know the real one.
inline constexpr std::size_t kMaxHostBytes = 63;
// Longest ident, with the "~" some servers put in front.
inline constexpr std::size_t kMaxIdentBytes = 11;

// Bytes of "nick!user@host" (without the ':') for a prefix we only know the nickname of.
std::size_t PrefixLengthEstimate(std::string_view nick);

// Bytes left for the text of "command target :text" once the server has put our prefix in
// front: a relayed line ":prefix command target :text" may take 510 bytes without its CRLF.
// ownPrefixLength counts "nick!user@host". 0 when nothing fits.
std::size_t TextBudget(std::string_view command, std::string_view target,
                       std::size_t ownPrefixLength);

// Cuts wire-encoded text into pieces of at most maxBytes, only between characters of the
// encoding, after a space where one is near the end, and never inside a colour code.
// Joined, the pieces give the text back byte for byte. An empty text gives no pieces; a
// maxBytes below 4 is taken as 4, so that every character fits.
std::vector<std::string> SplitText(std::string_view text, std::size_t maxBytes,
                                   WireEncoding encoding);

}  // namespace chatpr::irc
