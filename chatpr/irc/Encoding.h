// Between the system's CP949 text and the bytes on the wire.
#pragma once

#include <string>
#include <string_view>

namespace chatpr::irc {

enum class WireEncoding { Utf8, Cp949 };

// CP949 text to the wire encoding.
std::string EncodeForWire(std::string_view cp949, WireEncoding wire);

// Received bytes to CP949 text. Valid UTF-8 is read as UTF-8 and anything else as CP949, so
// peers on either encoding are understood whatever the setting. Bytes valid in both that hold
// no UTF-8 character longer than two bytes (every Hangul syllable takes three) are read in
// the configured encoding. A text that servers cut at their byte limits inside a character
// (a long line, a topic, a reason) is UTF-8 but for that broken character, perhaps followed
// by a few ASCII bytes the server added (ngIRCd's "[CUT]"): it is read as UTF-8 without the
// broken bytes when it holds Hangul in UTF-8 or is no CP949 at all. Nothing else is dropped:
// a byte that is valid in neither, or a character CP949 lacks, becomes "?".
std::string DecodeFromWire(std::string_view bytes, WireEncoding wire);

bool IsValidUtf8(std::string_view bytes);
// True when every byte belongs to a character that CP949 defines.
bool IsValidCp949(std::string_view bytes);

}  // namespace chatpr::irc
