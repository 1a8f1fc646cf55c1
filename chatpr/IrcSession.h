// The component's session on an IRC server, mapped onto its operations and events. The
// transport (TLS, registration, PING, throttle, timeouts) is a Link, one per login, made by
// the factory the session is given (a real Connection unless a test says otherwise). Every
// event is posted; nothing is fired from inside a call.
//
// How the control's world maps onto IRC:
// - Nicknames: the control's "_N_" is N on IRC, and N is reported as "_N_" (NickForm.h), so
//   ordinary clients see Confab users by their display names. Inside, only IRC nicknames.
//   Every name keeps its wire bytes as its identity (NameBook.h), and a name shown is never
//   given to other bytes while it is ours, a channel's of ours or a member's, or someone's we
//   converse with (notes, whispers, invitations); names compare by the server's CASEMAPPING;
//   every name sent is checked by the serializer for its kind, and a refused one is a
//   dispatch failure with nothing sent.
// - Connection states: 1 while TCP/TLS connects, 3 once CAP LS, NICK and USER are out, 4 on
//   001. A refused nickname while registering is event 111 (3104, or our own code with the
//   server's text) then state 2; the next login only sends NICK. A connection lost without
//   our asking is event 111 with the server's ERROR or, without one (a killed server,
//   hybrid's NOTICE on SIGTERM), the connection's own reason, then state 0; the open
//   channels stay the control's (no 112, state 2 still): the next login to the same server
//   enters them again once the server's MOTD has ended, with the key last known or the one
//   they were entered with, and each reports 112 state 2 and its members afresh. An empty
//   room found so gets its key and limit back; a refused entry is told as a join's (113,
//   then 112 state 0). Leaving one meanwhile closes it at once (112 state 0); a login
//   elsewhere closes them all. Channels we were entering or leaving close (112 state 0)
//   before state 0, and so does everything on a new login while connected.
// - Texts the server never confirmed reading when the connection ends (still queued, or out
//   without an answer to the PING behind them): right after that 111, each chat line as 113
//   3161 and each whisper as 113 3162 on its channel, each note as 111 3163, the rest of the
//   text after the description's first CR LF (a whisper's recipient from byte 1 to the
//   apostrophe); then 111 3164 with how many. A text that would make the waiting text pass
//   kMaxWaitingText is refused whole with 3160.
// - A channel is entered on our own JOIN. Create (60) waits for the names: anyone else there
//   means the channel existed (113 3079, PART); a refused JOIN of a create is 3079 too; a
//   create of a channel entered already fails at once with code 0 (the only failure with 0). A
//   refused entry (113) is followed by 112 state 0 so that the room holding it is freed.
//   Members come as 116 after the names end, then 115 kind 5, then a topic already set (124),
//   so a joined room never mistakes it for its own topic to push.
// - Whisper (63 type 32): PRIVMSG to the nickname as "[#channel] text", with the client tag
//   +draft/channel-context=#channel too where the server has message-tags: the server gives
//   the tag only to clients that asked for it, which ordinary ones mostly have not. Read back
//   as 130 kind 32 on that channel without the mark; an untagged one only from a member.
// - Note (108): every line is its own PRIVMSG, so an ordinary client reads the lines and none
//   can be a command. With message-tags each part carries +confab/note=id/part/parts (and
//   +confab/cont when it continues the line before, for long lines); without, each line has
//   an "[i/n] " in front (read without its blank too, which ngIRCd trims from an empty
//   part). A receiving Confab joins the parts with CR LF into one event 128;
//   parts that never come are given up after noteAssembly and the note goes as it is.
// - Room listing: LIST. "Modes" (1 with a key, 0x30 otherwise) and "MaxMemberCount" (-1
//   without a limit) come, for a channel we are in, from its own MODE reply; else from the
//   "[+modes args] " in front of the topic of a server that puts it there (InspIRCd, and
//   ircd-hybrid without the arguments; known by the version in 004), never from a topic that
//   only looks so; else from a MODE query, which waits behind every line of the user's.
// - A refused join: by its numeric, and for 471 (full) by the mode the server's words name,
//   since ngIRCd refuses +R rooms with it too.
// - User listing: WHO * or WHO #channel; 315 ends it (115 kind 1).
// - User ids are kept for members of our channels only, and forgotten as they leave.
// - Actions: a room's chat line "/me text" (behind the colour prefix, if any) goes as CTCP
//   ACTION, each piece of a long one an action of its own. An action in a room is 130 kind 4
//   from its sender with its text (the colour prefix, if any, in front), which the control
//   shows as "* nick text"; a private one is a note or whisper "* nick text".
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chatpr/ChannelObject.h"
#include "chatpr/ChannelOperations.h"
#include "chatpr/ChatLog.h"
#include "chatpr/ItemCollection.h"
#include "chatpr/Link.h"
#include "chatpr/Listings.h"
#include "chatpr/NameBook.h"
#include "chatpr/NoteAssembler.h"
#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/Message.h"
#include "chatpr/irc/OutputThrottle.h"
#include "chatpr/irc/Serializer.h"
#include "chatpr/irc/ServerFeatures.h"
#include "platform/automation/ConnectionPoint.h"

