#include "chatpr/irc/Splitter.h"

#include "chatpr/irc/Parser.h"

namespace chatpr::irc {
namespace {

constexpr char kColour = '\x03';

// Length of the character that starts at i, as the encoding sees it.
std::size_t CharLength(std::string_view s, std::size_t i, WireEncoding encoding) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    if (encoding == WireEncoding::Cp949) {
        len = (b >= 0x81 && b <= 0xFE) ? 2 : 1;
    } else if (b >= 0xC0) {
        len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        // A broken sequence counts byte by byte, so nothing valid is cut.
        for (std::size_t k = 1; k < len; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return 1;
            }
        }
    }
    return i + len > s.size() ? s.size() - i : len;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where a colour code "\x03" [fg [ "," bg ]] that begins at i ends.
std::size_t ColourCodeEnd(std::string_view s, std::size_t i) {
    std::size_t j = i + 1;
    for (int n = 0; n < 2 && j < s.size() && IsDigit(s[j]); ++n) {
        ++j;
    }
    if (j > i + 1 && j + 1 < s.size() && s[j] == ',' && IsDigit(s[j + 1])) {
        j += 2;
        if (j < s.size() && IsDigit(s[j])) {
            ++j;
        }
    }
    return j;
}

// The length of the first piece of s, at most maxBytes (s is longer than that).
std::size_t CutLength(std::string_view s, std::size_t maxBytes, WireEncoding encoding) {
    std::size_t cut = 0;         // last character boundary that fits
    std::size_t afterSpace = 0;  // last boundary right after a space
    std::size_t beforeColour = 0;
    std::size_t colourEnd = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = CharLength(s, i, encoding);
        if (i + len > maxBytes) {
            break;
        }
        if (s[i] == kColour) {
            beforeColour = i;
            colourEnd = ColourCodeEnd(s, i);
        }
        i += len;
        cut = i;
        if (s[i - 1] == ' ') {
            afterSpace = i;
        }
    }
    if (cut == 0) {
        // Not even one character fits: cut bytes rather than loop for ever.
        return maxBytes;
    }
    if (colourEnd >= cut && beforeColour > 0) {
        cut = beforeColour;
        afterSpace = afterSpace > cut ? 0 : afterSpace;
    }
    // A space in the last third of the piece makes a nicer cut than a word broken in two.
    if (afterSpace > 0 && afterSpace * 3 >= cut * 2) {
        return afterSpace;
    }
    return cut;
}

}  // namespace

std::size_t PrefixLengthEstimate(std::string_view nick) {
    return nick.size() + 1 + kMaxIdentBytes + 1 + kMaxHostBytes;
}

std::size_t TextBudget(std::string_view command, std::string_view target,
                       std::size_t ownPrefixLength) {
    // ":" prefix " " command " " target " :" text
    std::size_t fixed = 1 + ownPrefixLength + 1 + command.size() + 1 + target.size() + 2;
    constexpr std::size_t kLine = kMaxBodyBytes - 2;
    return fixed >= kLine ? 0 : kLine - fixed;
}

std::vector<std::string> SplitText(std::string_view text, std::size_t maxBytes,
                                   WireEncoding encoding) {
    std::vector<std::string> pieces;
    if (maxBytes < 4) {
        maxBytes = 4;
    }
    while (!text.empty()) {
        std::size_t n = text.size() <= maxBytes ? text.size() : CutLength(text, maxBytes, encoding);
        pieces.emplace_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return pieces;
}

}  // namespace chatpr::irc
