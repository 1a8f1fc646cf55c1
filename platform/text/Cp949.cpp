#include "platform/text/Cp949.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace text {
namespace {

// One iconv descriptor per direction and thread: opening one costs far more than
// converting a chat line.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the bytes of in and appends them to out, whose units are bytes or UTF-16
    // units in the machine's order. A bad input sequence appends replacement and skips
    // skip(offset) input bytes (at least one).
    template <typename Unit, typename Skip>
    void Run(std::string_view in, std::basic_string<Unit>& out,
             std::basic_string_view<Unit> replacement, Skip&& skip) {
        const std::size_t start = out.size() * sizeof(Unit);
        out.resize(out.size() + (in.size() * 2 + 16) / sizeof(Unit));
        auto bytes = [&out] { return reinterpret_cast<char*>(out.data()); };
        auto capacity = [&out] { return out.size() * sizeof(Unit); };
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        std::size_t used = start;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char* outPtr = bytes() + used;
            std::size_t outLeft = capacity() - used;
            std::size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            used = capacity() - outLeft;
            if (r != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (truncated at the end): replace and skip.
            std::size_t n = skip(static_cast<std::size_t>(inPtr - in.data()));
            if (n == 0 || n > inLeft) {
                n = inLeft;
            }
            const std::size_t replBytes = replacement.size() * sizeof(Unit);
            if (capacity() - used < replBytes) {
                out.resize(out.size() * 2 + replacement.size());
            }
            std::memcpy(bytes() + used, replacement.data(), replBytes);
            used += replBytes;
            inPtr += n;
            inLeft -= n;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        // Flush any shift state.
        char* outPtr = bytes() + used;
        std::size_t outLeft = capacity() - used;
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        used = capacity() - outLeft;
        out.resize(used / sizeof(Unit));
    }

private:
    iconv_t cd_;
};

constexpr const char* kUtf16 =
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    "UTF-16LE";
#else
    "UTF-16BE";
#endif

Converter& Cp949To16() {
    thread_local Converter c(kUtf16, "CP949");
    return c;
}
Converter& To949From16() {
    thread_local Converter c("CP949", kUtf16);
    return c;
}
Converter& Utf8To16() {
    thread_local Converter c(kUtf16, "UTF-8");
    return c;
}
Converter& Utf16To8() {
    thread_local Converter c("UTF-8", kUtf16);
    return c;
}

constexpr std::u16string_view kReplacement16(&kReplacementChar, 1);
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kMissing(&kMissingChar, 1);

// Characters below 0x80 are the same one byte in CP949 and UTF-8 and the same one unit
// in UTF-16, and none of these encodings carries a state past them: a leading run of
// them is copied as it is, and iconv converts only what follows (room names, nicknames
// and most wire text are all ASCII).
std::size_t AsciiPrefix(std::string_view s) {
    std::size_t i = 0;
    for (std::uint64_t word; i + sizeof word <= s.size(); i += sizeof word) {
        std::memcpy(&word, s.data() + i, sizeof word);
        if ((word & 0x8080808080808080ull) != 0) {
            break;
        }
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) {
        ++i;
    }
    return i;
}

std::size_t AsciiPrefix(std::u16string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] < 0x80) {
        ++i;
    }
    return i;
}

std::string_view BytesOf(std::u16string_view s) {
    return {reinterpret_cast<const char*>(s.data()), s.size() * sizeof(char16_t)};
}

// Input bytes of the UTF-16 character at byte offset off: one unit, or a whole
// surrogate pair.
std::size_t Utf16CharBytes(std::u16string_view s, std::size_t off) {
    const std::size_t i = off / sizeof(char16_t);
    if (i + 1 < s.size() && s[i] >= 0xD800 && s[i] <= 0xDBFF && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
        return 2 * sizeof(char16_t);
    }
    return sizeof(char16_t);
}

// Bytes (CP949 or UTF-8) to UTF-16; each undecodable byte becomes U+FFFD.
std::u16string BytesToUtf16(Converter& converter, std::string_view in) {
    const std::size_t ascii = AsciiPrefix(in);
    std::u16string out(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(ascii));
    if (ascii < in.size()) {
        converter.Run(in.substr(ascii), out, kReplacement16, [](std::size_t) { return 1; });
    }
    return out;
}

// UTF-16 to bytes (CP949 or UTF-8); each character that has no bytes there, and each
// unpaired surrogate, becomes replacement.
std::string Utf16ToBytes(Converter& converter, std::u16string_view in,
                         std::string_view replacement) {
    const std::size_t ascii = AsciiPrefix(in);
    std::string out(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(ascii));
    if (ascii < in.size()) {
        const std::u16string_view rest = in.substr(ascii);
        converter.Run(BytesOf(rest), out, replacement,
                      [rest](std::size_t off) { return Utf16CharBytes(rest, off); });
    }
    return out;
}

}  // namespace

std::u16string Cp949ToUtf16(std::string_view cp949) {
    return BytesToUtf16(Cp949To16(), cp949);
}

std::string Utf16ToCp949(std::u16string_view utf16) {
    return Utf16ToBytes(To949From16(), utf16, kMissing);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    return BytesToUtf16(Utf8To16(), utf8);
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    return Utf16ToBytes(Utf16To8(), utf16, kReplacementUtf8);
}

std::string Cp949ToUtf8(std::string_view cp949) {
    const std::size_t ascii = AsciiPrefix(cp949);
    std::string out(cp949.substr(0, ascii));
    if (ascii < cp949.size()) {
        out += Utf16ToUtf8(Cp949ToUtf16(cp949.substr(ascii)));
    }
    return out;
}

std::string Utf8ToCp949(std::string_view utf8) {
    const std::size_t ascii = AsciiPrefix(utf8);
    std::string out(utf8.substr(0, ascii));
    if (ascii < utf8.size()) {
        // U+FFFD from bad UTF-8 is not in CP949 and so becomes "?" like any missing char.
        out += Utf16ToCp949(Utf8ToUtf16(utf8.substr(ascii)));
    }
    return out;
}

std::size_t PrefixAtCharBoundary(std::string_view cp949, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < cp949.size()) {
        std::size_t len =
            (IsLeadByte(static_cast<unsigned char>(cp949[i])) && i + 1 < cp949.size()) ? 2 : 1;
        if (i + len > maxBytes) {
            break;
        }
        i += len;
    }
    return i;
}

std::string TruncateBytes(std::string_view cp949, std::size_t maxBytes) {
    return std::string(cp949.substr(0, PrefixAtCharBoundary(cp949, maxBytes)));
}

std::size_t CharCount(std::string_view cp949) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < cp949.size(); ++n) {
        i += (IsLeadByte(static_cast<unsigned char>(cp949[i])) && i + 1 < cp949.size()) ? 2 : 1;
    }
    return n;
}

}  // namespace text