namespace chatpr {

// The longest a login waits for the server's welcome.
inline constexpr std::chrono::milliseconds kRegistrationPatience{30000};

// The most of the user's text (wire bytes, whole lines) that may wait for the server's pace;
// a text that would pass it is refused whole. One full message line of Hangul (32,767
// characters, about 105 KB on the wire in UTF-8) fits into an empty queue; at the pace of a
// server's default limits (about a line a second) this is some five minutes of the room's
// time, more than anyone waits for, and all of it lost if the connection goes meanwhile.
inline constexpr std::size_t kMaxWaitingText = 128 * 1024;

struct SessionSettings {
    irc::WireEncoding encoding = irc::WireEncoding::Utf8;
    irc::ThrottleSettings throttle;
    // A PING goes out after this long without anything from the server; a second such
    // interval without an answer counts as a lost connection.
    std::chrono::milliseconds pingInterval{60000};
    // ircs:// peers are verified against the system's authorities, plus this file if set.
    std::string tlsCaFile;
    bool tlsVerifyPeer = true;
    // A note that was cut into several messages is delivered with what has come once no
    // part has arrived for this long.
    std::chrono::milliseconds noteAssembly{30000};
    // How many names the name book holds besides those in use and those kept.
    std::size_t maxNames = NameBook::kMaxNames;
    // Rooms and private conversations are logged under this folder (ChatLog.h); empty: not
    // at all.
    std::filesystem::path logFolder;
};

class IrcSession final : public ChannelOperations,
                         private Link::Listener,
                         public std::enable_shared_from_this<IrcSession> {
public:
    // links: makes the link of each login; empty for a real Connection.
    explicit IrcSession(automation::ConnectionPoint& events, LinkFactory links = {});
    ~IrcSession() override;
    IrcSession(const IrcSession&) = delete;
    IrcSession& operator=(const IrcSession&) = delete;

    SessionSettings& settings() { return settings_; }
    int state() const { return state_; }
    bool HasTags() const;
    // How many user ids the session holds.
    std::size_t knownUserNames() const { return userNames_.size(); }

    // Control operations. Text is CP949; names as the control writes them (nicknames "_N_").
    void Login(std::string_view server, std::string_view wireNick, std::string_view userName);
    void ListChannels();
    void ListUsers(const ItemCollection* query);
    void ChangeNickname(std::string_view wireNick);
    void SendNote(std::string_view text, std::string_view recipient);
    // Leaves the server; open channels close and state 0 is posted.
    void Disconnect();

    // Channel operations.
    void Create(ChannelObject& ch, std::string_view name, std::string_view key, std::int32_t mode,
                std::int32_t capacity) override;
    void Join(ChannelObject& ch, std::string_view name, std::string_view key) override;
    void Leave(ChannelObject& ch) override;
    void Send(ChannelObject& ch, std::int32_t type, std::string_view text,
              std::string_view recipient) override;
    void Invite(ChannelObject& ch, std::string_view nick) override;
    void RequestUserName(ChannelObject& ch, std::string_view wireNick) override;
    void SetMemberModes(ChannelObject& ch, std::int32_t modes, std::string_view nick) override;
    void Ban(ChannelObject& ch, std::string_view nick) override;
    void Kick(ChannelObject& ch, std::string_view nick, std::string_view reason) override;
    void SetTopic(ChannelObject& ch, std::string_view topic) override;
    void SetLimit(ChannelObject& ch, std::int32_t limit) override;
    void SetKeyword(ChannelObject& ch, std::string_view key) override;
    void SetPublic(ChannelObject& ch) override;
    void RequireOpen(ChannelObject& ch) const override;
    void Forget(ChannelObject& ch) override;

private:
    using Handler = void (IrcSession::*)(const irc::Message&);
    struct HandlerRow {
        std::string_view command;
        bool loggedInOnly;
        Handler handler;
    };
    static const std::unordered_map<std::string_view, HandlerRow>& Handlers();

    void RequireConnection() const;
    void Connect();
    // keepRooms: the connection was lost without our asking; the open channels wait to be
    // entered again.
    void Drop(bool post, bool keepRooms = false);
    // Enters the waiting channels again, in the order they were made.
    void RejoinSuspended();
    // Closes a waiting channel (112 state 0), or all of them.
    void CloseSuspended(ChannelObject& ch);
    void CloseSuspended();
    void LinkRegistering() override;
    void LinkRegistered() override;
    void LinkMessage(const irc::Message& m) override;
    void LinkClosed(Link::Closed why, const std::string& detailCp949) override;
    bool HasUserHosts() const;
    // Our "nick!user@host" as others see it, for cutting texts.
    std::size_t OwnPrefixLength() const;
    void Write(const irc::OutLine& line);
    void Post(automation::DispId id, automation::EventArgs args);
    void PostError(std::uint16_t code, std::string description);
    void PostChannelError(ChannelObject& ch, std::uint16_t code, std::string description);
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
        automation::Ref<ChannelObject> channel;  // of a chat line or a whisper
        std::string recipient;                   // of a whisper or a note, as the control wrote it
        std::string note;                        // a note's whole text
        std::vector<Piece> pieces;
    };
    // Each line of the text, cut to fit, as its own PRIVMSG with the tags and text prefix.
    // In a room, a line typed as "/me text" goes as an action.
    void SendText(std::string_view wireTarget, irc::NameKind kind, std::string_view cp949,
                  const irc::Serializer::Tags& tags, std::string_view wirePrefix, SentText sent);
    // The text's lines to the link, each under the number of its piece; refused whole (and
    // nothing sent) when the waiting text would pass kMaxWaitingText.
    void WriteText(const std::vector<irc::OutLine>& lines, SentText sent);
    // Tells the control of every text the server has not confirmed whole, then forgets them.
    void ReportUnconfirmed();
    // Log lines (ChatLog.h) of a room, and of the private conversation with a nickname.
    void LogRoom(const ChannelObject& ch, const std::string& lines);
    void LogWith(std::string_view nick, const std::string& lines);

