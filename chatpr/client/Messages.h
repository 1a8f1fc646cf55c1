// Messages, in rooms and to us, and what we send: whispers and notes as IRC conventions, and
// the texts the server never confirmed reading.
//
// - Whisper: PRIVMSG to the nickname as "[#channel] text", with the client tag
//   +draft/channel-context=#channel too where the server has message-tags: the server gives
//   the tag only to clients that asked for it, which ordinary ones mostly have not. Read back
//   as a whisper on that channel without the mark; an untagged one only from a member.
// - Note: every line is its own PRIVMSG, so an ordinary client reads the lines and none can
//   be a command. With message-tags each part carries +confab/note=id/part/parts (and
//   +confab/cont when it continues the line before, for long lines); without, each line has
//   an "[i/n] " in front (read without its blank too, which ngIRCd trims from an empty part).
//   The parts of a note join with CR LF into one; parts that never come are given up after
//   Settings::noteAssembly and the note goes as it is.
// - Actions: a room's chat line "/me text" (behind the colour prefix, if any) goes as CTCP
//   ACTION, each piece of a long one an action of its own; one that comes is told as an
//   action (never as a part of a note).
// - Each piece of a text goes under a number; when the connection ends, every text the
//   server has not confirmed whole is told with the part it never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chatpr/client/Channel.h"
#include "chatpr/client/NoteAssembler.h"
#include "chatpr/irc/Message.h"
#include "chatpr/irc/Serializer.h"

namespace chatpr::client {

class Context;
class Membership;

// The most of the user's text (wire bytes, whole lines) that may wait for the server's pace;
// a text that would pass it is refused whole. One full message line of Hangul (32,767
// characters, about 105 KB on the wire in UTF-8) fits into an empty queue; at the pace of a
// server's default limits (about a line a second) this is some five minutes of the room's
// time, more than anyone waits for, and all of it lost if the connection goes meanwhile.
inline constexpr std::size_t kMaxWaitingText = 128 * 1024;

class Messages {
public:
    Messages(Context& context, Membership& members);

    // ---- operations; names are wire bytes, texts CP949 (lines by CR LF). Each throws
    // Refused, and sends nothing then.
    void SendChat(Channel& ch, std::string_view text);
    void SendWhisper(Channel& ch, std::string_view nick, std::string_view text);
    void SendNote(std::string_view nick, std::string_view text);

    // ---- the connection
    void Connecting();
    // Tells every text the server has not confirmed whole, then forgets them; keepRooms as
    // the connection's end gives it to Membership::ConnectionEnded.
    void ReportUnconfirmed(bool keepRooms);
    // Delivers the notes whose parts are still coming.
    void FlushNotes();

private:
    friend class Session;
    void OnPrivmsg(const irc::Message& m);
    void OnInvite(const irc::Message& m);

    // A text of the user's as it went to the link, kept until the server has confirmed every
    // line of it, so that what it never read can be told when the connection ends.
    struct SentText {
        enum class Kind { Chat, Whisper, Note };
        struct Piece {
            std::uint64_t number = 0;
            std::string text;      // CP949, without the colour or the whisper's mark
            bool newLine = false;  // begins a line of the text
        };
        Kind kind = Kind::Chat;
        std::shared_ptr<Channel> channel;  // of a chat line or a whisper
        std::string recipient;             // of a whisper or a note
        std::string note;                  // a note's whole text
        std::vector<Piece> pieces;
    };
    // Each line of the text, cut to fit, as its own PRIVMSG with the tags and text prefix.
    // In a room, a line typed as "/me text" goes as an action.
    void SendText(std::string_view target, irc::NameKind kind, std::string_view cp949,
                  const irc::Serializer::Tags& tags, std::string_view wirePrefix, SentText sent);
    // The text's lines to the link, each under the number of its piece; refused whole (and
    // nothing sent) when the waiting text would pass kMaxWaitingText.
    void WriteText(const std::vector<irc::OutLine>& lines, SentText sent);

    Context& context_;
    Membership& members_;
    NoteAssembler notes_;
    std::deque<SentText> sent_;  // in the order they went
    std::uint64_t nextNumber_ = 1;
};

}  // namespace chatpr::client
