/*
 * Turns one raw line into a Message, or into no value and a ParseError. ParseLine cuts tags,
 * prefix, command and parameters from the front of one shrinking view, using NextWord and
 * SkipSpaces in turns, and copies each piece, so the result does not depend on the caller's
 * buffer. kParamRules then sets the least number of parameters, so that code behind the parser can
 * rely on them for the listed commands.
 */
#include "chatpr/irc/Parser.h"

#include <algorithm>
#include <array>

#include "chatpr/irc/Numerics.h"

namespace chatpr::irc {
namespace {

// One command and the fewest parameters ParseLine accepts for it. Names are upper case, as the
// command is by the time it is looked up.
struct ParamRule {
    std::string_view command;
    std::size_t min;
};

// Numeric replies count our own nickname as their first parameter.
constexpr std::array kParamRules{
    ParamRule{"PRIVMSG", 2},
    ParamRule{"NOTICE", 2},
    ParamRule{"JOIN", 1},
    ParamRule{"PART", 1},
    ParamRule{"KICK", 2},
    ParamRule{"TOPIC", 2},
    ParamRule{"NICK", 1},
    ParamRule{"MODE", 2},
    ParamRule{"INVITE", 2},
    ParamRule{"PING", 1},
    ParamRule{"PONG", 1},
    ParamRule{"CAP", 3},
    ParamRule{"KILL", 1},
    ParamRule{rpl::kWelcome, 1},
    ParamRule{rpl::kISupport, 2},
    ParamRule{rpl::kAway, 2},
    ParamRule{rpl::kWhoisUser, 6},  // nick target user host * :real name
    ParamRule{rpl::kEndOfWho, 2},
    ParamRule{rpl::kEndOfWhois, 2},
    ParamRule{rpl::kList, 3},  // nick channel count [:topic]
    ParamRule{rpl::kChannelModeIs, 3},
    ParamRule{rpl::kNoTopic, 2},
    ParamRule{rpl::kTopic, 3},
    ParamRule{rpl::kTopicWhoTime, 3},
    ParamRule{rpl::kInviting, 3},  // nick target channel
    ParamRule{rpl::kWhoReply, 8},  // nick channel user host server nick flags :hops real name
    ParamRule{rpl::kNamReply, 4},  // nick type channel :names
    ParamRule{rpl::kEndOfNames, 2},
    ParamRule{err::kNoSuchNick, 2},
    ParamRule{err::kNoSuchChannel, 2},
    ParamRule{err::kCannotSendToChan, 2},
    ParamRule{err::kTooManyChannels, 2},
    ParamRule{err::kErroneousNickname, 2},
    ParamRule{err::kNicknameInUse, 2},
    ParamRule{err::kNickCollision, 2},
    ParamRule{err::kUserNotInChannel, 3},
    ParamRule{err::kNotOnChannel, 2},
    ParamRule{err::kUserOnChannel, 3},
    ParamRule{err::kChannelIsFull, 2},
    ParamRule{err::kInviteOnlyChan, 2},
    ParamRule{err::kBannedFromChan, 2},
    ParamRule{err::kBadChannelKey, 2},
    ParamRule{err::kBadChanMask, 2},
    ParamRule{err::kNeedReggedNick, 2},
    ParamRule{err::kChanOpPrivsNeeded, 2},
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::optional<Message> Fail(ParseError* error, ParseError why) {
    if (error != nullptr) {
        *error = why;
    }
    return std::nullopt;
}

// Works in one pass, so a character made by an escape never starts a new one: two backslashes and
// an "s" give one backslash and an "s", not a blank. An unknown escape loses only its backslash.
std::string UnescapeTagValue(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        if (++i == v.size()) {
            break;  // a lone backslash at the end is dropped
        }
        switch (v[i]) {
            case ':':
                out += ';';
                break;
            case 's':
                out += ' ';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                out += v[i];
                break;
        }
    }
    return out;
}

// Splits at ";" before any unescaping, since an escaped value may stand for a ";" of its own.
// Empty items, as in "a=1;;b", are passed over, while an item without a key, such as "=x", fails
// the whole line.
bool ParseTags(std::string_view s, Message& m) {
    while (!s.empty()) {
        std::size_t end = s.find(';');
        std::string_view item = s.substr(0, end);
        s = end == std::string_view::npos ? std::string_view() : s.substr(end + 1);
        if (item.empty()) {
            continue;
        }
        // Only the first "=" separates: "a=b=c" has the value "b=c".
        std::size_t eq = item.find('=');
        std::string_view key = item.substr(0, eq);
        if (key.empty()) {
            return false;
        }
        std::string value =
            eq == std::string_view::npos ? std::string() : UnescapeTagValue(item.substr(eq + 1));
        auto same = std::find_if(m.tags.begin(), m.tags.end(),
                                 [&](const auto& t) { return t.first == key; });
        if (same != m.tags.end()) {
            same->second = std::move(value);  // a repeated key: the last one counts
        } else {
            m.tags.emplace_back(std::string(key), std::move(value));
        }
    }
    return true;
}

// For "n!u@h" the host is cut off first and "!" is looked for only in front of it, so a "!" in the
// host stays there. Without "@" and "!" the whole text becomes nick.
Prefix SplitPrefix(std::string_view p) {
    Prefix out;
    std::size_t at = p.find('@');
    std::string_view left = p.substr(0, at);
    if (at != std::string_view::npos) {
        out.host = std::string(p.substr(at + 1));
    }
    std::size_t bang = left.find('!');
    out.nick = std::string(left.substr(0, bang));
    if (bang != std::string_view::npos) {
        out.user = std::string(left.substr(bang + 1));
    }
    return out;
}

// Leaves the blank at the front of s, so callers skip blanks before taking the next word; called
// on a leading blank, it returns an empty word.
std::string_view NextWord(std::string_view& s) {
    std::size_t sp = s.find(' ');
    std::string_view w = s.substr(0, sp);
    s = sp == std::string_view::npos ? std::string_view() : s.substr(sp);
    return w;
}

void SkipSpaces(std::string_view& s) {
    std::size_t n = s.find_first_not_of(' ');
    s = n == std::string_view::npos ? std::string_view() : s.substr(n);
}

// How many parameters the rest of a line holds, as the loop below takes them.
std::size_t CountParams(std::string_view rest) {
    // rest is the function's own copy, so counting does not consume the caller's view. The result
    // only sizes a reserve.
    std::size_t n = 0;
    for (;;) {
        SkipSpaces(rest);
        if (rest.empty()) {
            return n;
        }
        if (rest.front() == ':' || n == 14) {
            return n + 1;
        }
        NextWord(rest);
        ++n;
    }
}

}  // namespace

// Grammar (RFC 1459 / 2812 with IRCv3 message tags):
//
//   line     = [ "@" tags SPACE ] [ ":" prefix SPACE ] command *( SPACE param ) [ SPACE ]
//   tags     = tag *( ";" tag )                 at most 8191 bytes
//   tag      = key [ "=" escaped-value ]        \: \s \\ \r \n stand for ; space \ CR LF
//   prefix   = servername / nick [ [ "!" user ] "@" host ]
//   command  = 1*letter / 3digit
//   param    = middle / ":" trailing            at most 14 middles; a 15th takes the rest
//   middle   = nospcrlfcl *( ":" / nospcrlfcl )
//   trailing = *( ":" / " " / nospcrlfcl )
//   SPACE    = 1*" "
//
// Bytes are never decoded here; NUL, CR and LF may not occur inside a line.
std::optional<Message> ParseLine(std::string_view line, ParseError* error) {
    if (error != nullptr) {
        *error = ParseError::None;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.size() > kMaxLineBytes) {
        return Fail(error, ParseError::TooLong);
    }
    // The length is given because the literal begins with NUL and would otherwise be taken as
    // empty.
    if (line.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos) {
        return Fail(error, ParseError::ForbiddenByte);
    }
    Message m;
    std::string_view rest = line;
    SkipSpaces(rest);
    if (!rest.empty() && rest.front() == '@') {
        rest.remove_prefix(1);
        std::string_view tags = NextWord(rest);
        if (tags.size() > kMaxTagBytes || !ParseTags(tags, m)) {
            return Fail(error, ParseError::BadTags);
        }
        SkipSpaces(rest);
    }
    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
        std::string_view prefix = NextWord(rest);
        if (prefix.empty()) {
            return Fail(error, ParseError::BadPrefix);
        }
        m.prefix = SplitPrefix(prefix);
        SkipSpaces(rest);
    }
    std::string_view command = NextWord(rest);
    if (command.empty()) {
        // Empty is kept for a line with nothing but its line end; blanks alone, or tags and prefix
        // without a command, are BadCommand.
        return Fail(error,
                    rest.empty() && line.empty() ? ParseError::Empty : ParseError::BadCommand);
    }
    bool numeric = command.size() == 3 && std::all_of(command.begin(), command.end(), IsDigit);
    // Digits in any number but three fail here: "01" and "0011" are neither numeric nor letters.
    if (!numeric && !std::all_of(command.begin(), command.end(), IsLetter)) {
        return Fail(error, ParseError::BadCommand);
    }
    m.command.reserve(command.size());
    for (char c : command) {
        // Done by hand for ASCII only, as toupper would follow the locale.
        m.command += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    m.params.reserve(CountParams(rest));
    for (;;) {
        SkipSpaces(rest);
        if (rest.empty()) {
            break;
        }
        // In ":hi there" the colon goes and the rest, blanks included, is one parameter; a bare
        // ":" adds an empty one that still counts. With 14 parameters taken, the rest becomes the
        // 15th even without a colon.
        if (rest.front() == ':' || m.params.size() == 14) {
            if (rest.front() == ':') {
                rest.remove_prefix(1);
            }
            m.params.emplace_back(rest);
            break;
        }
        m.params.emplace_back(NextWord(rest));
    }
    // "KICK #a" has one parameter and needs two, so it fails. The lookup needs the upper-case
    // command built above.
    if (m.params.size() < MinParams(m.command)) {
        return Fail(error, ParseError::TooFewParams);
    }
    return m;
}

// A command without a rule gets 0, so unknown commands and numerics pass with any number of
// parameters.
std::size_t MinParams(std::string_view command) {
    for (const auto& rule : kParamRules) {
        if (rule.command == command) {
            return rule.min;
        }
    }
    return 0;
}

}  // namespace chatpr::irc