    std::string Wire(std::string_view cp949) const;
    std::string Text(std::string_view wire) const;
    // Nicknames and channel names: shown by the name book, and sent back as the bytes they
    // came in.
    std::string Name(std::string_view wire);
    std::string WireName(std::string_view cp949) const;
    std::string Key(std::string_view name) const;
    // What the serializer checks names by: the server's channel types.
    irc::NameRules Rules() const;
    bool IsMe(std::string_view nick) const;
    // A name the user sees and may act on: ours, our channels', their members'.
    bool NameInUse(const std::string& shown) const;
    ChannelObject* Channel(std::string_view name) const;
    // A channel of that name waiting to be entered again, or nullptr.
    ChannelObject* Waiting(std::string_view name) const;

    void Handle(const irc::Message& m);
    void OnServerError(const irc::Message& m);
    void OnMotdEnd(const irc::Message& m);
    void OnMyInfo(const irc::Message& m);
    void OnSupport(const irc::Message& m);
    void OnNickRefused(const irc::Message& m);
    void OnJoin(const irc::Message& m);
    void OnPart(const irc::Message& m);
    void OnKick(const irc::Message& m);
    void OnQuit(const irc::Message& m);
    void OnNick(const irc::Message& m);
    void PostOwnNickname(const std::string& old, const std::string& now);
    // Who set a mode or a topic, in the control's form; nobody when a server did (after a
    // netjoin): a server is no member.
    std::string Setter(const irc::Prefix& p);
    void OnMode(const irc::Message& m);
    void ApplyModes(ChannelObject& ch, const std::vector<std::string>& params, std::size_t first,
                    std::string_view by);
    void OnTopic(const irc::Message& m);
    void OnTopicReply(const irc::Message& m);
    void OnPrivmsg(const irc::Message& m);
    void OnInvite(const irc::Message& m);
    void OnNames(const irc::Message& m);
    void OnEndOfNames(const irc::Message& m);
    void OnWho(const irc::Message& m);
    void OnEndOfWho(const irc::Message& m);
    void OnListEntry(const irc::Message& m);
    void OnListEnd(const irc::Message& m);
    void OnModeIs(const irc::Message& m);
    void OnChannelRefused(const irc::Message& m);
    void OnNoSuchNick(const irc::Message& m);
    void OnUserOnChannel(const irc::Message& m);
    void OnOtherError(const irc::Message& m);

