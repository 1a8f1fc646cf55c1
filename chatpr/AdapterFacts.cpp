// The session's facts as the control's events, and what the control shows of them as log lines.
#include "chatpr/Adapter.h"

#include <algorithm>

#include "chatpr/ErrorText.h"
#include "chatpr/NickForm.h"
#include "chatpr/irc/Markers.h"
#include "platform/mschatpr/Errors.h"
#include "platform/mschatpr/Events.h"
#include "platform/mschatpr/Modes.h"
#include "platform/text/Cp949.h"

namespace chatpr {

using automation::EventArgs;
using automation::Ref;
using automation::Variant;
namespace event = mschatpr::event;

namespace {

// Events carry objects through their Dispatch interface, so the channel goes out as a Ref to that
// base; the overload below does the same for an ItemCollection.
Ref<automation::Dispatch> AsObject(ChannelObject& ch) {
    return Ref<automation::Dispatch>(&ch);
}

Ref<automation::Dispatch> AsObject(const Ref<ItemCollection>& items) {
    return Ref<automation::Dispatch>(items.get());
}

// An empty reference fills the channel argument of events that belong to no room: UsersListed,
// RoomListed and RoomsListed pass it, where MembersListed passes a channel.
Ref<automation::Dispatch> NoObject() {
    return Ref<automation::Dispatch>();
}

std::int32_t MemberModes(bool host) {
    return host ? mschatpr::member::kHost : mschatpr::member::kOrdinary;
}

}  // namespace

// ---- the connection ------------------------------------------------------------------

void Adapter::Connecting(bool anotherServer) {
    if (anotherServer) {
        names_.Clear();  // another server's names are its own
    }
    // The name limit, the log folder and the log's server are set afresh here, before the state
    // event is posted, so nothing that follows kConnecting is logged under the previous server.
    names_.setLimit(settings_.maxNames);
    const client::Session::Request& r = session_.request();
    log_.SetFolder(settings_.logFolder);
    log_.SetServer(ChatLog::ServerName(text::Cp949ToUtf8(r.host), r.port, r.tls));
    Post(event::kConnectionState, EventArgs().Add(mschatpr::state::kConnecting));
}

void Adapter::CannotConnect() {
    const client::Session::Request& r = session_.request();
    PostError(code::kServerRefused, describe::CannotConnect(r.host, r.port));
}

void Adapter::Registering() {
    Post(event::kConnectionState, EventArgs().Add(mschatpr::state::kRegistering));
}

// The state event goes first and the rename after it. With "longnickname" asked for and
// "longnickn" given, the control gets kLoggedIn and then a Nickname change from the first to the
// second; with equal names it gets the state alone.
void Adapter::LoggedIn() {
    const std::string asked = session_.request().nickname;
    const std::string now = Ours();
    Post(event::kConnectionState, EventArgs().Add(mschatpr::state::kLoggedIn));
    if (now != asked) {
        // The server welcomed us under another nickname (hybrid cuts one longer than its
        // NICKLEN): the user's nickname is the server's from now on.
        PostOwnNickname(asked, now);
    }
}

// A nickname in use has a text made from its code and the nickname in wire form; another refusal
// adds the server's reason from why. The kNicknameRefused state follows the error just while
// registering, so a refusal at another time shows the error and leaves the connection state as it
// was.
void Adapter::NicknameRefused(std::string_view nick, bool inUse, std::string_view why,
                              bool registering) {
    const std::string shown = Shown(nick);
    if (inUse) {
        PostError(code::kNicknameInUse,
                  DescribeError(code::kNicknameInUse, WireNickFromIrc(shown)));
    } else {
        PostError(code::kBadNickname, DescribeRefusal(describe::BadNickname(shown), why));
    }
    if (registering) {
        Post(event::kConnectionState, EventArgs().Add(mschatpr::state::kNicknameRefused));
    }
}

// The cases are tried in order: the server's own words first, then a connection that never logged
// in, then one lost after login. A Quit after login without a server error posts nothing. No state
// is posted here; that is left to Disconnected().
void Adapter::ConnectionEnded(const Ending& e) {
    const client::Session::Request& r = session_.request();
    if (!e.serverError.empty()) {
        // The server said why it closed (a kill, a ban): the user should hear it.
        PostError(code::kServerRefused,
                  DescribeRefusal(describe::ServerClosed(r.host, r.port), e.serverError));
    } else if (!e.loggedIn) {
        // Given up while the server waited for another nickname: that was what was missing.
        PostError(code::kServerRefused,
                  DescribeRefusal(
                      describe::CannotConnect(r.host, r.port),
                      e.nicknameMissing ? describe::NoNewNickname() : describe::Closed(e.detail)));
    } else if (e.why != client::Link::Closed::Quit) {
        // Gone without a word (killed, or hybrid's NOTICE on its way down): say how it went.
        PostError(code::kServerRefused, DescribeRefusal(describe::ConnectionLost(r.host, r.port),
                                                        describe::Closed(e.detail)));
    }
}

// Handles one unsent text twice: first a log line, then an error for the user. u.written picks
// between the "maybe sent" and "not sent" codes. Chat and whisper need u.channel set, since a chat
// line dereferences it at once and a whisper does so when its room stays; a note is tied to its
// recipient and works with a null channel.
void Adapter::NotSent(const Unsent& u) {
    // Written as said when it went: the log says so too, in the words the user is shown.
    switch (u.kind) {
        case Unsent::Kind::Chat:
            LogRoom(*u.channel, ChatLog::NotSent(u.text, u.written));
            break;
        case Unsent::Kind::Whisper:
            LogWith(Shown(u.recipient),
                    ChatLog::WhisperNotSent(Shown(u.recipient), u.text, u.written));
            break;
        case Unsent::Kind::Note:
            LogWith(Shown(u.recipient),
                    ChatLog::NoteNotSent(Shown(u.recipient), u.text, u.written));
            break;
    }
    if (u.channel != nullptr && u.channelCloses) {
        // The room goes with the connection, and what it showed with it: a box says it.
        const std::uint16_t c = u.kind == Unsent::Kind::Whisper
                                    ? (u.written ? code::kWhisperMaybeSent : code::kWhisperNotSent)
                                    : (u.written ? code::kMaybeSent : code::kNotSent);
        // The box names the room and, for a whisper, the recipient, which is left empty otherwise.
        // A written whisper in a closing room gives kWhisperMaybeSent, an unwritten chat line
        // kNotSent.
        PostError(c, describe::NotSentInRoom(
                         ObjectOf(*u.channel).Name(),
                         u.kind == Unsent::Kind::Whisper ? Shown(u.recipient) : std::string(),
                         u.text, u.written));
        // Without this return the switch below would report the same text a second time, in the
        // room that is closing.
        return;
    }
    switch (u.kind) {
        case Unsent::Kind::Chat:
            PostChannelError(*u.channel, u.written ? code::kMaybeSent : code::kNotSent,
                             u.written ? describe::MaybeSent(u.text) : describe::NotSent(u.text));
            break;
        case Unsent::Kind::Whisper: {
            const std::string to = ShownNick(u.recipient);
            PostChannelError(*u.channel,
                             u.written ? code::kWhisperMaybeSent : code::kWhisperNotSent,
                             u.written ? describe::WhisperMaybeSent(to, u.text)
                                       : describe::WhisperNotSent(to, u.text));
            break;
        }
        case Unsent::Kind::Note: {
            const std::string to = Shown(u.recipient);
            PostError(u.written ? code::kNoteMaybeSent : code::kNoteNotSent,
                      u.written ? describe::NoteMaybeSent(to, u.text)
                                : describe::NoteNotSent(to, u.text));
            break;
        }
    }
}

void Adapter::NotSentCount(const UnsentCount& notSent, const UnsentCount& unknown) {
    PostError(code::kNotSentCount, describe::NotSentCount(notSent, unknown));
}

// The logs are closed first, so lines about the ending, such as those of NotSent and Suspended,
// have to be written before this call.
void Adapter::Disconnected() {
    log_.CloseAll();
    Post(event::kConnectionState, EventArgs().Add(mschatpr::state::kDisconnected));
}

// The old nickname is what names the user in this event, so it must be the one the control knows
// so far. For kim becoming lee the arguments are "kim", an empty string, "Nickname", an empty
// value and, by reference, "lee". Both names are put in wire form here; callers pass them
// unconverted.
void Adapter::PostOwnNickname(const std::string& old, const std::string& now) {
    Post(event::kUserPropertyChanged, EventArgs()
                                          .Add(WireNickFromIrc(old))
                                          .Add(std::string())
                                          .Add(std::string("Nickname"))
                                          .Add(Variant())
                                          .AddByRef(Variant::Text(WireNickFromIrc(now))));
}

// ---- channels and their members ------------------------------------------------------

void Adapter::ChannelOpened(client::Channel& ch) {
    Post(event::kChannelState,
         EventArgs().Add(AsObject(ObjectOf(ch))).Add(mschatpr::channelstate::kOpen));
    // The state event is the same for a first entry and a rejoin; the rejoining flag changes just
    // the log line, so it must still be set when this is called for a rejoined room.
    LogRoom(ch, ch.rejoining ? ChatLog::Reconnected() : ChatLog::Joined(Ours()));
}

// The log is found by the folded IRC name, so that spellings the session counts as the same room
// reach the same log. It is closed before kClosed is posted, and Parted's line has to come before
// this.
void Adapter::ChannelClosed(client::Channel& ch) {
    log_.Close(session_.Fold(IrcName(ObjectOf(ch))));
    Post(event::kChannelState,
         EventArgs().Add(AsObject(ObjectOf(ch))).Add(mschatpr::channelstate::kClosed));
}

// Writes a log line and posts no kChannelState, so the control is not told that the room closed.
void Adapter::Suspended(client::Channel& ch) {
    LogRoom(ch, ChatLog::ConnectionLost());
}

void Adapter::Rejoining(client::Channel& ch) {
    ObjectOf(ch).setShownName(ShownChannel(ch.name()));
}

void Adapter::RejoinedWithout(client::Channel& ch, const Missing& missing) {
    PostChannelError(ch, code::kRejoinedWithout, describe::RejoinedWithout(missing));
}

// The name shown is the one given, or the object's own when name is empty. serverText is used for
// Other alone; the remaining reasons have wording of their own. TakenMeanwhile and NoChannel share
// the code kChannelRefused with Other, so the text is what tells these three apart.
void Adapter::EntryRefused(client::Channel& ch, Entry why, std::string_view name,
                           std::string_view serverText) {
    const std::string shown = name.empty() ? ObjectOf(ch).Name() : ShownChannel(name);
    switch (why) {
        case Entry::Exists:
            PostChannelError(ch, code::kChannelExists, DescribeError(code::kChannelExists, shown));
            break;
        case Entry::Full:
            PostChannelError(ch, code::kChannelFull, DescribeError(code::kChannelFull, shown));
            break;
        case Entry::Banned:
            PostChannelError(ch, code::kBanned, DescribeError(code::kBanned, shown));
            break;
        case Entry::PasswordNeeded:
            PostChannelError(ch, code::kPasswordNeeded,
                             DescribeError(code::kPasswordNeeded, shown));
            break;
        case Entry::Other:
            PostChannelError(ch, code::kChannelRefused,
                             DescribeRefusal(describe::CannotJoin(shown), serverText));
            break;
        case Entry::TakenMeanwhile:
            PostChannelError(ch, code::kChannelRefused, describe::AlreadyIn(shown));
            break;
        case Entry::NoChannel:
            PostChannelError(ch, code::kChannelRefused, describe::BadChannelName(shown));
            break;
    }
}

void Adapter::NameRefused(client::Channel* ch, std::string_view name, std::string_view serverText) {
    PostRefusal(ch, code::kChannelRefused, code::kServerRefused,
                DescribeRefusal(describe::ServerRefusedName(ShownChannel(name)), serverText));
}

// joined tells an arrival from a member who is merely being added to the list: both post
// kAddMember, and the arrival is logged as well. The nickname goes out twice, as an argument and
// as the Nickname item, from the same converted string.
void Adapter::MemberAdded(client::Channel& ch, const client::Channel::Member& member,
                          const std::string* ident, bool joined) {
    const std::string shown = Shown(member.nick);
    const std::string nick = WireNickFromIrc(shown);
    auto items = automation::MakeRef<ItemCollection>();
    items->Reserve(3);  // Nickname, Modes, UserName
    items->SetText("Nickname", nick);
    items->Set("Modes", Variant(MemberModes(member.host)));
    // Null means the user name is not known, and the item is then left out; an empty ident would
    // still be set. UserNameKnown can deliver the name later.
    if (ident != nullptr) {
        items->SetText("UserName", *ident);
    }
    Post(event::kAddMember, EventArgs().Add(AsObject(ObjectOf(ch))).Add(nick).Add(AsObject(items)));
    if (joined) {
        LogRoom(ch, ChatLog::Joined(shown));
    }
}

void Adapter::MembersListed(client::Channel& ch) {
    Post(event::kListDone,
         EventArgs().Add(AsObject(ObjectOf(ch))).Add(mschatpr::listdone::kMembers));
}

// Tells the control and the log. MemberRemoved posts the same event without a log line, so
// choosing between the two changes the log and not the control's member list.
void Adapter::MemberLeft(client::Channel& ch, std::string_view nick) {
    const std::string shown = Shown(nick);
    Post(event::kRemoveMember, EventArgs().Add(AsObject(ObjectOf(ch))).Add(WireNickFromIrc(shown)));
    LogRoom(ch, ChatLog::Left(shown));
}

void Adapter::MemberRemoved(client::Channel& ch, std::string_view nick) {
    Post(event::kRemoveMember, EventArgs().Add(AsObject(ObjectOf(ch))).Add(ShownNick(nick)));
}

// Logs our own leaving and posts nothing; the control hears of it from ChannelClosed, which also
// closes the log this line goes to.
void Adapter::Parted(client::Channel& ch) {
    LogRoom(ch, ChatLog::Left(Ours()));
}

void Adapter::Kicked(client::Channel& ch, std::string_view kicked, std::string_view kicker,
                     std::string_view reason) {
    const std::string shownKicked = Shown(kicked);
    Post(event::kKickMember, EventArgs()
                                 .Add(AsObject(ObjectOf(ch)))
                                 .Add(WireNickFromIrc(shownKicked))
                                 .Add(ShownNick(kicker))
                                 .Add(std::string(reason)));
    // The control has been told of the kick whatever the phase; the log gets it just while the
    // room is open or being left. The line carries the reason but not the kicker.
    if (ch.phase() == client::Channel::Phase::Open ||
        ch.phase() == client::Channel::Phase::Leaving) {
        LogRoom(ch, ChatLog::Kicked(shownKicked, reason));
    }
}

void Adapter::OwnNicknameChanged(std::string_view old, std::string_view now) {
    PostOwnNickname(Shown(old), Shown(now));
}

void Adapter::MemberRenamed(client::Channel& ch, std::string_view old, std::string_view now) {
    const std::string shownOld = Shown(old);
    const std::string shownNow = Shown(now);
    Post(event::kMemberPropertyChanged, EventArgs()
                                            .Add(AsObject(ObjectOf(ch)))
                                            .Add(WireNickFromIrc(shownOld))
                                            .Add(std::string())
                                            .Add(std::string("Nickname"))
                                            .Add(Variant())
                                            .AddByRef(Variant::Text(WireNickFromIrc(shownNow))));
    LogRoom(ch, ChatLog::Renamed(shownOld, shownNow));
}

// An empty by gives an empty string in place of the one who made the change. Gaining and losing
// host both post the Modes event, with kHost or kOrdinary as the new value; losing it writes no
// log line.
void Adapter::HostChanged(client::Channel& ch, std::string_view nick, bool host,
                          std::string_view by) {
    const std::string shown = Shown(nick);
    Post(event::kMemberPropertyChanged, EventArgs()
                                            .Add(AsObject(ObjectOf(ch)))
                                            .Add(WireNickFromIrc(shown))
                                            .Add(by.empty() ? std::string() : ShownNick(by))
                                            .Add(std::string("Modes"))
                                            .Add(Variant())
                                            .AddByRef(Variant(MemberModes(host))));
    if (host) {
        LogRoom(ch, ChatLog::NewHost(shown));
    }
}

// Reads the topic from the channel, which must therefore hold it already. Nobody is named as its
// author and nothing is logged, as this is the topic found on entry and not a change.
void Adapter::TopicOnEntry(client::Channel& ch) {
    Post(event::kChannelPropertyChanged, EventArgs()
                                             .Add(AsObject(ObjectOf(ch)))
                                             .Add(std::string())
                                             .Add(std::string("Topic"))
                                             .Add(Variant())
                                             .AddByRef(Variant::Text(ch.topic())));
}

void Adapter::TopicChanged(client::Channel& ch, std::string_view by, std::string_view topic) {
    Post(event::kChannelPropertyChanged, EventArgs()
                                             .Add(AsObject(ObjectOf(ch)))
                                             .Add(by.empty() ? std::string() : ShownNick(by))
                                             .Add(std::string("Topic"))
                                             .Add(Variant())
                                             .AddByRef(Variant::Text(std::string(topic))));
    LogRoom(ch, ChatLog::TopicChanged(topic));
}

void Adapter::AlreadyOnChannel(client::Channel* ch, std::string_view nick) {
    PostRefusal(ch, code::kAlreadyInChannel, code::kAlreadyInChannel,
                DescribeError(code::kAlreadyInChannel, ShownNick(nick)));
}

void Adapter::NoSuchNickname(std::string_view nick) {
    PostError(code::kNoSuchNickname, DescribeError(code::kNoSuchNickname, ShownNick(nick)));
}

void Adapter::RequestRefused(client::Channel* ch, std::string_view name,
                             std::string_view serverText) {
    if (ch != nullptr) {
        PostChannelError(*ch, code::kChannelRefused,
                         DescribeRefusal(describe::RefusedOn(ShownChannel(name)), serverText));
    } else {
        PostError(code::kServerRefused, DescribeRefusal(describe::Refused(), serverText));
    }
}

// ---- messages ------------------------------------------------------------------------

void Adapter::RoomMessage(client::Channel& ch, std::string_view sender, std::string_view body,
                          bool action) {
    const std::string who = Shown(sender);
    // An action has a kind of its own; a colour it begins with still colours it.
    Post(event::kMessage, EventArgs()
                              .Add(AsObject(ObjectOf(ch)))
                              .Add(WireNickFromIrc(who))
                              .Add(action ? mschatpr::message::kAction : mschatpr::message::kChat)
                              .AddByRef(Variant::Text(std::string(body)))
                              .Add(Variant())
                              .Add(Variant()));
    LogRoom(ch, action ? ChatLog::Acted(who, body) : ChatLog::Said(who, body));
}

void Adapter::Conversing(std::string_view nick) {
    names_.Keep(Shown(nick));
}

void Adapter::Whisper(client::Channel& ch, std::string_view sender, std::string_view body,
                      bool action) {
    const std::string who = Shown(sender);
    // The event's kind is already taken by kWhisper, so an action has to be told in the text:
    // "waves" from kim becomes "* kim waves".
    const std::string text = action ? "* " + who + " " + std::string(body) : std::string(body);
    Post(event::kMessage, EventArgs()
                              .Add(AsObject(ObjectOf(ch)))
                              .Add(WireNickFromIrc(who))
                              .Add(mschatpr::message::kWhisper)
                              .AddByRef(Variant::Text(text))
                              .Add(Variant())
                              .Add(Variant()));
    // Goes to the log of the conversation with the sender, with the room it came through in
    // brackets, as in "[#room] * kim waves".
    LogWith(who, ChatLog::Said(who, "[" + IrcName(ObjectOf(ch)) + "] " + text));
}

void Adapter::Note(std::string_view sender, std::string_view body, bool action) {
    const std::string who = Shown(sender);
    const std::string text = action ? "* " + who + " " + std::string(body) : std::string(body);
    LogWith(who, ChatLog::Said(who, text));
    Post(event::kPrivateMessage, EventArgs()
                                     .Add(WireNickFromIrc(who))
                                     .Add(mschatpr::message::kChat)
                                     .AddByRef(Variant::Text(text))
                                     .Add(Variant()));
}

// A notice goes out as kChat from "-kim-" in place of "kim", which is how the control's user can
// tell it from a chat line. The dashes are added before the conversion to wire form, so the whole
// name is converted at once. The event keeps the colour prefix, which is cut from the logged text.
void Adapter::RoomNotice(client::Channel& ch, std::string_view sender, std::string_view body) {
    const std::string who = Shown(sender);
    Post(event::kMessage, EventArgs()
                              .Add(AsObject(ObjectOf(ch)))
                              .Add(WireNickFromIrc("-" + who + "-"))
                              .Add(mschatpr::message::kChat)
                              .AddByRef(Variant::Text(std::string(body)))
                              .Add(Variant())
                              .Add(Variant()));
    // Coloured as a chat line is, the colour shown and not written.
    LogRoom(ch, ChatLog::Noticed(who, body.substr(irc::ColourPrefixLength(body))));
}

// Logged once with the sender, however many rooms show it. Without rooms a user's notice is a
// private message; with rooms it appears in each as a whisper from the dashed name. Two rooms make
// one log line and two kMessage events.
void Adapter::PrivateNotice(std::string_view sender, std::string_view body,
                            const std::vector<client::Channel*>& rooms, bool server) {
    const std::string who = Shown(sender);
    LogWith(who, ChatLog::Noticed(who, body));
    // A server's notice with no rooms fails this test and then meets an empty loop, so it ends up
    // in the log alone.
    if (rooms.empty() && !server) {
        Post(event::kPrivateMessage, EventArgs()
                                         .Add(WireNickFromIrc(who))
                                         .Add(mschatpr::message::kChat)
                                         .AddByRef(Variant::Text(std::string(body)))
                                         .Add(Variant()));
        return;
    }
    for (client::Channel* ch : rooms) {
        Post(event::kMessage, EventArgs()
                                  .Add(AsObject(ObjectOf(*ch)))
                                  .Add(WireNickFromIrc("-" + who + "-"))
                                  .Add(mschatpr::message::kWhisper)
                                  .AddByRef(Variant::Text(std::string(body)))
                                  .Add(Variant())
                                  .Add(Variant()));
    }
}

void Adapter::Invited(std::string_view channel, std::string_view inviter, std::string_view ident) {
    const std::string who = Shown(inviter);
    const std::string room = ShownChannel(channel);
    names_.Keep(who);
    names_.Keep(Shown(channel));  // what accepting joins
    auto items = automation::MakeRef<ItemCollection>();
    items->SetText("Nickname", WireNickFromIrc(who));
    // Here an empty ident leaves the item out, where MemberAdded uses a null pointer for that.
    if (!ident.empty()) {
        items->SetText("UserName", ident);
    }
    Post(event::kInvitation, EventArgs().Add(room).Add(AsObject(items)));
}

// ---- listings ------------------------------------------------------------------------

void Adapter::UserNameKnown(client::Channel& ch, std::string_view nick, std::string_view ident) {
    // Delivers UserName, the one member property ChannelObject::RequestMemberProperty accepts; the
    // Nickname item tells the control whose it is.
    auto items = automation::MakeRef<ItemCollection>();
    items->Reserve(2);  // Nickname, UserName
    items->SetText("Nickname", ShownNick(nick));
    items->SetText("UserName", ident);
    Post(event::kMemberProperty, EventArgs().Add(AsObject(ObjectOf(ch))).Add(AsObject(items)));
}

void Adapter::UserListed(std::string_view nick, std::string_view ident, std::string_view named,
                         const std::vector<client::Channel*>& ours) {
    auto items = automation::MakeRef<ItemCollection>();
    items->Reserve(3);  // Nickname, UserName, Channels
    items->SetText("Nickname", ShownNick(nick));
    items->SetText("UserName", ident);
    std::vector<Variant> channels;
    std::vector<std::string> seen;
    // Compares by folded name but stores the name as given, so the first spelling wins. If the
    // session folds "#Lobby" and "#lobby" alike, a listing that names "#Lobby" while our room is
    // "#lobby" gives the one entry "#Lobby".
    auto add = [&](const std::string& name) {
        std::string key = session_.Fold(name);
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
            seen.push_back(std::move(key));
            channels.push_back(Variant::Text(name));
        }
    };
    if (!named.empty()) {
        add(ShownChannel(named));
    }
    for (client::Channel* ch : ours) {
        add(ObjectOf(*ch).Name());
    }
    items->Set("Channels", Variant(std::move(channels)));
    Post(event::kUserProperty, EventArgs().Add(AsObject(items)));
}

void Adapter::UsersListed() {
    Post(event::kListDone, EventArgs().Add(NoObject()).Add(mschatpr::listdone::kUsers));
}

void Adapter::RoomListed(const Room& room) {
    auto items = automation::MakeRef<ItemCollection>();
    items->Reserve(5);
    items->SetText("Name", ShownChannel(room.name));
    items->Set("MemberCount", Variant(room.members));
    items->SetText("Topic", room.topic);
    items->Set("MaxMemberCount", Variant(room.limit));
    // Stays kUnconfirmed for a kind that is neither Private nor Public, so a room whose kind is
    // not settled is not passed off as either.
    std::int32_t modes = mschatpr::channel::kUnconfirmed;
    if (room.kind == Room::Kind::Private) {
        modes = mschatpr::channel::kPrivate;
    } else if (room.kind == Room::Kind::Public) {
        modes = mschatpr::channel::kPublic;
    }
    items->Set("Modes", Variant(modes));
    Post(event::kChannelProperty, EventArgs().Add(NoObject()).Add(AsObject(items)));
}

void Adapter::RoomsListed() {
    Post(event::kListDone, EventArgs().Add(NoObject()).Add(mschatpr::listdone::kChannels));
}

}  // namespace chatpr
