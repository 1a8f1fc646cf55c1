/*
 * Splits text at its line ends without copying, and builds the one-line form from those pieces.
 */
#include "chatpr/irc/Lines.h"

namespace chatpr::irc {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            // CR LF counts as one end, so "a\r\n\nb" gives "a", "" and "b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::string JoinLines(std::string_view text) {
    std::string flat;
    for (std::string_view line : SplitLines(text)) {
        // Leading empty lines add no blank, but inner ones do: "a\n\nb" becomes "a", two blanks
        // and "b".
        if (!flat.empty()) {
            flat += ' ';
        }
        flat += line;
    }
    return flat;
}

}  // namespace chatpr::irc