    void OpenChannel(ChannelObject& ch);
    void FinishNames(ChannelObject& ch);
    void PostMember(ChannelObject& ch, const ChannelRecord::Member& member);
    void PostModes(ChannelObject& ch, const std::string& nick, std::int32_t modes,
                   std::string_view by);
    void PostRoom(Listings::PendingRoom& room, std::int32_t modes, std::int32_t limit);
    void PostListEnds();
    void CloseChannel(ChannelObject& ch);
    // User ids are kept for members of our channels only (and the user asked about).
    void RememberUser(const irc::Prefix& p);
    bool InAnyChannel(const std::string& key) const;
    void ForgetUserIfGone(const std::string& key);
    // Empties the channel's member list, and forgets the ids of those in no other channel.
    void ForgetMembers(ChannelObject& ch);
    void PostUserName(ChannelObject& ch, std::string_view nick, const std::string& ident);
    void AskUserName(ChannelObject& ch, std::string_view nick);

    automation::ConnectionPoint& events_;
    LinkFactory links_;
    SessionSettings settings_;
    int state_ = 0;

    // One link per login; replaced whole on the next one.
    std::unique_ptr<Link> link_;

    std::string server_;
    std::string host_;
    std::uint16_t port_ = 0;
    bool tls_ = false;
    std::string nick_;         // CP949, our IRC nickname
    std::string userName_;     // CP949
    std::string serverError_;  // the text of an ERROR line, told when the server closes
    // While registering: the server refused the nickname and no other has gone out since.
    bool nickRefused_ = false;

    irc::ServerFeatures features_;
    std::unordered_map<std::string, automation::Ref<ChannelObject>> channels_;
    // Open when the connection was lost: to be entered again at the next login.
    std::vector<automation::Ref<ChannelObject>> suspended_;
    std::unordered_map<std::string, std::string> userNames_;  // nick key -> ident
    NameBook names_;
    Listings listings_;
    NoteAssembler notes_;
    ChatLog log_;
    std::deque<SentText> sent_;  // in the order they went
    std::uint64_t nextNumber_ = 1;
};

}  // namespace chatpr
