// The one way outgoing lines are built. Every field is checked, so no text given by a
// user or a server can end a line early or add a command.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chatpr::irc {

// A client line may take 512 bytes with its CRLF.
inline constexpr std::size_t kMaxOutLineBytes = 512;
// The tags in front of it ("@" and the blank after them not counted), as the parser takes them.
inline constexpr std::size_t kMaxOutTagBytes = 8191;

enum class LineError {
    None,
    ForbiddenByte,  // CR, LF or NUL in a field
    BadCommand,     // empty or not letters/digits
    EmptyParam,     // a parameter that would vanish (empty, not last)
    SpaceInParam,   // a space or leading ':' in a parameter that must be one word
    TooLong,        // more than 512 bytes with CRLF, or tags past 8191 bytes
    BadTagKey,      // a tag key outside [+][vendor/]name, name of letters, digits and '-'
    BadNickname,    // a channel's first byte, or one of , * ? ! @, in a nickname
    BadChannel,     // a channel name without a channel type first, or with , or BELL
    BadKey,         // a channel key with a ,
    BadMask,        // a mask with a , (a list of several)
};

// The grammar a name in a line must follow, so that no name can name more than itself (a
// comma list, a wildcard, a channel where a nickname belongs):
//   nickname = first *rest ; first is no channel type; no byte of ", * ? ! @"
//   channel  = chantype *( any byte but "," and BELL )
//   key      = 1*( any byte but "," )
// All of them one non-empty word (no blank, no CR, LF or NUL, no leading ':').
enum class NameKind {
    Nickname,
    Channel,
    Key,
    Target,  // a channel when it begins with a channel type, else a nickname
    Mask,    // a WHO mask such as "*": one word
};

// What the grammar takes from the server: its channel types (ISUPPORT CHANTYPES).
struct NameRules {
    std::string_view channelTypes = "#&+!";
};

LineError CheckName(std::string_view name, NameKind kind, const NameRules& rules = {});

const char* LineErrorText(LineError e);

// A built line, CRLF included, or the reason why none could be built. A refused line has
// empty bytes, so it can be sent by mistake without effect.
class OutLine {
public:
    static OutLine Refused(LineError e) { return OutLine(std::string(), e); }

    bool ok() const { return error_ == LineError::None; }
    explicit operator bool() const { return ok(); }
    LineError error() const { return error_; }
    const std::string& bytes() const { return bytes_; }

private:
    friend class Serializer;
    OutLine(std::string bytes, LineError e) : bytes_(std::move(bytes)), error_(e) {}

    std::string bytes_;
    LineError error_;
};

class Serializer {
public:
    // How the last parameter is written: behind ":" only when it must be (empty, has a space
    // or starts with ':'), or always behind ":" (for free texts such as messages and reasons).
    enum class Last { AsNeeded, Trailing };

    // command params... ; every parameter but the last must be one non-empty word.
    static OutLine Build(std::string_view command, std::initializer_list<std::string_view> params,
                         Last last = Last::AsNeeded);
    static OutLine Build(std::string_view command, const std::string_view* params,
                         std::size_t count, Last last);

    // The line with IRCv3 message tags in front: "@key=value;key2 ". Values are escaped
    // (\: \s \\ \r \n), so a line break in one never reaches the wire; a NUL, a bad key
    // or a refused line refuses the whole. An empty value is sent as the bare key.
    using Tags = std::vector<std::pair<std::string, std::string>>;
    static OutLine WithTags(const Tags& tags, OutLine line);

    // Builders of the commands the chat protocol component sends. Arguments are wire bytes;
    // every name is checked against its grammar under the server's rules.
    static OutLine Pass(std::string_view password);
    static OutLine Nick(std::string_view nick, const NameRules& rules = {});
    static OutLine User(std::string_view ident, std::string_view realName);
    static OutLine CapLs();
    static OutLine CapReq(std::string_view caps);
    static OutLine CapEnd();
    static OutLine Ping(std::string_view token);
    static OutLine Pong(std::string_view token);
    static OutLine Quit(std::string_view reason);
    static OutLine Join(std::string_view channel, std::string_view key = {},
                        const NameRules& rules = {});
    static OutLine Part(std::string_view channel, std::string_view reason = {},
                        const NameRules& rules = {});
    // The target is a Target unless said otherwise: a whisper names a Nickname.
    static OutLine Privmsg(std::string_view target, std::string_view text,
                           NameKind kind = NameKind::Target, const NameRules& rules = {});
    static OutLine Notice(std::string_view target, std::string_view text,
                          NameKind kind = NameKind::Target, const NameRules& rules = {});
    static OutLine Topic(std::string_view channel, std::string_view topic,
                         const NameRules& rules = {});
    static OutLine TopicQuery(std::string_view channel, const NameRules& rules = {});
    static OutLine Kick(std::string_view channel, std::string_view nick, std::string_view reason,
                        const NameRules& rules = {});
    static OutLine Invite(std::string_view nick, std::string_view channel,
                          const NameRules& rules = {});
    // MODE target [modes [args...]]; modes and args are single words. An argument of k is a
    // key, of l a number, of o, v, h, a and q a nickname, of b, e and I a mask without ",".
    static OutLine Mode(std::string_view target, std::string_view modes = {},
                        std::initializer_list<std::string_view> args = {},
                        const NameRules& rules = {});
    // MODE channel +b nick!*@*: the nickname's ban, the nickname checked as one.
    static OutLine Ban(std::string_view channel, std::string_view nick,
                       const NameRules& rules = {});
    static OutLine List(std::string_view channels = {}, const NameRules& rules = {});
    static OutLine Names(std::string_view channel, const NameRules& rules = {});
    static OutLine Who(std::string_view mask, NameKind kind = NameKind::Target,
                       const NameRules& rules = {});
    static OutLine Whois(std::string_view nick, const NameRules& rules = {});
};

}  // namespace chatpr::irc
