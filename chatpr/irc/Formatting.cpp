/*
 * Strips formatting codes from texts, and reads and builds the %x01-framed messages that carry
 * actions and client queries. The readers return views into the text they are given, which must
 * outlive them; the builders and strippers return new strings. ReadCtcp comes first on a received
 * message, and the text of a Query then goes to ReadCtcpQuery.
 */
#include "chatpr/irc/Formatting.h"

#include <algorithm>

namespace chatpr::irc {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::string WithoutFormatting(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\x02' || c == '\x0F' || c == '\x11' || c == '\x16' || c == '\x1D' ||
            c == '\x1E' || c == '\x1F') {
            continue;
        }
        if (c == '\x03' || c == '\x04') {
            bool (*isColour)(char) = c == '\x03' ? IsDigit : IsHex;
            std::size_t width = c == '\x03' ? 2 : 6;
            auto skip = [&] {
                std::size_t n = 0;
                // The width limit keeps digits that belong to the text: after %x03, "123" loses
                // "12" and keeps "3".
                while (n < width && i + 1 < text.size() && isColour(text[i + 1])) {
                    ++i;
                    ++n;
                }
                return n;
            };
            // Looks past the comma before taking it: %x03 "4,7x" leaves "x", but %x03 "4,x" leaves
            // ",x".
            if (skip() > 0 && i + 2 < text.size() && text[i + 1] == ',' && isColour(text[i + 2])) {
                ++i;
                skip();
            }
            continue;
        }
        out += c;
    }
    return out;
}

std::string WithoutCtcp(std::string_view text) {
    std::string out(text);
    std::erase(out, '\x01');
    return out;
}

namespace {
constexpr std::string_view kAction = "ACTION ";
constexpr std::string_view kMeCommand = "/me ";
}  // namespace

CtcpReading ReadCtcp(std::string_view message) {
    if (message.empty() || message[0] != '\x01') {
        return {CtcpReading::Kind::Plain, message};
    }
    std::string_view ctcp = message.substr(1);
    // The closing %x01 is optional. A message of a single %x01 becomes a Query with empty text.
    if (!ctcp.empty() && ctcp.back() == '\x01') {
        ctcp.remove_suffix(1);
    }
    if (!ctcp.starts_with(kAction)) {
        return {CtcpReading::Kind::Query, ctcp};
    }
    return {CtcpReading::Kind::Action, ctcp.substr(kAction.size())};
}

std::pair<std::string_view, std::string_view> ReadCtcpQuery(std::string_view query) {
    // Only the first space splits: "PING 12 34" gives "PING" and "12 34".
    const std::size_t space = query.find(' ');
    if (space == std::string_view::npos) {
        return {query, {}};
    }
    return {query.substr(0, space), query.substr(space + 1)};
}

std::string Ctcp(std::string_view command, std::string_view argument) {
    std::string out = "\x01" + WithoutCtcp(command);
    if (!argument.empty()) {
        out += ' ';
        out += WithoutCtcp(argument);
    }
    out += '\x01';
    return out;
}

std::optional<std::string_view> ReadMeCommand(std::string_view text) {
    if (!text.starts_with(kMeCommand)) {
        return std::nullopt;
    }
    return text.substr(kMeCommand.size());
}

std::string Action(std::string_view text) {
    // Two %x01 and the seven bytes of "ACTION " make up the 9 of kActionFraming, which must change
    // along with this.
    std::string out = "\x01";
    out += kAction;
    out += text;
    out += '\x01';
    return out;
}

}  // namespace chatpr::irc
