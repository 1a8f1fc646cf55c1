// CP949 (Korean Unified Hangul Code) text: the byte strings that the whole system
// works with, and their conversion to the wide strings of variants and to UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// A character CP949 cannot represent becomes this byte.
inline constexpr char kMissingChar = '?';
// Bytes that do not decode become this character.
inline constexpr char16_t kReplacementChar = u'\uFFFD';

// CP949 bytes to UTF-16. Undecodable or truncated sequences become U+FFFD, one per
// bad byte, so nothing vanishes.
std::u16string Cp949ToUtf16(std::string_view cp949);
// UTF-16 to CP949. Characters CP949 lacks (and unpaired surrogates) become "?".
std::string Utf16ToCp949(std::u16string_view utf16);

std::string Cp949ToUtf8(std::string_view cp949);
// UTF-8 to CP949. Invalid UTF-8 bytes and characters CP949 lacks become "?".
std::string Utf8ToCp949(std::string_view utf8);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// True when the byte starts a two-byte CP949 character.
constexpr bool IsLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// Length in bytes of the longest prefix of at most maxBytes that does not end in
// the middle of a two-byte character.
std::size_t PrefixAtCharBoundary(std::string_view cp949, std::size_t maxBytes);

// The text cut to at most maxBytes, never through a two-byte character.
std::string TruncateBytes(std::string_view cp949, std::size_t maxBytes);

// Number of characters (one- and two-byte) in a CP949 string.
std::size_t CharCount(std::string_view cp949);

}  // namespace text

// KO("대화방 목록") : the CP949 bytes of a UTF-8 literal, converted once per call site,
// so that the code can show Korean texts as they read.
#define KO(utf8_literal)                                                        \
    ([]() -> const std::string& {                                               \
        static const std::string converted = ::text::Utf8ToCp949(utf8_literal); \
        return converted;                                                       \
    }())
