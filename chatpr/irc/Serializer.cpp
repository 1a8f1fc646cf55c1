/*
 * Builds the lines sent to the server and refuses those that would not arrive as meant. Each
 * command method checks its names first, by kind and by the NameRules passed in, and then hands
 * the fields to Build, which checks bytes, spacing and length and adds the CR LF. The result is an
 * OutLine holding either the finished bytes or the LineError of the first check that failed.
 * WithTags comes last, putting message tags in front of a line that is already built.
 */
#include "chatpr/irc/Serializer.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace chatpr::irc {
namespace {

// A line break inside a field would end the line early and make the server read the remainder as
// another command. The explicit length keeps the leading NUL from ending the set.
bool HasForbidden(std::string_view s) {
    return s.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos;
}

// Tells whether a field can stand as a middle parameter. An empty one would vanish between the
// spaces, a leading ':' would start the trailing parameter, and a space would split it in two.
bool IsWord(std::string_view s) {
    return !s.empty() && s.front() != ':' && s.find(' ') == std::string_view::npos;
}

}  // namespace

const char* LineErrorText(LineError e) {
    switch (e) {
        case LineError::None:
            return "no error";
        case LineError::ForbiddenByte:
            return "a field holds a line break or a NUL byte";
        case LineError::BadCommand:
            return "invalid command";
        case LineError::EmptyParam:
            return "a required field is empty";
        case LineError::SpaceInParam:
            return "a name holds a space or starts with ':'";
        case LineError::TooLong:
            return "the line is too long";
        case LineError::BadTagKey:
            return "a tag name is not valid";
        case LineError::BadNickname:
            return "a nickname begins like a channel or holds one of , * ? ! @";
        case LineError::BadChannel:
            return "a channel name does not begin with a channel type or holds a comma or BELL";
        case LineError::BadKey:
            return "a channel key holds a comma";
        case LineError::BadMask:
            return "a mask holds a comma";
    }
    return "unknown error";
}

OutLine Serializer::Build(std::string_view command, std::initializer_list<std::string_view> params,
                          Last last) {
    return Build(command, params.begin(), params.size(), last);
}

// The common end of the command methods. It checks the form of the fields, not their meaning:
// whether a word is a proper nickname or channel must be settled before the call.
OutLine Serializer::Build(std::string_view command, const std::string_view* params,
                          std::size_t count, Last last) {
    auto alnum = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    if (command.empty() || !std::all_of(command.begin(), command.end(), alnum)) {
        return OutLine::Refused(LineError::BadCommand);
    }
    std::string line(command);
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view p = params[i];
        if (HasForbidden(p)) {
            return OutLine::Refused(LineError::ForbiddenByte);
        }
        bool isLast = i + 1 == count;
        // Only the last parameter can be marked with ':', so an earlier one that is empty or not a
        // single word has no valid form and is refused.
        if (!isLast) {
            if (p.empty()) {
                return OutLine::Refused(LineError::EmptyParam);
            }
            if (!IsWord(p)) {
                return OutLine::Refused(LineError::SpaceInParam);
            }
        }
        line += ' ';
        // With AsNeeded the colon appears only where the field would otherwise be misread: "a b"
        // becomes ":a b" and an empty field becomes ":", while "abc" stays bare.
        if (isLast && (last == Last::Trailing || !IsWord(p))) {
            line += ':';
        }
        line += p;
    }
    line += "\r\n";
    // The limit is compared with the CR LF included. A long line is refused, not cut.
    if (line.size() > kMaxOutLineBytes) {
        return OutLine::Refused(LineError::TooLong);
    }
    return OutLine(std::move(line), LineError::None);
}

