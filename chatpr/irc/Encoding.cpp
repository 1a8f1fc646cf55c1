#include "chatpr/irc/Encoding.h"

#include <algorithm>
#include <optional>

#include "platform/text/Cp949.h"

namespace chatpr::irc {
namespace {

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What a server may put after a text it cut: ngIRCd's "[CUT]", a closing quote or bracket.
constexpr std::size_t kMaxAfterCut = 8;

struct Utf8Scan {
    std::size_t valid = 0;    // bytes up to the first that breaks UTF-8
    std::size_t partial = 0;  // of a character begun there: the bytes it has, when it is cut
    bool hasLong = false;     // a character of three or more bytes in the valid part
};

// Validates UTF-8 (no overlongs, no surrogates, at most U+10FFFF) up to the first byte that
// breaks it, and tells whether a character that begins there only lacks its last bytes.
Utf8Scan ScanUtf8(std::string_view s) {
    Utf8Scan scan;
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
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
            break;
        }
        std::size_t have = 1;
        while (have < len && i + have < s.size()) {
            auto c = static_cast<unsigned char>(s[i + have]);
            bool fits = have == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
            if (!fits) {
                break;
            }
            ++have;
        }
        if (have < len) {
            scan.partial = have;
            break;
        }
        scan.hasLong = scan.hasLong || len >= 3;
        i += len;
    }
    scan.valid = i;
    return scan;
}

// Text that is UTF-8 but for one character cut short, after which at most a few ASCII
// bytes follow: a server cut the text at its byte limit. The text without the broken bytes.
// A text that is nothing but the broken bytes is no cut text: dropping them would leave
// nothing of what was sent.
std::optional<std::string> WithoutCutCharacter(std::string_view s, const Utf8Scan& scan) {
    if (scan.valid == s.size() || scan.partial == 0 || scan.partial == s.size()) {
        return std::nullopt;
    }
    std::string_view after = s.substr(scan.valid + scan.partial);
    if (after.size() > kMaxAfterCut || !IsAscii(after)) {
        return std::nullopt;
    }
    return std::string(s.substr(0, scan.valid)) + std::string(after);
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    return ScanUtf8(bytes).valid == bytes.size();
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

namespace {

std::string Decode(std::string_view bytes, WireEncoding wire) {
    const Utf8Scan scan = ScanUtf8(bytes);
    if (scan.valid == bytes.size()) {
        if (!scan.hasLong && wire == WireEncoding::Cp949 && IsValidCp949(bytes)) {
            return std::string(bytes);
        }
        return text::Utf8ToCp949(bytes);
    }
    // A cut character is read as a cut only when nothing else reads the text: it holds a
    // character no CP949 text makes (Hangul in UTF-8), or it is no CP949 at all. A CP949
    // text that merely ends in what looks like a UTF-8 lead stays CP949.
    const bool cp949 = IsValidCp949(bytes);
    if (scan.hasLong || !cp949) {
        if (auto uncut = WithoutCutCharacter(bytes, scan)) {
            return text::Utf8ToCp949(*uncut);
        }
    }
    if (cp949) {
        return std::string(bytes);
    }
    // Undecodable bytes become U+FFFD and then "?", one per byte.
    return text::Utf16ToCp949(text::Cp949ToUtf16(bytes));
}

}  // namespace

std::string DecodeFromWire(std::string_view bytes, WireEncoding wire) {
    if (IsAscii(bytes)) {
        return std::string(bytes);
    }
    std::string decoded = Decode(bytes, wire);
    // iconv drops invisible characters such as language tags; a text of nothing else still
    // shows that something came.
    if (decoded.empty()) {
        decoded = "?";
    }
    return decoded;
}

}  // namespace chatpr::irc
