/*
 * Gives access to a parsed message without range checks by the caller: a missing parameter reads
 * as empty, a missing tag as nothing, and a command that is not three digits as -1.
 */
#include "chatpr/irc/Message.h"

namespace chatpr::irc {

const std::string& Message::param(std::size_t i) const {
    // Static, so the reference handed out stays valid after the call.
    static const std::string kEmpty;
    return i < params.size() ? params[i] : kEmpty;
}

const std::string& Message::last() const {
    return params.empty() ? param(0) : params.back();
}

// The first of several equal keys wins, and a tag with an empty value still counts as present.
std::optional<std::string_view> Message::tag(std::string_view key) const {
    for (const auto& [k, v] : tags) {
        if (k == key) {
            return std::string_view(v);
        }
    }
    return std::nullopt;
}

bool Message::isNumeric() const {
    return command.size() == 3 && command[0] >= '0' && command[0] <= '9' && command[1] >= '0' &&
           command[1] <= '9' && command[2] >= '0' && command[2] <= '9';
}

int Message::numeric() const {
    if (!isNumeric()) {
        return -1;
    }
    return (command[0] - '0') * 100 + (command[1] - '0') * 10 + (command[2] - '0');
}

}  // namespace chatpr::irc
