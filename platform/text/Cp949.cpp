#include "platform/text/Cp949.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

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

    // Converts in; on a bad input sequence calls onBad(offset) which returns how many
    // input bytes to skip and appends its own replacement to the output.
    template <typename OnBad>
    std::string Run(const char* in, std::size_t inLen, OnBad&& onBad) {
        std::string out;
        out.resize(inLen * 2 + 16);
        char* inPtr = const_cast<char*>(in);
        std::size_t inLeft = inLen;
        std::size_t used = 0;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char* outPtr = out.data() + used;
            std::size_t outLeft = out.size() - used;
            std::size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            used = out.size() - outLeft;
            if (r != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (truncated at the end): replace and skip.
            std::string repl;
            std::size_t skip = onBad(static_cast<std::size_t>(inPtr - in), inLeft, repl);
            if (skip == 0 || skip > inLeft) {
                skip = inLeft;
            }
            if (out.size() - used < repl.size()) {
                out.resize(out.size() * 2 + repl.size());
            }
            out.replace(used, repl.size(), repl);
            used += repl.size();
            inPtr += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        // Flush any shift state.
        char* outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        used = out.size() - outLeft;
        out.resize(used);
        return out;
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

std::u16string BytesToU16(const std::string& bytes) {
    std::u16string s(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return s;
}

std::string U16ToBytes(std::u16string_view s) {
    std::string bytes(s.size() * 2, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) {
        bytes[2 * i] = static_cast<char>(s[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(s[i] >> 8);
    }
    return bytes;
}

const std::string& ReplacementBytes16() {
    static const std::string r = U16ToBytes(std::u16string_view(&kReplacementChar, 1));
    return r;
}

// Skips one UTF-16 unit, or a whole surrogate pair, of the byte buffer at off.
std::size_t Utf16UnitBytes(const std::string& bytes, std::size_t off, std::size_t left) {
    if (left >= 4) {
        char16_t hi = static_cast<char16_t>(static_cast<unsigned char>(bytes[off]) |
                                            (static_cast<unsigned char>(bytes[off + 1]) << 8));
        char16_t lo = static_cast<char16_t>(static_cast<unsigned char>(bytes[off + 2]) |
                                            (static_cast<unsigned char>(bytes[off + 3]) << 8));
        if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF) {
            return 4;
        }
    }
    return 2;
}

}  // namespace

std::u16string Cp949ToUtf16(std::string_view cp949) {
    std::string out = Cp949To16().Run(cp949.data(), cp949.size(),
                                      [](std::size_t, std::size_t, std::string& repl) {
                                          repl = ReplacementBytes16();
                                          return std::size_t{1};
                                      });
    return BytesToU16(out);
}

std::string Utf16ToCp949(std::u16string_view utf16) {
    const std::string bytes = U16ToBytes(utf16);
    return To949From16().Run(bytes.data(), bytes.size(),
                             [&bytes](std::size_t off, std::size_t left, std::string& repl) {
                                 repl = std::string(1, kMissingChar);
                                 return Utf16UnitBytes(bytes, off, left);
                             });
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::string out =
        Utf8To16().Run(utf8.data(), utf8.size(), [](std::size_t, std::size_t, std::string& repl) {
            repl = ReplacementBytes16();
            return std::size_t{1};
        });
    return BytesToU16(out);
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    const std::string bytes = U16ToBytes(utf16);
    return Utf16To8().Run(bytes.data(), bytes.size(),
                          [&bytes](std::size_t off, std::size_t left, std::string& repl) {
                              repl = "\xEF\xBF\xBD";
                              return Utf16UnitBytes(bytes, off, left);
                          });
}

std::string Cp949ToUtf8(std::string_view cp949) {
    return Utf16ToUtf8(Cp949ToUtf16(cp949));
}

std::string Utf8ToCp949(std::string_view utf8) {
    // U+FFFD from bad UTF-8 is not in CP949 and so becomes "?" like any missing char.
    return Utf16ToCp949(Utf8ToUtf16(utf8));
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
