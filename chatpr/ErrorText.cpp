#include "chatpr/ErrorText.h"

namespace chatpr {

namespace {

struct Description {
    std::uint16_t code;
    const char* before;  // exactly NamePosition bytes
    const char* after;   // begins with the apostrophe that ends the name
};

// The lead-ins are ASCII so that their byte lengths are the positions the control reads.
constexpr Description kDescriptions[] = {
    {code::kBadKey, "Cannot join '", "': wrong or missing key"},
    {code::kChannelFull, "Cannot join '", "': the channel is full"},
    {code::kAlreadyInChannel, "The member '", "' is already in the channel"},
    {code::kChannelExists, "Cannot make '", "': the channel exists already"},
    {code::kNicknameInUse, "The nickname '", "' is already in use"},
    {code::kNoSuchNickname, "There is no user with the nickname '", "' on the server"},
    {code::kBanned, "You are banned and may not enter '", "'"},
};

constexpr std::size_t Length(const char* s) {
    std::size_t n = 0;
    while (s[n] != '\0') {
        ++n;
    }
    return n;
}

static_assert(Length("Cannot join '") == 13);
static_assert(Length("The member '") == 12);
static_assert(Length("Cannot make '") == 13);
static_assert(Length("The nickname '") == 14);
static_assert(Length("There is no user with the nickname '") == 36);
static_assert(Length("You are banned and may not enter '") == 34);

const Description* Find(std::uint16_t c) {
    for (const auto& d : kDescriptions) {
        if (d.code == c) {
            return &d;
        }
    }
    return nullptr;
}

}  // namespace

std::size_t NamePosition(std::uint16_t c) {
    switch (c) {
        case code::kChannelFull:
        case code::kChannelExists:
            return 13;
        case code::kAlreadyInChannel:
            return 12;
        case code::kNicknameInUse:
            return 14;
        case code::kBanned:
            return 34;
        case code::kNoSuchNickname:
            return 36;
        default:
            return std::string_view::npos;
    }
}

std::string DescribeError(std::uint16_t c, std::string_view name) {
    const Description* d = Find(c);
    if (d == nullptr) {
        return std::string(name);
    }
    name = name.substr(0, name.find('\''));
    std::string out = d->before;
    out += name;
    out += d->after;
    return out;
}

std::string DescribeRefusal(std::string_view what, std::string_view serverText) {
    std::string out(what);
    if (!serverText.empty()) {
        out += ": ";
        out += serverText;
    }
    return out;
}

}  // namespace chatpr
