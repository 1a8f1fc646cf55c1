/*
 * Converts text between CP949 and the wire, and finds out by trial which encoding received bytes
 * are in. Pure ASCII is the same in both and is returned early. For other input, DecodeFromWire
 * weighs the UTF-8 check, the configured encoding and the CP949 check in that order, and converts
 * only when the bytes are not CP949 already.
 */
#include "chatpr/irc/Encoding.h"

#include <algorithm>

#include "platform/text/Cp949.h"

namespace chatpr::irc {
namespace {

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Validates UTF-8 (no overlongs, no surrogates, at most U+10FFFF) and tells whether it
// holds a character of three or more bytes.
bool CheckUtf8(std::string_view s, bool* hasLong) {
    bool longSeen = false;
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        // These bounds hold for the second byte only. A lead of E0 or F0 raises the lower one to
        // shut out overlong forms, ED lowers the upper one to shut out surrogates, and F4 lowers
        // it to stop at U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0)
                lo = 0xA0;
            if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + len > s.size()) {
            return false;
        }
        auto second = static_cast<unsigned char>(s[i + 1]);
        if (second < lo || second > hi) {
            return false;
        }
        for (std::size_t k = 2; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if (c < 0x80 || c > 0xBF) {
                return false;
            }
        }
        longSeen = longSeen || len >= 3;
        i += len;
    }
    if (hasLong != nullptr) {
        *hasLong = longSeen;
    }
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    return CheckUtf8(bytes, nullptr);
}

bool IsValidCp949(std::string_view bytes) {
    if (IsAscii(bytes)) {
        return true;
    }
    // CP949 has no U+FFFD of its own, so finding one means that some byte did not convert.
    std::u16string wide = text::Cp949ToUtf16(bytes);
    return wide.find(text::kReplacementChar) == std::u16string::npos;
}

std::string EncodeForWire(std::string_view cp949, WireEncoding wire) {
    if (wire == WireEncoding::Cp949 || IsAscii(cp949)) {
        return std::string(cp949);
    }
    return text::Cp949ToUtf8(cp949);
}

std::string DecodeFromWire(std::string_view bytes, WireEncoding wire) {
    if (IsAscii(bytes)) {
        return std::string(bytes);
    }
    bool hasLong = false;
    bool utf8 = CheckUtf8(bytes, &hasLong);
    // C2 A1, for example, is U+00A1 in UTF-8 and also a defined CP949 pair; with CP949 configured
    // it stays CP949. One character of three bytes or more is taken as proof of UTF-8 and skips
    // this case.
    if (utf8 && !hasLong && wire == WireEncoding::Cp949 && IsValidCp949(bytes)) {
        utf8 = false;
    }
    if (utf8) {
        return text::Utf8ToCp949(bytes);
    }
    if (IsValidCp949(bytes)) {
        return std::string(bytes);
    }
    // Undecodable bytes become U+FFFD and then "?", one per byte.
    return text::Utf16ToCp949(text::Cp949ToUtf16(bytes));
}

}  // namespace chatpr::irc
