// One IRC message as it came off the wire: every field holds the raw bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chatpr::irc {

// The source of a message: "nick!user@host", or a server name (then only nick is set,
// holding the name, and user and host are empty).
struct Prefix {
    std::string nick;
    std::string user;
    std::string host;

    bool empty() const { return nick.empty() && user.empty() && host.empty(); }
    // A server's name: no nickname holds a '.'.
    bool isServer() const {
        return user.empty() && host.empty() && nick.find('.') != std::string::npos;
    }
    bool operator==(const Prefix&) const = default;
};

struct Message {
    // IRCv3 tags in the order received, values already unescaped; a tag without a value
    // has an empty one.
    std::vector<std::pair<std::string, std::string>> tags;
    Prefix prefix;
    // Upper-case ASCII, or three digits for a numeric reply.
    std::string command;
    // Middle parameters followed by the trailing one, if any.
    std::vector<std::string> params;

    // The i-th parameter, or an empty string when there are fewer.
    const std::string& param(std::size_t i) const;
    // The last parameter (the server's text of most replies), or an empty string for none.
    const std::string& last() const;
    // The value of a tag, if the tag is present.
    std::optional<std::string_view> tag(std::string_view key) const;
    bool isNumeric() const;
    // The numeric reply code, or -1 for a named command.
    int numeric() const;

    bool operator==(const Message&) const = default;
};

}  // namespace chatpr::irc
