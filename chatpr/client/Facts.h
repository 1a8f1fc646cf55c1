// What the session learns, told as it happens, in IRC's terms: names are wire bytes (as the
// server spells them), texts CP949 without formatting. Whoever shows them to a user
// implements this; the session never asks it anything back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chatpr/client/Channel.h"
#include "chatpr/client/Link.h"

namespace chatpr::client {

class Facts {
public:
    virtual ~Facts() = default;

    // ---- the connection
    // anotherServer: not the one of the login before, whose names are its own.
    virtual void Connecting(bool anotherServer) = 0;
    // The link would not open for these settings: nothing was sent.
    virtual void CannotConnect() = 0;
    virtual void Registering() = 0;
    // Welcomed: our nickname is the server's now (it may differ from the one asked for).
    virtual void LoggedIn() = 0;
    // inUse: 433 or 436; otherwise the server's words (why) say what was wrong with it.
    // registering: the login waits for another nickname.
    virtual void NicknameRefused(std::string_view nick, bool inUse, std::string_view why,
                                 bool registering) = 0;
    struct Ending {
        Link::Closed why;
        const Link::CloseDetail& detail;
        std::string_view serverError;  // the server's ERROR, when it sent one
        bool loggedIn;
        // Refused while registering, given up without another nickname coming.
        bool nicknameMissing;
    };
    // The connection ended without our asking, or before it was logged in.
    virtual void ConnectionEnded(const Ending& ending) = 0;
    // A text the server never confirmed reading whole, when the connection ended: the part
    // not read (lines by CR LF), or a note whole. A text partly written is told twice: the
    // part written, then the part never written.
    struct Unsent {
        enum class Kind { Chat, Whisper, Note } kind;
        Channel* channel;       // of a chat line or a whisper
        std::string recipient;  // of a whisper or a note
        std::string text;
        // Written to the server, which never confirmed reading it: it may have arrived.
        bool written = false;
        // Its channel closes with the connection (being left, or ours left the server).
        bool channelCloses = false;
    };
    virtual void NotSent(const Unsent& text) = 0;
    // How many texts were told, of each kind.
    struct UnsentCount {
        int chatLines = 0;
        int whispers = 0;
        int notes = 0;
        int total() const { return chatLines + whispers + notes; }
    };
    virtual void NotSentCount(const UnsentCount& notSent, const UnsentCount& unknown) = 0;
    virtual void Disconnected() = 0;

    // ---- channels and their members
    virtual void ChannelOpened(Channel& ch) = 0;
    // Closed for good: left, kicked, refused, or no longer to be entered again.
    virtual void ChannelClosed(Channel& ch) = 0;
    // Entered again after a lost connection, under its name as the server spelt it.
    virtual void Rejoining(Channel& ch) = 0;
    // Entered again without host rights into a room that lost what it had: what is missing
    // now, which only a host could set back.
    struct Missing {
        bool host = false;  // we held host rights
        bool key = false;
        bool limit = false;
        bool topic = false;
    };
    virtual void RejoinedWithout(Channel& ch, const Missing& missing) = 0;
    // An entry the server or the session refused; name is the channel as the refusal names
    // it, empty for the channel's own name.
    enum class Entry { Exists, Full, Banned, PasswordNeeded, Other, TakenMeanwhile, NoChannel };
    virtual void EntryRefused(Channel& ch, Entry why, std::string_view name,
                              std::string_view serverText) = 0;
    // The server refused a name of ours outside an entry (ch: ours, if it is).
    virtual void NameRefused(Channel* ch, std::string_view name, std::string_view serverText) = 0;
    // A member, with its user id when known; joined: it came after the member list.
    virtual void MemberAdded(Channel& ch, const Channel::Member& member, const std::string* ident,
                             bool joined) = 0;
    virtual void MembersListed(Channel& ch) = 0;
    // Parted or quit.
    virtual void MemberLeft(Channel& ch, std::string_view nick) = 0;
    // Gone after its kick.
    virtual void MemberRemoved(Channel& ch, std::string_view nick) = 0;
    // We parted it (before it closes).
    virtual void Parted(Channel& ch) = 0;
    virtual void Kicked(Channel& ch, std::string_view kicked, std::string_view kicker,
                        std::string_view reason) = 0;
    virtual void OwnNicknameChanged(std::string_view old, std::string_view now) = 0;
    virtual void MemberRenamed(Channel& ch, std::string_view old, std::string_view now) = 0;
    // by: who set it; empty for nobody we know (a server, or none told).
    virtual void HostChanged(Channel& ch, std::string_view nick, bool host,
                             std::string_view by) = 0;
    // The topic the channel had when we entered it, told after its members.
    virtual void TopicOnEntry(Channel& ch) = 0;
    virtual void TopicChanged(Channel& ch, std::string_view by, std::string_view topic) = 0;
    virtual void AlreadyOnChannel(Channel* ch, std::string_view nick) = 0;
    virtual void NoSuchNickname(std::string_view nick) = 0;
    // Another request of ours the server refused; name is what it names (ch: ours, if it is).
    virtual void RequestRefused(Channel* ch, std::string_view name,
                                std::string_view serverText) = 0;

    // ---- messages
    // An action comes as its text, the sender doing it.
    virtual void RoomMessage(Channel& ch, std::string_view sender, std::string_view text,
                             bool action) = 0;
    // Someone talks to us privately and may be answered: the whispers and notes that follow.
    virtual void Conversing(std::string_view nick) = 0;
    virtual void Whisper(Channel& ch, std::string_view sender, std::string_view text,
                         bool action) = 0;
    // Its lines by CR LF.
    virtual void Note(std::string_view sender, std::string_view text, bool action) = 0;
    virtual void Invited(std::string_view channel, std::string_view inviter,
                         std::string_view ident) = 0;

    // ---- listings
    virtual void UserNameKnown(Channel& ch, std::string_view nick, std::string_view ident) = 0;
    // One user of a user listing: the channel its reply named (may be empty), and ours it
    // is in.
    virtual void UserListed(std::string_view nick, std::string_view ident, std::string_view named,
                            const std::vector<Channel*>& ours) = 0;
    virtual void UsersListed() = 0;
    struct Room {
        enum class Kind { Private, Public, Unconfirmed };
        std::string name;
        std::int32_t members = 0;
        std::string topic;
        Kind kind = Kind::Unconfirmed;
        std::int32_t limit = -1;  // none
    };
    virtual void RoomListed(const Room& room) = 0;
    virtual void RoomsListed() = 0;
};

}  // namespace chatpr::client