namespace {

bool IsAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// key = [ "+" ] [ vendor "/" ] name; vendor is a host name, name letters, digits and '-'.
bool IsTagKey(std::string_view key) {
    // Only one '+' is removed; a second one fails the character checks below.
    if (key.starts_with('+')) {
        key.remove_prefix(1);
    }
    // Splitting at the last slash leaves any earlier one in the vendor, where it is not an allowed
    // character, so "a/b/c" is refused while "a.b/c" passes.
    std::size_t slash = key.rfind('/');
    if (slash != std::string_view::npos) {
        std::string_view vendor = key.substr(0, slash);
        if (vendor.empty() || !std::all_of(vendor.begin(), vendor.end(), [](char c) {
                return IsAlnum(c) || c == '-' || c == '.';
            })) {
            return false;
        }
        key.remove_prefix(slash + 1);
    }
    return !key.empty() &&
           std::all_of(key.begin(), key.end(), [](char c) { return IsAlnum(c) || c == '-'; });
}

// The reverse of the parser's unescaping: "a; b" becomes a\:\sb. Going character by character
// means the backslashes added here are not escaped again.
void AppendEscapedTagValue(std::string_view v, std::string& out) {
    for (char c : v) {
        switch (c) {
            case ';':
                out += "\\:";
                break;
            case ' ':
                out += "\\s";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
}

}  // namespace

// A line that was already refused passes through unchanged, so its first error survives. One bad
// tag refuses the whole line; it is not sent without the tag.
OutLine Serializer::WithTags(const Tags& tags, OutLine line) {
    if (!line.ok() || tags.empty()) {
        return line;
    }
    std::string head = "@";
    for (const auto& [key, value] : tags) {
        if (!IsTagKey(key)) {
            return OutLine::Refused(LineError::BadTagKey);
        }
        // A NUL has no escape.
        if (value.find('\0') != std::string::npos) {
            return OutLine::Refused(LineError::ForbiddenByte);
        }
        // More than the '@' alone means that a tag has been written before this one.
        if (head.size() > 1) {
            head += ';';
        }
        head += key;
        // An empty value is written as the bare key, which the parser reads back as an empty
        // value.
        if (!value.empty()) {
            head += '=';
            AppendEscapedTagValue(value, head);
        }
        // The count leaves out the '@', and the closing space is added only after the loop.
        if (head.size() - 1 > kMaxOutTagBytes) {
            return OutLine::Refused(LineError::TooLong);
        }
    }
    head += ' ';
    return OutLine(head + line.bytes(), LineError::None);
}

namespace {

// A name (nickname, channel, key, ident) must be a non-empty single word even when it is
// the last parameter: "NICK :a b" would give the user a nickname nobody asked for.
LineError CheckWord(std::string_view name) {
    if (HasForbidden(name)) {
        return LineError::ForbiddenByte;
    }
    if (name.empty()) {
        return LineError::EmptyParam;
    }
    return IsWord(name) ? LineError::None : LineError::SpaceInParam;
}

}  // namespace

// Checks one name for the role it will play in a command. CheckWord must come first: it rejects
// the empty name, for which front() would be undefined.
LineError CheckName(std::string_view name, NameKind kind, const NameRules& rules) {
    if (LineError e = CheckWord(name); e != LineError::None) {
        return e;
    }
    bool channel = rules.channelTypes.find(name.front()) != std::string_view::npos;
    // A target takes the rules of what its first character makes it. If '#' is among the channel
    // types, "#a" is checked as a channel and "bob" as a nickname.
    if (kind == NameKind::Target) {
        kind = channel ? NameKind::Channel : NameKind::Nickname;
    }
    switch (kind) {
        case NameKind::Nickname:
            if (channel || name.find_first_of(",*?!@") != std::string_view::npos) {
                return LineError::BadNickname;
            }
            break;
        case NameKind::Channel:
            // A comma separates items in IRC lists, so "#a,#b" would name two channels where one
            // was asked for.
            if (!channel || name.find_first_of(",\x07") != std::string_view::npos) {
                return LineError::BadChannel;
            }
            break;
        case NameKind::Key:
            if (name.find(',') != std::string_view::npos) {
                return LineError::BadKey;
            }
            break;
        // Target was replaced above and does not arrive here. A mask needs no more than being one
        // word; Mode and Who test it for commas themselves.
        case NameKind::Target:
        case NameKind::Mask:
            break;
    }
    return LineError::None;
}

namespace {

struct Named {
    std::string_view name;
    NameKind kind;
};

// Checks in the order given and stops at the first error, so that order decides which one the
// caller sees.
LineError CheckNames(std::initializer_list<Named> names, const NameRules& rules) {
    for (const Named& n : names) {
        if (LineError e = CheckName(n.name, n.kind, rules); e != LineError::None) {
            return e;
        }
    }
    return LineError::None;
}

// For the ident, which follows no channel or nickname rules and only has to be a single word.
LineError CheckNames(std::string_view ident) {
    return CheckWord(ident);
}

// The kind of argument a mode letter takes in the lines we build; none for the others.
std::optional<NameKind> ModeArgKind(char mode, bool adding) {
    switch (mode) {
        // A key is expected both when setting and when removing the mode.
        case 'k':
            return NameKind::Key;
        case 'l':
            // A limit has an argument only when it is set. Counting one for "-l" would shift the
            // kinds of the arguments that follow.
            return adding ? std::optional(NameKind::Mask) : std::nullopt;
        case 'o':
        case 'v':
        case 'h':
        case 'a':
        case 'q':
            return NameKind::Nickname;
        case 'b':
        case 'e':
        case 'I':
            return NameKind::Mask;
        default:
            return std::nullopt;
    }
}

}  // namespace

// The password is not held to the rules for names. AsNeeded gives it a colon when it holds a
// space, starts with ':' or is empty.
OutLine Serializer::Pass(std::string_view password) {
    return Build("PASS", {password}, Last::AsNeeded);
}

OutLine Serializer::Nick(std::string_view nick, const NameRules& rules) {
    if (LineError e = CheckNames({{nick, NameKind::Nickname}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    return Build("NICK", {nick});
}

// Only the ident must be a word. The real name may hold spaces or be empty because it goes last,
// after a colon: "USER id 0 * :Some Name".
OutLine Serializer::User(std::string_view ident, std::string_view realName) {
    if (LineError e = CheckNames(ident); e != LineError::None) {
        return OutLine::Refused(e);
    }
    return Build("USER", {ident, "0", "*", realName}, Last::Trailing);
}

OutLine Serializer::CapLs() {
    return Build("CAP", {"LS", "302"});
}

// Several capabilities travel as one parameter separated by spaces, so the colon is required: "CAP
// REQ :a b".
OutLine Serializer::CapReq(std::string_view caps) {
    if (caps.empty()) {
        return OutLine::Refused(LineError::EmptyParam);
    }
    return Build("CAP", {"REQ", caps}, Last::Trailing);
}

OutLine Serializer::CapEnd() {
    return Build("CAP", {"END"});
}

OutLine Serializer::Ping(std::string_view token) {
    if (token.empty()) {
        return OutLine::Refused(LineError::EmptyParam);
    }
    return Build("PING", {token});
}

OutLine Serializer::Pong(std::string_view token) {
    // The server's token goes back as it came, even when it is empty.
    return Build("PONG", {token}, Last::Trailing);
}

// Without a reason the parameter is left out altogether, not sent as an empty one.
OutLine Serializer::Quit(std::string_view reason) {
    if (reason.empty()) {
        return Build("QUIT", {});
    }
    return Build("QUIT", {reason}, Last::Trailing);
}

// An empty key means that none is given and is not an error. Any other key must be one word
// without a comma, since a comma would begin the key of a second channel.
OutLine Serializer::Join(std::string_view channel, std::string_view key, const NameRules& rules) {
    if (LineError e = CheckNames({{channel, NameKind::Channel}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    if (key.empty()) {
        return Build("JOIN", {channel});
    }
    if (LineError e = CheckNames({{key, NameKind::Key}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    return Build("JOIN", {channel, key});
}

// The reason is free text: it may hold spaces, but Build still refuses line breaks and NUL bytes.
OutLine Serializer::Part(std::string_view channel, std::string_view reason,
                         const NameRules& rules) {
    if (LineError e = CheckNames({{channel, NameKind::Channel}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    if (reason.empty()) {
        return Build("PART", {channel});
    }
    return Build("PART", {channel, reason}, Last::Trailing);
}

// The caller's kind decides how the target is checked. The text is not split here: one that makes
// the line too long, or that holds a line break, comes back as a refusal from Build.
OutLine Serializer::Privmsg(std::string_view target, std::string_view text, NameKind kind,
                            const NameRules& rules) {
    if (LineError e = CheckNames({{target, kind}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    if (text.empty()) {
        return OutLine::Refused(LineError::EmptyParam);
    }
    return Build("PRIVMSG", {target, text}, Last::Trailing);
}

// Follows the same checks as Privmsg; a change to the rules of one most likely belongs in the
// other.
OutLine Serializer::Notice(std::string_view target, std::string_view text, NameKind kind,
                           const NameRules& rules) {
    if (LineError e = CheckNames({{target, kind}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    if (text.empty()) {
        return OutLine::Refused(LineError::EmptyParam);
    }
    return Build("NOTICE", {target, text}, Last::Trailing);
}

OutLine Serializer::Topic(std::string_view channel, std::string_view topic,
                          const NameRules& rules) {
    if (LineError e = CheckNames({{channel, NameKind::Channel}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    // An empty trailing topic clears it.
    return Build("TOPIC", {channel, topic}, Last::Trailing);
}

// Asks for the topic. Leaving the parameter out is what sets this apart from Topic, where an empty
// text sends "TOPIC #a :" and clears it.
OutLine Serializer::TopicQuery(std::string_view channel, const NameRules& rules) {
    if (LineError e = CheckNames({{channel, NameKind::Channel}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    return Build("TOPIC", {channel});
}

// The channel is checked before the nickname, so if both are bad the channel's error is returned.
OutLine Serializer::Kick(std::string_view channel, std::string_view nick, std::string_view reason,
                         const NameRules& rules) {
    if (LineError e = CheckNames({{channel, NameKind::Channel}, {nick, NameKind::Nickname}}, rules);
        e != LineError::None) {
        return OutLine::Refused(e);
    }
    if (reason.empty()) {
        return Build("KICK", {channel, nick});
    }
    return Build("KICK", {channel, nick, reason}, Last::Trailing);
}

// The nickname comes first on the wire, the other way round from KICK.
OutLine Serializer::Invite(std::string_view nick, std::string_view channel,
                           const NameRules& rules) {
    if (LineError e = CheckNames({{nick, NameKind::Nickname}, {channel, NameKind::Channel}}, rules);
        e != LineError::None) {
        return OutLine::Refused(e);
    }
    return Build("INVITE", {nick, channel});
}

// Pairs each argument with the mode letter that takes it and checks it accordingly. For "+o-l+b"
// the kinds are Nickname and Mask, since "-l" takes none, so "bob" is checked as a nickname and
// "*!*@h" as a mask. Fewer arguments than letters is accepted, which lets "+b" go out alone.
OutLine Serializer::Mode(std::string_view target, std::string_view modes,
                         std::initializer_list<std::string_view> args, const NameRules& rules) {
    if (LineError e = CheckNames({{target, NameKind::Target}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    std::vector<std::string_view> params{target};
    // No modes means a query for the current ones: "MODE #a". Arguments without a letter to take
    // them are refused.
    if (modes.empty()) {
        if (args.size() != 0) {
            return OutLine::Refused(LineError::EmptyParam);
        }
        return Build("MODE", params.data(), params.size(), Last::AsNeeded);
    }
    if (LineError e = CheckWord(modes); e != LineError::None) {
        return OutLine::Refused(e);
    }
    params.push_back(modes);
    // Each argument by the letter that takes it; any left over is one word at least.
    std::vector<NameKind> kinds;
    // Letters before any sign count as being added, so "l" expects an argument just as "+l" does.
    bool adding = true;
    for (char mode : modes) {
        if (mode == '+' || mode == '-') {
            adding = mode == '+';
        } else if (auto kind = ModeArgKind(mode, adding)) {
            kinds.push_back(*kind);
        }
    }
    std::size_t i = 0;
    for (std::string_view a : args) {
        NameKind kind = i < kinds.size() ? kinds[i] : NameKind::Mask;
        ++i;
        LineError e = CheckName(a, kind, rules);
        // CheckName lets a comma through in a mask, so it is caught here, for surplus arguments
        // too.
        if (e == LineError::None && kind == NameKind::Mask && a.find(',') != a.npos) {
            e = LineError::BadMask;
        }
        if (e != LineError::None) {
            return OutLine::Refused(e);
        }
        params.push_back(a);
    }
    return Build("MODE", params.data(), params.size(), Last::AsNeeded);
}

// Bans by nickname alone: "bob" gives "MODE #a +b bob!*@*". The nickname check must come before
// the mask is made, because a '*' or '?' in the name would widen the ban to other users.
OutLine Serializer::Ban(std::string_view channel, std::string_view nick, const NameRules& rules) {
    if (LineError e = CheckNames({{channel, NameKind::Channel}, {nick, NameKind::Nickname}}, rules);
        e != LineError::None) {
        return OutLine::Refused(e);
    }
    // Mode receives only a view of this string, which therefore has to live until the line is
    // built.
    std::string mask = std::string(nick) + "!*@*";
    return Mode(channel, "+b", {mask}, rules);
}

// An empty argument asks for the whole list. Otherwise it must be a single channel, as the channel
// check refuses commas.
OutLine Serializer::List(std::string_view channels, const NameRules& rules) {
    if (channels.empty()) {
        return Build("LIST", {});
    }
    if (LineError e = CheckNames({{channels, NameKind::Channel}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    return Build("LIST", {channels});
}

OutLine Serializer::Names(std::string_view channel, const NameRules& rules) {
    if (LineError e = CheckNames({{channel, NameKind::Channel}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    return Build("NAMES", {channel});
}

// The caller says whether the mask is a channel, a nickname or a pattern.
OutLine Serializer::Who(std::string_view mask, NameKind kind, const NameRules& rules) {
    if (LineError e = CheckNames({{mask, kind}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    // Needed for the Mask kind, since CheckName has already refused commas in the other kinds.
    if (mask.find(',') != std::string_view::npos) {
        return OutLine::Refused(LineError::BadMask);
    }
    return Build("WHO", {mask});
}

// The nickname check also keeps out wildcards and comma lists, so the query names one user.
OutLine Serializer::Whois(std::string_view nick, const NameRules& rules) {
    if (LineError e = CheckNames({{nick, NameKind::Nickname}}, rules); e != LineError::None) {
        return OutLine::Refused(e);
    }
    return Build("WHOIS", {nick});
}

}  // namespace chatpr::irc
