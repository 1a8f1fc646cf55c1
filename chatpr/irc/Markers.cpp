/*
 * Writes and reads the short marks that carry a note's part number, a whisper's channel or a
 * colour, and picks modes out of server texts. Both note readers leave the number checks to Part.
 * Readers with an out-parameter write it only on success, and the views handed back point into the
 * caller's text, which must outlive them.
 */
#include "chatpr/irc/Markers.h"

#include <algorithm>

#include "chatpr/irc/Number.h"

namespace chatpr::irc {

namespace {

std::optional<NotePart> Part(std::string_view index, std::string_view count, std::size_t least) {
    auto i = ReadNumber<std::size_t>(index);
    auto n = ReadNumber<std::size_t>(count);
    // least is 2 for a marker in the text and 1 for a tag, so "1/1" is a valid tag part but no
    // text marker. "0/3", "4/3" and "1/201" fail in both.
    if (!i || !n || *n < least || *n > kMaxNoteParts || *i < 1 || *i > *n) {
        return std::nullopt;
    }
    return NotePart{*i, *n};
}

}  // namespace

std::string PartMarker(NotePart part) {
    // Appended piece by piece: GCC 12 at -O3 takes "[" + string for an overlapping
    // memcpy (-Wrestrict, a false positive).
    std::string out = "[";
    out += std::to_string(part.index);
    out += '/';
    out += std::to_string(part.count);
    out += "] ";
    return out;
}

std::optional<NotePart> ReadPartMarker(std::string_view text, std::string_view* rest) {
    if (text.size() < 5 || text[0] != '[') {
        return std::nullopt;
    }
    std::size_t slash = text.find('/');
    std::size_t close = text.find(']');
    // With "]" first, as in "[a] 1/2", the slash belongs to the text, and the length of the count
    // computed below would wrap.
    if (slash == std::string_view::npos || close == std::string_view::npos || slash > close ||
        (close + 1 < text.size() && text[close + 1] != ' ')) {
        return std::nullopt;
    }
    auto part = Part(text.substr(1, slash - 1), text.substr(slash + 1, close - slash - 1), 2);
    // For "[1/2]" close is 4, and close + 2 would be 6 in a text of 5 bytes; substr throws past
    // the end, hence the min.
    if (part) {
        *rest = text.substr(std::min(close + 2, text.size()));
    }
    return part;
}

std::string NoteTagValue(std::string_view id, NotePart part) {
    return std::string(id) + "/" + std::to_string(part.index) + "/" + std::to_string(part.count);
}

std::optional<NotePart> ReadNoteTag(std::string_view value, std::string_view* id) {
    std::size_t a = value.find('/');
    std::size_t b = a == std::string_view::npos ? a : value.find('/', a + 1);
    if (b == std::string_view::npos) {
        return std::nullopt;
    }
    // For "ab/2/3", a is 2 and b is 4. A further slash stays in the count's piece, which
    // ReadNumber then refuses.
    auto part = Part(value.substr(a + 1, b - a - 1), value.substr(b + 1), 1);
    if (part) {
        *id = value.substr(0, a);
    }
    return part;
}

std::string WhisperMark(std::string_view channel) {
    std::string out = "[";
    out += channel;
    out += "] ";
    return out;
}

std::optional<std::string_view> ReadWhisperMark(std::string_view text, std::string_view* rest) {
    if (text.size() <= 3 || text[0] != '[') {
        return std::nullopt;
    }
    std::size_t close = text.find("] ");
    if (close == std::string_view::npos || close < 2) {
        return std::nullopt;
    }
    *rest = text.substr(close + 2);
    return text.substr(1, close - 1);
}

std::size_t ColourPrefixLength(std::string_view text) {
    static constexpr std::string_view kWords[] = {"blue", "green",   "cyan",
                                                  "red",  "magenta", "yellow"};
    if (text.empty() || text.front() != '/') {
        return 0;
    }
    for (std::string_view word : kWords) {
        // For "/red hi" the blank is at index 4 and the result is 5. "/redder" and a bare "/red"
        // give 0.
        if (text.substr(1, word.size()) == word && text.size() > word.size() + 1 &&
            text[word.size() + 1] == ' ') {
            return word.size() + 2;
        }
    }
    return 0;
}

std::optional<char> ReadRefusalMode(std::string_view serverText) {
    std::size_t open = serverText.find("(+");
    // Only the first "(+" is looked at, and exactly one byte must stand between it and ")": "(+R)"
    // gives 'R', "(+nt)" nothing.
    if (open == std::string_view::npos || open + 3 >= serverText.size() ||
        serverText[open + 3] != ')') {
        return std::nullopt;
    }
    char mode = serverText[open + 2];
    bool letter = (mode >= 'a' && mode <= 'z') || (mode >= 'A' && mode <= 'Z');
    return letter ? std::optional<char>(mode) : std::nullopt;
}

std::optional<ListBracket> ReadListBracket(std::string_view topic) {
    if (!topic.starts_with("[+")) {
        return std::nullopt;
    }
    std::size_t close = topic.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // For "[+lk 50 key] Hi" this is "lk 50 key": modes becomes "lk", args "50" and "key", and
    // topic "Hi".
    std::string_view inside = topic.substr(2, close - 2);
    std::size_t rest = close + 1;
    if (rest < topic.size() && topic[rest] == ' ') {
        ++rest;
    }
    ListBracket bracket;
    bracket.topic = topic.substr(rest);
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while ((pos = inside.find_first_not_of(' ', pos)) != std::string_view::npos) {
        std::size_t end = std::min(inside.find(' ', pos), inside.size());
        words.push_back(inside.substr(pos, end - pos));
        pos = end;
    }
    if (!words.empty()) {
        bracket.modes = std::string(words[0]);
        for (std::size_t i = 1; i < words.size(); ++i) {
            bracket.args.emplace_back(words[i]);
        }
    }
    return bracket;
}

}  // namespace chatpr::irc
