/*
 * One pass from left to right collects the links: where a scheme may begin it is matched, the run
 * of address characters after it is taken, and the tail of that run is trimmed. The scan resumes
 * at the trimmed end, so the links come out in text order and do not overlap. Nothing is kept
 * between calls.
 */
#include "platform/ui/detail/WebLinks.h"

#include <algorithm>

namespace ui::detail {

namespace {

bool AsciiLetterOrDigit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool InAddress(char16_t c) {
    return c > u' ' && c < 0x7F && c != u'<' && c != u'>' && c != u'"' && c != u'`';
}

// "http://" or "https://" at the start of text, in any case: its length, else 0.
std::size_t SchemeLength(std::u16string_view text) {
    constexpr std::u16string_view kSchemes[] = {u"https://", u"http://"};
    for (std::u16string_view scheme : kSchemes) {
        if (text.size() >= scheme.size() &&
            std::equal(scheme.begin(), scheme.end(), text.begin(), [](char16_t s, char16_t t) {
                // Only the text is lowered, as the schemes are already in lower case.
                return s == (t >= u'A' && t <= u'Z' ? char16_t(t - u'A' + u'a') : t);
            })) {
            return scheme.size();
        }
    }
    return 0;
}

// The end of a link once what only stands after it is cut off.
std::size_t Trimmed(std::u16string_view link) {
    constexpr std::u16string_view kTrailing = u".,;:!?'";
    constexpr std::u16string_view kOpen = u"([{";
    constexpr std::u16string_view kClose = u")]}";
    // link must not be empty, since its last character is read at once. The loop ends at the
    // host's first character at the latest: a letter, a digit or "[" is in neither list.
    std::size_t end = link.size();
    for (;;) {
        const char16_t last = link[end - 1];
        if (kTrailing.find(last) != std::u16string_view::npos) {
            --end;
            continue;
        }
        const std::size_t bracket = kClose.find(last);
        if (bracket != std::u16string_view::npos) {
            const std::u16string_view kept = link.substr(0, end);
            // Brackets are counted again after each cut. "x_(y)." loses the full stop and keeps
            // ")", with one opened and one closed; "x)." loses both.
            const auto opens = std::count(kept.begin(), kept.end(), kOpen[bracket]);
            const auto closes = std::count(kept.begin(), kept.end(), last);
            if (closes > opens) {
                --end;
                continue;
            }
        }
        return end;
    }
}

}  // namespace

std::vector<WebLink> FindWebLinks(std::u16string_view text) {
    std::vector<WebLink> links;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        const bool mayStart =
            (c == u'h' || c == u'H') && (i == 0 || !AsciiLetterOrDigit(text[i - 1]));
        const std::size_t scheme = mayStart ? SchemeLength(text.substr(i)) : 0;
        // The length test comes before the read of the host's first character, which a text ending
        // in "//" does not have. A failed start moves on by one character only, so a scheme
        // further along is still found.
        if (scheme == 0 || i + scheme >= text.size() ||
            !(AsciiLetterOrDigit(text[i + scheme]) || text[i + scheme] == u'[')) {
            ++i;
            continue;
        }
        std::size_t end = i + scheme;
        while (end < text.size() && InAddress(text[end])) {
            ++end;
        }
        // The host's first character is never cut, so something stays after "//".
        end = i + Trimmed(text.substr(i, end - i));
        links.push_back({static_cast<int>(i), static_cast<int>(end - i)});
        i = end;
    }
    return links;
}

}  // namespace ui::detail
