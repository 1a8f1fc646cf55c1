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
};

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

    // Builders of the commands the chat protocol component sends. Arguments are wire bytes.
    static OutLine Pass(std::string_view password);
    static OutLine Nick(std::string_view nick);
    static OutLine User(std::string_view ident, std::string_view realName);
    static OutLine CapLs();
    static OutLine CapReq(std::string_view caps);
    static OutLine CapEnd();
    static OutLine Ping(std::string_view token);
    static OutLine Pong(std::string_view token);
    static OutLine Quit(std::string_view reason);
    static OutLine Join(std::string_view channel, std::string_view key = {});
    static OutLine Part(std::string_view channel, std::string_view reason = {});
    static OutLine Privmsg(std::string_view target, std::string_view text);
    static OutLine Notice(std::string_view target, std::string_view text);
    static OutLine Topic(std::string_view channel, std::string_view topic);
    static OutLine TopicQuery(std::string_view channel);
    static OutLine Kick(std::string_view channel, std::string_view nick, std::string_view reason);
    static OutLine Invite(std::string_view nick, std::string_view channel);
    // MODE target [modes [args...]]; modes and args are single words.
    static OutLine Mode(std::string_view target, std::string_view modes = {},
                        std::initializer_list<std::string_view> args = {});
    static OutLine List(std::string_view channels = {});
    static OutLine Names(std::string_view channel);
    static OutLine Who(std::string_view mask);
    static OutLine Whois(std::string_view nick);
};

}  // namespace chatpr::irc
