/*
 * Translates between an IRC connection and the control: calls become IRC lines, incoming lines
 * become posted events. Login leads to Connect, which opens a link; the link reports back through
 * the Link methods, and Handle picks a handler by command. A room's state lives in its
 * ChannelRecord, held in channels_ while the room is entered and in suspended_ while it waits to
 * be entered again. Names have a shown form, from Name, and the server's bytes, from WireName;
 * maps are keyed by the folded shown form. Apart from the destructor, a connection is taken down
 * by Drop.
 */
#include "chatpr/IrcSession.h"

#include <QSslCertificate>
#include <QString>

#include <algorithm>
#include <charconv>
#include <optional>

#include "chatpr/ConnectionLink.h"
#include "chatpr/ErrorText.h"
#include "chatpr/EventTable.h"
#include "chatpr/NickForm.h"
#include "chatpr/irc/Formatting.h"
#include "chatpr/irc/Lines.h"
#include "chatpr/irc/Markers.h"
#include "chatpr/irc/Numerics.h"
#include "chatpr/irc/ServerAddress.h"
#include "chatpr/irc/Splitter.h"
#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"

namespace chatpr {

using automation::DispatchError;
using automation::EventArgs;
using automation::Ref;
using automation::Variant;
using irc::Serializer;
using Phase = ChannelRecord::Phase;

namespace {

// A whisper names its channel in this client tag.
constexpr std::string_view kChannelContextTag = "+draft/channel-context";

// A room whose kind could not be learnt: the control shows it as unconfirmed.
constexpr std::int32_t kChannelUnconfirmed = 0;

// The whole string has to be one number: "12" gives 12, while an empty string, "12x" or a value
// beyond int gives nothing. The callers choose their own fallback, such as 0 for a member count
// and -1 for a limit.
std::optional<int> ToInt(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
        return std::nullopt;
    }
    return v;
}

Ref<automation::Dispatch> AsObject(ChannelObject& ch) {
    return Ref<automation::Dispatch>(&ch);
}

}  // namespace

// An empty factory means real connections, and a caller can pass its own to put another Link
// underneath. The two callbacks capture this, so the session has to stay at its address. A note
// the assembler completes is logged under its sender and posted with the same arguments as a plain
// private message at the end of OnPrivmsg.
IrcSession::IrcSession(automation::ConnectionPoint& events, LinkFactory links)
    : events_(events),
      links_(links ? std::move(links) : ConnectionLink::Factory()),
      names_(features_, settings_.encoding,
             [this](const std::string& shown) { return NameInUse(shown); }),
      notes_([this](const std::string& sender, const std::string& text) {
          LogWith(sender, ChatLog::Said(sender, text));
          Post(event::kPrivateMessage, EventArgs()
                                           .Add(WireNickFromIrc(sender))
                                           .Add(std::int32_t(0))
                                           .AddByRef(Variant::Text(text))
                                           .Add(Variant()));
      }) {}

// Takes the link down without posting an event, unlike Drop. The rooms are reset because other
// references may keep a channel object alive longer than the session, and it would otherwise go on
// reporting a room it is no longer in.
IrcSession::~IrcSession() {
    if (link_ != nullptr) {
        // The comparison relies on the numeric order of the connection states. A refused nickname
        // does not disturb it: kNicknameRefused is posted to the control but not stored in state_.
        if (state_ >= state::kRegistering) {
            link_->Quit("Leaving");
        }
        link_->Abort();
    }
    for (auto& [key, ch] : channels_) {
        ch->record().Reset();
    }
    for (auto& ch : suspended_) {
        ch->record().Reset();
    }
}

// ---- plumbing ------------------------------------------------------------------------

std::string IrcSession::Wire(std::string_view cp949) const {
    // Wire and Text convert message bodies, keys and user ids by the current encoding. Nicknames
    // and channel names go through WireName and Name instead, so that a name once shown leads back
    // to the bytes the server used for it.
    return irc::EncodeForWire(cp949, settings_.encoding);
}

std::string IrcSession::Text(std::string_view wire) const {
    return irc::DecodeFromWire(wire, settings_.encoding);
}

std::string IrcSession::Name(std::string_view wire) {
    return names_.Show(wire);
}

std::string IrcSession::WireName(std::string_view cp949) const {
    return names_.Wire(cp949);
}

irc::NameRules IrcSession::Rules() const {
    return {features_.channelTypes()};
}

// The folded form decides whether two names are the same by the server's case rules. Members,
// channels_, userNames_ and the logs are all keyed by it, so a lookup with an unfolded name can
// miss an entry that is there.
std::string IrcSession::Key(std::string_view name) const {
    return features_.Fold(name);
}

// The test for an empty nick_ matters before the first login: without it a message whose prefix
// has no nickname would count as our own.
bool IrcSession::IsMe(std::string_view nick) const {
    return !nick_.empty() && Key(nick) == Key(nick_);
}

// Given to names_ by the constructor, so that it can ask whether a shown name still belongs to us,
// to an entered room or to a member. Suspended rooms are not looked at; Drop puts their wire name
// into their own record.
bool IrcSession::NameInUse(const std::string& shown) const {
    std::string key = Key(shown);
    return IsMe(shown) || channels_.count(key) != 0 || InAnyChannel(key);
}

// The pointer is borrowed from channels_. CloseChannel and Forget take the entry out, so code that
// goes on using the object after either has to hold a Ref.
ChannelObject* IrcSession::Channel(std::string_view name) const {
    auto it = channels_.find(Key(name));
    return it == channels_.end() ? nullptr : it->second.get();
}

// Finds a room that waits in suspended_. Create and Join ask this as well as Channel; otherwise a
// second object could take the name and the two would collide when the waiting one is entered
// again.
ChannelObject* IrcSession::Waiting(std::string_view name) const {
    for (const auto& ch : suspended_) {
        if (Key(ch->Name()) == Key(name)) {
            return ch.get();
        }
    }
    return nullptr;
}

void IrcSession::Post(automation::DispId id, EventArgs args) {
    events_.Post(id, std::move(args));
}

void IrcSession::PostError(std::uint16_t c, std::string description) {
    Post(event::kError, EventArgs().Add(std::int32_t(c)).Add(description).Add(Variant()));
}

void IrcSession::PostChannelError(ChannelObject& ch, std::uint16_t c, std::string description) {
    Post(event::kChannelError, EventArgs().Add(AsObject(ch)).Add(std::int32_t(c)).Add(description));
}

void IrcSession::LogRoom(const ChannelObject& ch, const std::string& lines) {
    LogWith(ch.Name(), lines);
}

// A log that cannot be written is reported as an error event after the attempt, not thrown, so the
// message or call being logged still goes through.
void IrcSession::LogWith(std::string_view name, const std::string& lines) {
    log_.Write(Key(name), lines);
    if (auto failure = log_.TakeFailure()) {
        PostError(code::kLogFailed, *failure);
    }
}

// Registering is not enough here: commands for rooms and users need the welcome. ChangeNickname
// makes its own exception for a nickname asked for during registration.
void IrcSession::RequireConnection() const {
    if (state_ != state::kLoggedIn) {
        throw DispatchError::Raised(code::kNotConnected, describe::NotConnected());
    }
}

// The connection is checked first, so a room that is suspended because the connection went reports
// the missing connection and not a room that was not entered.
void IrcSession::RequireOpen(ChannelObject& ch) const {
    RequireConnection();
    if (ch.record().phase() != Phase::Open) {
        throw DispatchError::Raised(code::kChannelRefused, describe::ChannelNotOpen(ch.Name()));
    }
}

// Turns a line the serializer rejected into a failure with the reason, so callers may pass a line
// without checking it. Some hand over a line they know to be bad just to raise that failure. With
// no link a valid line is dropped silently.
void IrcSession::Write(const irc::OutLine& line) {
    if (!line.ok()) {
        throw DispatchError::Raised(code::kBadArgument, describe::CannotSend(line.error()));
    }
    if (link_ != nullptr) {
        link_->Send(line);
    }
}

// The server puts our prefix in front of a relayed line, and that counts towards the protocol's
// line limit, so the text budgets have to leave room for it. The estimate works on the encoded
// nickname because the limit is in bytes.
std::size_t IrcSession::OwnPrefixLength() const {
    // The link knows it exactly once the server has shown it.
    return link_ != nullptr ? link_->OwnPrefixLength() : irc::PrefixLengthEstimate(Wire(nick_));
}

// False without a link. The answer decides how notes are cut and whether a whisper carries the
// channel tag.
bool IrcSession::HasTags() const {
    return link_ != nullptr && link_->HasCapability("message-tags");
}

bool IrcSession::HasUserHosts() const {
    return link_ != nullptr && link_->HasCapability("userhost-in-names");
}

// ---- connection ----------------------------------------------------------------------

void IrcSession::Login(std::string_view server, std::string_view wireNick,
                       std::string_view userName) {
    // Address and nickname are checked before anything changes, so a login refused for either
    // leaves a running connection as it was.
    auto address = irc::ParseServerAddress(server);
    if (!address) {
        throw DispatchError::Raised(code::kBadArgument, describe::BadServerAddress(server));
    }
    std::string nick = IrcNickFromWire(wireNick);
    irc::OutLine nickLine = Serializer::Nick(Wire(nick), Rules());
    if (!nickLine.ok() || nick.empty()) {
        throw DispatchError::Raised(code::kBadNickname, describe::BadNickname(nick));
    }
    // Host, port and TLS all have to match. The values outlive a disconnect, so after a lost
    // connection a login to the same place keeps the waiting rooms and the known names.
    bool sameServer = address->host == host_ && address->port == port_ && address->tls == tls_;
    // A second login to the server we are still registering with is taken as another nickname, not
    // as a new connection. While connecting, the link is given the name to register with; once
    // registering, a NICK line goes out. Clearing nickRefused_ keeps a later timeout from being
    // blamed on the refused name.
    if (sameServer && (state_ == state::kConnecting || state_ == state::kRegistering)) {
        // Still registering: the server waits for another nickname.
        nick_ = nick;
        nickRefused_ = false;
        if (state_ == state::kRegistering) {
            Write(nickLine);
        } else if (link_ != nullptr) {
            link_->SetRegistrationNickname(nick);
        }
        return;
    }
    if (!sameServer) {
        // Channels wait to be entered again on their own server only.
        CloseSuspended();
    }
    // The old connection comes down before names_ is cleared and the address is replaced, since
    // Drop still turns the names of the old rooms into wire form.
    if (state_ != state::kDisconnected) {
        Disconnect();
    }
    if (!sameServer) {
        names_.Clear();  // another server's names are its own
    }
    server_ = std::string(server);
    host_ = address->host;
    port_ = address->port;
    tls_ = address->tls;
    nick_ = nick;
    userName_ = std::string(userName);
    Connect();
}

void IrcSession::Connect() {
    // What was learnt about the previous connection is reset first: its closing words, the refused
    // nickname and the server's features. A leftover error text would otherwise be given by
    // LinkClosed as the reason for the next failure.
    link_ = links_();
    serverError_.clear();
    nickRefused_ = false;
    features_.Reset();
    // Patience, name limit, throttle and ping intervals are handed over here, at each connect, and
    // the log folder likewise further down.
    notes_.setPatience(settings_.noteAssembly);
    names_.setLimit(settings_.maxNames);

    ConnectionSettings s;
    s.server = server_;
    s.nickname = nick_;
    s.userName = userName_;
    // A user name that cannot go in the real-name field leaves it to a neutral one.
    bool realNameFits =
        !userName_.empty() && Serializer::User(irc::MakeIdent(userName_), Wire(userName_)).ok();
    s.realName = realNameFits ? userName_ : std::string("Confab");
    s.encoding = settings_.encoding;
    // HasTags and HasUserHosts ask for these two by the same spelling. A capability not requested
    // here would stay unavailable, and the code falls back to text markers and to WHO.
    s.capabilities = {"message-tags", "userhost-in-names"};
    s.throttle = settings_.throttle;
    // Silence for one interval brings a PING, a second one without an answer ends it. A server
    // that never welcomes us is given as long, but never more than half a minute: the user
    // waits meanwhile and cannot log in otherwise, and a server that welcomes at all does it
    // well within that, lookups of its own included.
    s.pingAfterSilence = settings_.pingInterval;
    s.pingTimeout = settings_.pingInterval;
    // A ping interval of 10 seconds gives the server 20 to welcome us; a longer one is held at
    // kRegistrationPatience.
    s.registrationTimeout =
        std::min<std::chrono::milliseconds>(2 * settings_.pingInterval, kRegistrationPatience);
    if (!settings_.tlsCaFile.empty()) {
        s.caCertificates = QSslCertificate::fromPath(QString::fromStdString(settings_.tlsCaFile));
    }
    s.verifyPeer = settings_.tlsVerifyPeer;

    // The folder and server name are set before the first line can be logged on this connection.
    // ServerName is given UTF-8, while host_ is kept in CP949.
    log_.SetFolder(settings_.logFolder);
    log_.SetServer(ChatLog::ServerName(text::Cp949ToUtf8(host_), port_, tls_));

    // The state changes and is posted before Open is tried. If Open fails at once, Drop finds a
    // state other than disconnected and posts the way back, so the control sees connecting, the
    // error, then disconnected.
    state_ = state::kConnecting;
    Post(event::kConnectionState, EventArgs().Add(std::int32_t(state_)));
    if (!link_->Open(s, *this)) {
        PostError(code::kServerRefused, describe::CannotConnect(host_, port_));
        Drop(true);
    }
}

// From here on Disconnect and the destructor say QUIT before they cut the link, and a refused
// nickname is reported to the control as a state as well as an error.
void IrcSession::LinkRegistering() {
    state_ = state::kRegistering;
    Post(event::kConnectionState, EventArgs().Add(std::int32_t(state_)));
}

// The link's nickname replaces the one asked for before the login is announced, so IsMe is right
// for the messages that follow. The comparison is exact, so a change of case alone also counts as
// another nickname.
void IrcSession::LinkRegistered() {
    std::string asked = nick_;
    nick_ = Name(link_->Nickname());
    state_ = state::kLoggedIn;
    Post(event::kConnectionState, EventArgs().Add(std::int32_t(state_)));
    if (nick_ != asked) {
        // The server welcomed us under another nickname (hybrid cuts one longer than its
        // NICKLEN): the user's nickname is the server's from now on.
        PostOwnNickname(asked, nick_);
    }
}

// Write raises for the sake of a caller in the control. A handler has no such caller, so the
// failure ends here and does not travel into the link.
void IrcSession::LinkMessage(const irc::Message& m) {
    try {
        Handle(m);
    } catch (const DispatchError&) {
        // A reply we could not act on (an unsendable answer) changes nothing.
    }
}

// The reason is posted before Drop posts the disconnected state, so the control has it first. The
// server's own ERROR text wins, then comes a login that did not succeed, then a lost connection;
// an end we asked for has no message of its own.
void IrcSession::LinkClosed(Link::Closed why, const std::string& whyCp949) {
    // Once Drop has released the link or set the state, a late report about the same connection
    // has nothing left to do and must not post a second error.
    if (state_ == state::kDisconnected || link_ == nullptr) {
        return;
    }
    if (!serverError_.empty()) {
        // The server said why it closed (a kill, a ban): the user should hear it.
        PostError(code::kServerRefused,
                  DescribeRefusal(describe::ServerClosed(host_), serverError_));
    } else if (state_ < state::kLoggedIn) {
        // Given up while the server waited for another nickname: that was what was missing.
        const bool noNickname = nickRefused_ && why == Link::Closed::Timeout;
        PostError(code::kServerRefused,
                  DescribeRefusal(describe::CannotConnect(host_, port_),
                                  noNickname ? describe::NoNewNickname() : whyCp949));
    } else if (why != Link::Closed::Quit) {
        // Gone without a word (killed, or hybrid's NOTICE on its way down): say how it went.
        PostError(code::kServerRefused, DescribeRefusal(describe::ConnectionLost(host_), whyCp949));
    }
    // Rooms stay suspended for the next login unless the connection ended by our own QUIT.
    Drop(true, why != Link::Closed::Quit);
}

// Does nothing when already disconnected. Before registration there is no login on the server to
// end, so QUIT is left out.
void IrcSession::Disconnect() {
    if (state_ == state::kDisconnected) {
        return;
    }
    if (link_ != nullptr && state_ >= state::kRegistering) {
        link_->Quit("Leaving");  // goes out before Drop cuts the connection
    }
    Drop(true);
}

// Takes the session down to disconnected. With keepRooms, open rooms and rooms being re-entered
// move to suspended_; the others are reset and, with post, reported closed. The disconnected state
// is posted last, after the rooms.
void IrcSession::Drop(bool post, bool keepRooms) {
    if (post) {
        // Has to come first: it reads sent_ and asks the link which numbers are unconfirmed, and
        // both are gone a few lines later.
        ReportUnconfirmed();
    }
    sent_.clear();
    if (link_ != nullptr) {
        link_->Abort();
        link_.reset();
    }
    // Comes before the logs are closed, because a note handed out by the flush is written to the
    // log by the callback from the constructor.
    notes_.Flush(true);
    if (!keepRooms) {
        CloseSuspended();
    }
    log_.CloseAll();
    // The rooms are moved to a local map, so lookups during the loop find no room of the old
    // connection. The clear is needed because a moved-from map may still hold something.
    auto open = std::move(channels_);
    channels_.clear();
    // Marks where the newly suspended rooms begin. Just that tail is sorted by number, since the
    // map's order is not theirs: with two rooms waiting already and 7, 3 and 5 added, the two stay
    // in front and 3, 5, 7 follow.
    const std::size_t waiting = suspended_.size();
    for (auto& [key, ch] : open) {
        ChannelRecord& r = ch->record();
        // A room left on purpose, or still being entered for the first time, closes.
        const bool stays = r.phase() == Phase::Open || (r.phase() == Phase::Joining && r.rejoining);
        if (keepRooms && stays) {
            // The server's bytes for the name are looked up now and kept in the record, so
            // entering the room again does not depend on the name table still having them.
            r.Suspend(WireName(ch->Name()));
            suspended_.push_back(ch);
            continue;
        }
        r.Reset();
        if (post) {
            Post(event::kChannelState, EventArgs().Add(AsObject(*ch)).Add(std::int32_t(0)));
        }
    }
    std::sort(suspended_.begin() + std::ptrdiff_t(waiting), suspended_.end(),
              [](const auto& a, const auto& b) { return a->Number() < b->Number(); });
    listings_.Clear();
    userNames_.clear();
    // Remembered so that dropping a session which was already disconnected posts no second state
    // event.
    int was = state_;
    state_ = state::kDisconnected;
    if (post && was != state::kDisconnected) {
        Post(event::kConnectionState, EventArgs().Add(std::int32_t(state_)));
    }
}

// The extra reference keeps the object alive when suspended_ held the last one. The other overload
// and RejoinSuspended call this after emptying the list, and then the erase simply finds nothing.
void IrcSession::CloseSuspended(ChannelObject& ch) {
    Ref<ChannelObject> keep(&ch);
    std::erase_if(suspended_, [&](const auto& waiting) { return waiting.get() == &ch; });
    ch.record().Reset();
    Post(event::kChannelState, EventArgs().Add(AsObject(ch)).Add(std::int32_t(0)));
}

// Takes the list away first, because the call for a single room erases from suspended_ and would
// otherwise change the vector being walked.
void IrcSession::CloseSuspended() {
    auto waiting = std::move(suspended_);
    suspended_.clear();
    for (auto& ch : waiting) {
        CloseSuspended(*ch);
    }
}

void IrcSession::RejoinSuspended() {
    // Works on a moved copy, since CloseSuspended changes suspended_ and rooms entered again
    // belong in channels_ from here on. Rooms are taken in list order, so if two come out under
    // one name the earlier gets it and the later is closed.
    auto waiting = std::move(suspended_);
    suspended_.clear();
    for (auto& ch : waiting) {
        ChannelRecord& r = ch->record();
        // The shown name is worked out again from the server's bytes and may differ from the one
        // before, which is why setName follows.
        const std::string name = Name(r.rejoinWire());
        irc::OutLine join = Serializer::Join(r.rejoinWire(), Wire(r.RejoinKey()), Rules());
        // Closed as a refused join is: a name this server will not take as a channel, or
        // one that another room holds now.
        if (!join.ok() || Channel(name) != nullptr) {
            PostChannelError(
                *ch, code::kChannelRefused,
                join.ok() ? describe::AlreadyIn(name) : describe::BadChannelName(name));
            CloseSuspended(*ch);
            continue;
        }
        r.setName(name);
        r.setPhase(Phase::Joining);
        // Marks the entry as a return. Drop then keeps the room if the connection is lost again
        // before it is open, and FinishNames restores key and limit if the room had vanished
        // meanwhile.
        r.rejoining = true;
        // Kept for the case that we find ourselves alone as host. An empty key and a limit of 0
        // mean there is nothing to restore; the record's -1 for no limit becomes 0 here.
        r.pendingKey = r.hasKey() ? r.key() : std::string();
        r.pendingLimit = r.limit() > 0 ? r.limit() : 0;
        // Entered in the map before JOIN is written, so the answers find the room.
        channels_[Key(name)] = ch;
        Write(join);
    }
}

// ---- incoming ------------------------------------------------------------------------

const std::unordered_map<std::string_view, IrcSession::HandlerRow>& IrcSession::Handlers() {
    namespace rpl = irc::rpl;
    namespace err = irc::err;
    using S = IrcSession;
    // PING, CAP and the welcome are the link's. Until the welcome only the first rows count.
    static const HandlerRow rows[] = {
        {"ERROR", false, &S::OnServerError},
        {rpl::kEndOfMotd, true, &S::OnMotdEnd},
        {err::kNoMotd, true, &S::OnMotdEnd},
        {rpl::kMyInfo, false, &S::OnMyInfo},
        {rpl::kISupport, false, &S::OnSupport},
        {err::kNoNicknameGiven, false, &S::OnNickRefused},
        {err::kErroneousNickname, false, &S::OnNickRefused},
        {err::kNicknameInUse, false, &S::OnNickRefused},
        {err::kNickCollision, false, &S::OnNickRefused},
        {"JOIN", true, &S::OnJoin},
        {"PART", true, &S::OnPart},
        {"KICK", true, &S::OnKick},
        {"QUIT", true, &S::OnQuit},
        {"NICK", true, &S::OnNick},
        {"MODE", true, &S::OnMode},
        {"TOPIC", true, &S::OnTopic},
        {"PRIVMSG", true, &S::OnPrivmsg},
        {"INVITE", true, &S::OnInvite},
        {rpl::kTopic, true, &S::OnTopicReply},
        {rpl::kNamReply, true, &S::OnNames},
        {rpl::kEndOfNames, true, &S::OnEndOfNames},
        {rpl::kWhoReply, true, &S::OnWho},
        {rpl::kEndOfWho, true, &S::OnEndOfWho},
        {rpl::kList, true, &S::OnListEntry},
        {rpl::kListEnd, true, &S::OnListEnd},
        {rpl::kChannelModeIs, true, &S::OnModeIs},
        {err::kNoSuchChannel, true, &S::OnChannelRefused},
        {err::kTooManyChannels, true, &S::OnChannelRefused},
        {err::kChannelIsFull, true, &S::OnChannelRefused},
        {err::kInviteOnlyChan, true, &S::OnChannelRefused},
        {err::kBannedFromChan, true, &S::OnChannelRefused},
        {err::kBadChannelKey, true, &S::OnChannelRefused},
        {err::kBadChanMask, true, &S::OnChannelRefused},
        {err::kNeedReggedNick, true, &S::OnChannelRefused},
        {err::kBadChanName, true, &S::OnChannelRefused},
        {err::kSecureOnlyChan, true, &S::OnChannelRefused},
        {err::kNoSuchNick, true, &S::OnNoSuchNick},
        {err::kUserOnChannel, true, &S::OnUserOnChannel},
        {err::kCannotSendToChan, true, &S::OnOtherError},
        {err::kUserNotInChannel, true, &S::OnOtherError},
        {err::kNotOnChannel, true, &S::OnOtherError},
        {err::kKeySet, true, &S::OnOtherError},
        {err::kChanOpPrivsNeeded, true, &S::OnOtherError},
    };
    // Built once, on first use. emplace keeps the first row if a command stands twice. The keys
    // are views of the command texts in rows, so those texts have to outlive the table.
    static const auto table = [] {
        std::unordered_map<std::string_view, HandlerRow> t;
        for (const auto& row : rows) {
            t.emplace(row.command, row);
        }
        return t;
    }();
    return table;
}

// Commands without a row are ignored. Rows marked loggedInOnly are ignored as well until the
// welcome, so the room handlers may count on nick_ being the name the server gave us.
void IrcSession::Handle(const irc::Message& m) {
    const auto& handlers = Handlers();
    auto it = handlers.find(m.command);
    if (it == handlers.end() || (it->second.loggedInOnly && state_ != state::kLoggedIn)) {
        return;
    }
    (this->*it->second.handler)(m);
}

// Just remembers the text. The connection ends separately, and LinkClosed then shows this as the
// reason.
void IrcSession::OnServerError(const irc::Message& m) {
    serverError_ = Text(m.param(0));
}

// Registration is over and the server's features are known: what waited is entered again.
void IrcSession::OnMotdEnd(const irc::Message&) {
    RejoinSuspended();
}

void IrcSession::OnMyInfo(const irc::Message& m) {
    features_.ReadMyInfo(m);
}

void IrcSession::OnSupport(const irc::Message& m) {
    features_.Read(m);
}

// The refused nickname is the second parameter, after the target of the numeric. In use and
// collision share a description with the name at its fixed place; the other refusals carry the
// server's words.
void IrcSession::OnNickRefused(const irc::Message& m) {
    std::string nick = Name(m.param(1));
    const std::string& c = m.command;
    if (c == irc::err::kNicknameInUse || c == irc::err::kNickCollision) {
        PostError(code::kNicknameInUse, DescribeError(code::kNicknameInUse, WireNickFromIrc(nick)));
    } else {
        PostError(code::kBadNickname, DescribeRefusal(describe::BadNickname(nick), Text(m.last())));
    }
    // state_ stays kRegistering, so the next Login or ChangeNickname sends a new name on the same
    // connection. The flag lets LinkClosed explain a timeout by the missing nickname. After login
    // a refusal is an error only, and nick_ is untouched.
    if (state_ == state::kRegistering) {
        nickRefused_ = true;
        Post(event::kConnectionState, EventArgs().Add(std::int32_t(state::kNicknameRefused)));
    }
}

// Stores the user id of people who share a room with us and nobody else, so strangers who write do
// not pile up in userNames_. OnJoin therefore adds the member before it calls this.
void IrcSession::RememberUser(const irc::Prefix& p) {
    if (p.user.empty()) {
        return;
    }
    std::string key = Key(Name(p.nick));
    if (InAnyChannel(key)) {
        userNames_[key] = Text(p.user);
    }
}

bool IrcSession::InAnyChannel(const std::string& key) const {
    for (const auto& [name, ch] : channels_) {
        if (ch->record().FindMember(key) != nullptr) {
            return true;
        }
    }
    return false;
}

// Has to run after the member was removed from the room; before that, InAnyChannel would still
// find the name and the entry would stay.
void IrcSession::ForgetUserIfGone(const std::string& key) {
    if (!InAnyChannel(key)) {
        userNames_.erase(key);
    }
}

// The keys are collected first because clearing the members destroys them. Clearing comes before
// the check, so this room no longer counts and people seen in another one keep their user id.
void IrcSession::ForgetMembers(ChannelObject& ch) {
    std::vector<std::string> keys;
    for (const auto& member : ch.record().members()) {
        keys.push_back(Key(member.nick));
    }
    ch.record().ClearMembers();
    for (const auto& key : keys) {
        ForgetUserIfGone(key);
    }
}

// Called on our own JOIN for a room we join, but only from FinishNames for a room we create, when
// it is known to be new. The value 2 is the counterpart of the 0 that CloseChannel posts.
void IrcSession::OpenChannel(ChannelObject& ch) {
    ch.record().setPhase(Phase::Open);
    Post(event::kChannelState, EventArgs().Add(AsObject(ch)).Add(std::int32_t(2)));
    LogRoom(ch, ChatLog::Joined(nick_));
}

// UserName is left out of the items, not set to an empty text, while the id is unknown.
void IrcSession::PostMember(ChannelObject& ch, const ChannelRecord::Member& member) {
    auto items = automation::MakeRef<ItemCollection>();
    std::string wireNick = WireNickFromIrc(member.nick);
    items->SetText("Nickname", wireNick);
    items->Set("Modes", Variant(member.modes));
    auto known = userNames_.find(Key(member.nick));
    if (known != userNames_.end()) {
        items->SetText("UserName", known->second);
    }
    Post(event::kAddMember,
         EventArgs().Add(AsObject(ch)).Add(wireNick).Add(Ref<automation::Dispatch>(items.get())));
}

// Ends an entered room: out of the map, members and log released, record reset, then state 0
// posted. The name is read before the reset. The Ref keeps the object alive if the map held the
// last reference, and the entry is erased only if it is this very object.
void IrcSession::CloseChannel(ChannelObject& ch) {
    Ref<ChannelObject> keep(&ch);
    auto it = channels_.find(Key(ch.Name()));
    if (it != channels_.end() && it->second.get() == &ch) {
        channels_.erase(it);
    }
    ForgetMembers(ch);
    log_.Close(Key(ch.Name()));
    ch.record().Reset();
    Post(event::kChannelState, EventArgs().Add(AsObject(ch)).Add(std::int32_t(0)));
}

void IrcSession::OnJoin(const irc::Message& m) {
    std::string nick = Name(m.prefix.nick);
    ChannelObject* ch = Channel(Name(m.param(0)));
    if (ch == nullptr) {
        return;
    }
    ChannelRecord& r = ch->record();
    if (IsMe(nick)) {
        // The NAMES reply that follows our own JOIN is the full list, so members from an earlier
        // entry are dropped and namesDone is taken back to let OnNames collect again.
        r.ClearMembers();
        r.namesDone = false;
        // A room being created does not open yet: FinishNames first has to see whether somebody
        // was there.
        if (r.phase() == Phase::Joining) {
            OpenChannel(*ch);
            // The key and limit are not in the join replies, nor, without userhost-in-names,
            // the members' user ids; one WHO gets those for the whole channel.
            Write(Serializer::Mode(WireName(ch->Name()), {}, {}, Rules()));
            if (!HasUserHosts()) {
                // The request is recorded after the line was accepted. If Write raises, listings_
                // does not wait for an answer that cannot come, which would shift the later WHO
                // replies to the wrong request.
                Write(Serializer::Who(WireName(ch->Name()), irc::NameKind::Channel, Rules()));
                listings_.Asked({Listings::WhoRequest::Purpose::Fill,
                                 ch->Name(),
                                 Ref<ChannelObject>(ch),
                                 {},
                                 false});
            }
        }
        return;
    }
    if (r.phase() != Phase::Open && r.phase() != Phase::Creating) {
        return;
    }
    ChannelRecord::Member& member = r.AddMember(Key(nick), nick, kMemberOrdinary);
    RememberUser(m.prefix);
    // While the name list is still coming, the newcomer is only recorded; FinishNames posts the
    // collected members, so posting here too would add the person twice.
    if (r.namesDone && r.phase() == Phase::Open) {
        PostMember(*ch, member);
        LogRoom(*ch, ChatLog::Joined(nick));
    }
}

// Collects one line of the list; a large room sends several. The channel is the third parameter
// and the names the fourth. A list that arrives after namesDone is ignored, since members are then
// kept up to date by JOIN, PART and MODE.
void IrcSession::OnNames(const irc::Message& m) {
    ChannelObject* ch = Channel(Name(m.param(2)));
    if (ch == nullptr || ch->record().namesDone) {
        return;
    }
    ChannelRecord& r = ch->record();
    std::string_view names = m.param(3);
    std::size_t pos = 0;
    // Skips runs of blanks, so a leading or trailing one makes no empty entry: "@Ann  Bob " gives
    // "@Ann" and "Bob". For the last name find returns npos, and min brings that back to the end
    // of the text.
    while ((pos = names.find_first_not_of(' ', pos)) != std::string_view::npos) {
        std::size_t end = std::min(names.find(' ', pos), names.size());
        irc::ServerFeatures::NamesEntry entry =
            features_.ReadNamesEntry(names.substr(pos, end - pos));
        pos = end;
        std::int32_t modes = entry.host ? kMemberHost : kMemberOrdinary;
        std::string nick = Name(entry.nick);
        if (!entry.user.empty()) {
            userNames_[Key(nick)] = Text(entry.user);
        }
        // The modes are assigned as well as passed, so a member recorded earlier by a JOIN as
        // ordinary gets the rank the list shows.
        r.AddMember(Key(nick), nick, modes).modes = modes;
    }
}

void IrcSession::OnEndOfNames(const irc::Message& m) {
    ChannelObject* ch = Channel(Name(m.param(1)));
    if (ch != nullptr && !ch->record().namesDone) {
        FinishNames(*ch);
    }
}

// Runs once per entry, when the name list is complete. It settles whether a created room is really
// new, restores key and limit, opens a created room, and then posts members, end of list, our host
// rank and topic in that order.
void IrcSession::FinishNames(ChannelObject& ch) {
    ChannelRecord& r = ch.record();
    r.namesDone = true;
    const bool created = r.phase() == Phase::Creating;
    // Read and cleared in one step, so the mark covers this entry only and a later Drop judges the
    // room by its phase.
    const bool rejoined = std::exchange(r.rejoining, false);
    const auto& members = r.members();
    // New means that we are the one member and hold host rank. Alone without that rank does not
    // count, since the room then has settings that are not ours.
    const bool fresh =
        members.size() == 1 && IsMe(members.front().nick) && members.front().modes == kMemberHost;
    if (created && !fresh) {
        // Someone was there first: the channel is theirs, not a new one.
        std::string name = ch.Name();
        // The name was copied because CloseChannel resets the record. PART goes out after the
        // close, so its echo finds no room and posts nothing. The object may be gone after
        // CloseChannel, hence the return without touching it.
        PostChannelError(ch, code::kChannelExists, DescribeError(code::kChannelExists, name));
        CloseChannel(ch);
        Write(Serializer::Part(WireName(name), {}, Rules()));
        return;
    }
    // A room made anew, or one entered again that had gone with the server: it gets the key
    // and limit it is meant to have.
    if ((created || rejoined) && fresh) {
        std::string wire = WireName(ch.Name());
        std::string limit = std::to_string(r.pendingLimit);
        std::string key = Wire(r.pendingKey);
        // Sent as one line when both are wanted, the arguments in the order of the letters: key
        // "abc" and limit 20 give "+kl" with "abc" and "20".
        if (!key.empty() && r.pendingLimit > 0) {
            Write(Serializer::Mode(wire, "+kl", {key, limit}, Rules()));
        } else if (!key.empty()) {
            Write(Serializer::Mode(wire, "+k", {key}, Rules()));
        } else if (r.pendingLimit > 0) {
            Write(Serializer::Mode(wire, "+l", {limit}, Rules()));
        }
        // Counted from now, not from the server's echo behind the throttle: a host who
        // changes the room at once then takes off the key it was created with.
        if (!r.pendingKey.empty()) {
            r.setKey(true, r.pendingKey);
        }
        if (r.pendingLimit > 0) {
            r.setLimit(r.pendingLimit);
        }
    }
    if (created) {
        OpenChannel(ch);
    }
    // The user may have left while the list was coming; a room in that phase gets no member
    // events.
    if (r.phase() != Phase::Open) {
        return;
    }
    for (const auto& member : r.members()) {
        PostMember(ch, member);
    }
    Post(event::kListDone, EventArgs().Add(AsObject(ch)).Add(std::int32_t(listdone::kMembers)));
    // A room joined as its operator (it was empty): the control takes its host from a
    // report of our modes, not from the member list. A created room is the control's own.
    if (!created) {
        const ChannelRecord::Member* me = r.FindMember(Key(nick_));
        if (me != nullptr && me->modes == kMemberHost) {
            PostModes(ch, me->nick, kMemberHost, std::string());
        }
    }
    // After the member list: a joined room reads a topic before it as its own to push.
    if (r.topicPending) {
        r.topicPending = false;
        Post(event::kChannelPropertyChanged, EventArgs()
                                                 .Add(AsObject(ch))
                                                 .Add(std::string())
                                                 .Add(std::string("Topic"))
                                                 .Add(Variant())
                                                 .AddByRef(Variant::Text(ch.Topic())));
    }
}

// Our own PART closes the room in whatever phase it is, but a departure is logged only if the room
// had been open. For others, somebody not recorded as a member is ignored, so no removal is posted
// for a person the control was not told about.
void IrcSession::OnPart(const irc::Message& m) {
    std::string nick = Name(m.prefix.nick);
    ChannelObject* ch = Channel(Name(m.param(0)));
    if (ch == nullptr) {
        return;
    }
    ChannelRecord& r = ch->record();
    if (IsMe(nick)) {
        if (r.phase() == Phase::Open || r.phase() == Phase::Leaving) {
            LogRoom(*ch, ChatLog::Left(nick_));
        }
        CloseChannel(*ch);
        return;
    }
    if (r.FindMember(Key(nick)) != nullptr) {
        r.RemoveMember(Key(nick));
        ForgetUserIfGone(Key(nick));
        if (r.phase() == Phase::Open) {
            Post(event::kRemoveMember, EventArgs().Add(AsObject(*ch)).Add(WireNickFromIrc(nick)));
            LogRoom(*ch, ChatLog::Left(nick));
        }
    }
}

void IrcSession::OnKick(const irc::Message& m) {
    ChannelObject* ch = Channel(Name(m.param(0)));
    if (ch == nullptr) {
        return;
    }
    std::string kicked = Name(m.param(1));
    std::string kicker = Name(m.prefix.nick);
    // A kick without a reason reaches us with the kicker's nickname in its place.
    std::string reason =
        m.params.size() > 2 && m.param(2) != m.prefix.nick ? Text(m.param(2)) : std::string();
    if (!IsMe(kicked) && ch->record().FindMember(Key(kicked)) == nullptr) {
        return;  // nobody we know was there
    }
    // The kick is posted before its consequence. For somebody else a removal follows, and for us
    // CloseChannel posts state 0, so the control still has room and member when it learns who did
    // it.
    Post(event::kKickMember, EventArgs()
                                 .Add(AsObject(*ch))
                                 .Add(WireNickFromIrc(kicked))
                                 .Add(WireNickFromIrc(kicker))
                                 .Add(reason));
    if (ch->record().phase() == Phase::Open || ch->record().phase() == Phase::Leaving) {
        LogRoom(*ch, ChatLog::Kicked(kicked, reason));
    }
    if (IsMe(kicked)) {
        CloseChannel(*ch);
        return;
    }
    ch->record().RemoveMember(Key(kicked));
    ForgetUserIfGone(Key(kicked));
    Post(event::kRemoveMember, EventArgs().Add(AsObject(*ch)).Add(WireNickFromIrc(kicked)));
}

// QUIT names no room, so each entered room is searched. The user id is erased once after the loop,
// because nobody who quit can still be a member anywhere.
void IrcSession::OnQuit(const irc::Message& m) {
    std::string nick = Name(m.prefix.nick);
    std::string key = Key(nick);
    for (auto& [name, ch] : channels_) {
        ChannelRecord& r = ch->record();
        if (r.FindMember(key) != nullptr) {
            r.RemoveMember(key);
            if (r.phase() == Phase::Open) {
                Post(event::kRemoveMember,
                     EventArgs().Add(AsObject(*ch)).Add(WireNickFromIrc(nick)));
                LogRoom(*ch, ChatLog::Left(nick));
            }
        }
    }
    userNames_.erase(key);
}

void IrcSession::PostOwnNickname(const std::string& old, const std::string& now) {
    Post(event::kUserPropertyChanged, EventArgs()
                                          .Add(WireNickFromIrc(old))
                                          .Add(std::string())
                                          .Add(std::string("Nickname"))
                                          .Add(Variant())
                                          .AddByRef(Variant::Text(WireNickFromIrc(now))));
}

void IrcSession::OnNick(const irc::Message& m) {
    std::string old = Name(m.prefix.nick);
    std::string now = Name(m.param(0));
    auto known = userNames_.find(Key(old));
    if (known != userNames_.end()) {
        // Copied before the erase, which ends the iterator's life. The user id moves to the new
        // key, so it need not be asked for again under the new nickname.
        std::string ident = known->second;
        userNames_.erase(known);
        userNames_[Key(now)] = ident;
    }
    // The event for the session comes first, then one for each open room below. nick_ changes only
    // here once logged in, that is, when the server confirms the change.
    if (IsMe(old)) {
        nick_ = now;
        PostOwnNickname(old, now);
    }
    // Our own new name too, so that the member lists show it.
    for (auto& [name, ch] : channels_) {
        ChannelRecord& r = ch->record();
        if (r.FindMember(Key(old)) == nullptr) {
            continue;
        }
        r.RenameMember(Key(old), Key(now), now);
        if (r.phase() == Phase::Open) {
            Post(event::kMemberPropertyChanged, EventArgs()
                                                    .Add(AsObject(*ch))
                                                    .Add(WireNickFromIrc(old))
                                                    .Add(std::string())
                                                    .Add(std::string("Nickname"))
                                                    .Add(Variant())
                                                    .AddByRef(Variant::Text(WireNickFromIrc(now))));
            LogRoom(*ch, ChatLog::Renamed(old, now));
        }
    }
}

// Gives the "by" argument of an event. A change made by a server has no nickname, so it is left
// empty.
std::string IrcSession::Setter(const irc::Prefix& p) {
    return p.isServer() ? std::string() : WireNickFromIrc(Name(p.nick));
}

void IrcSession::OnMode(const irc::Message& m) {
    ChannelObject* ch = Channel(Name(m.param(0)));
    if (ch != nullptr) {
        ApplyModes(*ch, m.params, 1, Setter(m.prefix));
    }
}

// Reads a mode string and its arguments and applies them to the record. first is the index of the
// mode string, 1 for MODE and 2 for reply 324: with "#a", "+ok", "Bob", "abc" and first 1, "+ok"
// is walked with the arguments "Bob" and "abc", making Bob host and "abc" the key.
void IrcSession::ApplyModes(ChannelObject& ch, const std::vector<std::string>& params,
                            std::size_t first, std::string_view by) {
    if (first >= params.size()) {
        return;
    }
    std::vector<std::string> args(params.begin() + std::ptrdiff_t(first) + 1, params.end());
    ChannelRecord& r = ch.record();
    using Kind = irc::ServerFeatures::ModeChange::Kind;
    for (const auto& change : features_.Walk(params[first], args)) {
        if (change.kind == Kind::Member) {
            std::string nick = Name(change.arg);
            // Ranks below host are skipped, so taking a lesser rank from a host does not demote
            // them here.
            if (!change.hostRank) {
                continue;
            }
            std::int32_t value = change.adding ? kMemberHost : kMemberOrdinary;
            ChannelRecord::Member* member = r.FindMember(Key(nick));
            if (member == nullptr) {
                continue;  // only members have modes
            }
            member->modes = value;
            // The record changes at once, but before the name list is complete nothing is posted:
            // the member events from FinishNames will carry the new rank.
            if (r.phase() == Phase::Open && r.namesDone) {
                PostModes(ch, nick, value, by);
            }
        } else if (change.kind == Kind::Key) {
            r.setKey(change.adding, change.adding ? Text(change.arg) : std::string());
        } else if (change.kind == Kind::Limit) {
            // -1 stands for no limit. It is stored when the limit is taken off and also when its
            // number cannot be read.
            r.setLimit(change.adding ? ToInt(change.arg).value_or(-1) : -1);
        }
    }
}

// Posts a member's rank by name "Modes". Only gaining host rank leaves a line in the log; losing
// it does not.
void IrcSession::PostModes(ChannelObject& ch, const std::string& nick, std::int32_t modes,
                           std::string_view by) {
    Post(event::kMemberPropertyChanged, EventArgs()
                                            .Add(AsObject(ch))
                                            .Add(WireNickFromIrc(nick))
                                            .Add(std::string(by))
                                            .Add(std::string("Modes"))
                                            .Add(Variant())
                                            .AddByRef(Variant(modes)));
    if (modes == kMemberHost) {
        LogRoom(ch, ChatLog::NewHost(nick));
    }
}

void IrcSession::OnTopicReply(const irc::Message& m) {
    if (ChannelObject* ch = Channel(Name(m.param(1)))) {
        ChannelRecord& r = ch->record();
        std::string topic = Text(irc::WithoutFormatting(m.param(2)));
        // Taken only while the room is being entered, where FinishNames posts it after the
        // members. An empty topic is recorded but leaves nothing to post.
        if (!r.namesDone) {
            r.setTopic(topic);
            r.topicPending = !topic.empty();
        }
    }
}

void IrcSession::OnTopic(const irc::Message& m) {
    ChannelObject* ch = Channel(Name(m.param(0)));
    if (ch == nullptr) {
        return;
    }
    ChannelRecord& r = ch->record();
    // Formatting is removed before the comparison, so setting the same topic again, or changing
    // its colours alone, is not reported as a change.
    std::string topic = Text(irc::WithoutFormatting(m.param(1)));
    if (topic == r.topic()) {
        return;
    }
    r.setTopic(topic);
    // Held back until the members are posted. Unlike the topic reply, an empty topic is held too,
    // because here it means that somebody cleared it.
    if (!r.namesDone) {
        r.topicPending = true;
        return;
    }
    if (r.phase() == Phase::Open) {
        Post(event::kChannelPropertyChanged, EventArgs()
                                                 .Add(AsObject(*ch))
                                                 .Add(Setter(m.prefix))
                                                 .Add(std::string("Topic"))
                                                 .Add(Variant())
                                                 .AddByRef(Variant::Text(topic)));
        LogRoom(*ch, ChatLog::TopicChanged(topic));
    }
}

// Sorts a message by trying the surest signs first: a client query is dropped, a channel target is
// chat, then come the channel tag, the note tag, the room mark in the text and the part marker.
// What matches none of them is a plain private message. The order matters, since a tagged whisper
// usually has the room mark in its text as well.
void IrcSession::OnPrivmsg(const irc::Message& m) {
    std::string sender = Name(m.prefix.nick);
    irc::CtcpReading reading = irc::ReadCtcp(m.param(1));
    if (reading.kind == irc::CtcpReading::Kind::Query) {
        return;  // other client queries are not messages
    }
    const bool action = reading.kind == irc::CtcpReading::Kind::Action;
    std::string plain = irc::WithoutFormatting(reading.text);  // still wire bytes
    std::string body = Text(plain);
    RememberUser(m.prefix);
    if (features_.IsChannel(m.param(0))) {
        ChannelObject* ch = Channel(Name(m.param(0)));
        if (ch != nullptr && ch->record().phase() == Phase::Open) {
            // An action has a kind of its own; a colour it begins with still colours it.
            Post(event::kMessage, EventArgs()
                                      .Add(AsObject(*ch))
                                      .Add(WireNickFromIrc(sender))
                                      .Add(std::int32_t(action ? 4 : 0))
                                      .AddByRef(Variant::Text(body))
                                      .Add(Variant())
                                      .Add(Variant()));
            LogRoom(*ch, action ? ChatLog::Acted(sender, body) : ChatLog::Said(sender, body));
        }
        return;
    }
    // A note or a whisper can be answered as long as it is shown.
    names_.Keep(sender);
    // Private messages have no kind for an action, so it becomes text: Ann's "waves" reads "* Ann
    // waves". Notes, whispers and plain messages below use this body.
    if (action) {
        body = "* " + sender + " " + body;
    }
    auto whisper = [&](ChannelObject& ch, const std::string& text) {
        Post(event::kMessage, EventArgs()
                                  .Add(AsObject(ch))
                                  .Add(WireNickFromIrc(sender))
                                  .Add(std::int32_t(32))
                                  .AddByRef(Variant::Text(text))
                                  .Add(Variant())
                                  .Add(Variant()));
        LogWith(sender, ChatLog::Said(sender, "[" + ch.Name() + "] " + text));
    };
    // "[#channel] text": the room of a whisper, read in the bytes its name came in.
    std::string marked;
    ChannelObject* markedRoom = nullptr;
    std::string_view afterMark;
    // Only the mark is read here; whether it counts is decided below. An action is left out, as
    // its body already starts with the sender. The mark is read from the undecoded text because
    // the channel name in it is in the server's bytes.
    if (auto channel = irc::ReadWhisperMark(plain, &afterMark); channel && !action) {
        markedRoom = Channel(Name(*channel));
        marked = Text(afterMark);
    }
    if (auto context = m.tag(kChannelContextTag)) {
        ChannelObject* ch = Channel(Name(*context));
        // A tag for a room that is not open here is no use, and the message goes on to the next
        // tests instead of getting lost.
        if (ch != nullptr && ch->record().phase() == Phase::Open) {
            // The same room in front of the text is there for ordinary clients.
            whisper(*ch, markedRoom == ch ? marked : body);
            return;
        }
    }
    if (auto note = m.tag(kNoteTag)) {
        std::string_view id;
        // A tag that cannot be read falls through, and the text is still judged by the marker or
        // shown as it is.
        if (auto part = irc::ReadNoteTag(*note, &id)) {
            // A part that was only a blank stands for an empty line.
            notes_.Add(Key(sender), sender, id, *part, m.tag(kNoteContinuesTag).has_value(),
                       body == " " ? "" : body);
            return;
        }
    }
    // Without tags: a marked text from a member of that channel is a whisper there.
    if (markedRoom != nullptr && markedRoom->record().phase() == Phase::Open &&
        markedRoom->record().FindMember(Key(sender)) != nullptr) {
        whisper(*markedRoom, marked);
        return;
    }
    std::string_view rest;
    // Parts without tags carry no note id, so the empty id leaves the sender's key to tell which
    // parts belong together.
    if (auto part = irc::ReadPartMarker(body, &rest)) {
        notes_.Add(Key(sender), sender, "", *part, false, std::string(rest));
        return;
    }
    LogWith(sender, ChatLog::Said(sender, body));
    Post(event::kPrivateMessage, EventArgs()
                                     .Add(WireNickFromIrc(sender))
                                     .Add(std::int32_t(0))
                                     .AddByRef(Variant::Text(body))
                                     .Add(Variant()));
}

void IrcSession::OnInvite(const irc::Message& m) {
    // The first parameter is the person invited. Invitations of others that the server lets us see
    // are not ours to show.
    if (!IsMe(Name(m.param(0)))) {
        return;
    }
    std::string inviter = Name(m.prefix.nick);
    std::string channel = Name(m.param(1));
    names_.Keep(inviter);
    names_.Keep(channel);  // what accepting joins
    RememberUser(m.prefix);
    auto items = automation::MakeRef<ItemCollection>();
    items->SetText("Nickname", WireNickFromIrc(inviter));
    // Read from the message itself, because RememberUser stores nothing for an inviter who shares
    // no room with us.
    if (!m.prefix.user.empty()) {
        items->SetText("UserName", Text(m.prefix.user));
    }
    Post(event::kInvitation, EventArgs().Add(channel).Add(Ref<automation::Dispatch>(items.get())));
}

void IrcSession::OnWho(const irc::Message& m) {
    // 352 me channel user host server nick flags :hops real name
    std::string nick = Name(m.param(5));
    std::string user = Text(m.param(2));
    // Replies are matched to requests by order alone: the current one is the oldest without its
    // end-of-WHO. Each WHO we send must therefore be recorded in listings_, or later replies would
    // be credited to the wrong request.
    Listings::WhoRequest* who = listings_.Current();
    // Kept only for members of our channels and the user whose id was asked for.
    bool asked = who != nullptr && who->purpose == Listings::WhoRequest::Purpose::UserName &&
                 Key(nick) == Key(who->nick);
    if (asked || InAnyChannel(Key(nick))) {
        userNames_[Key(nick)] = user;
    }
    // A Fill request wants nothing beyond the user ids stored above. A superseded listing is read
    // to its end without posting, so its replies do not mix with those of the newer one.
    if (who == nullptr || who->purpose == Listings::WhoRequest::Purpose::Fill || who->superseded) {
        return;
    }
    auto items = automation::MakeRef<ItemCollection>();
    items->Reserve(3);  // Nickname, UserName, Channels
    items->SetText("Nickname", WireNickFromIrc(nick));
    items->SetText("UserName", user);
    if (who->purpose == Listings::WhoRequest::Purpose::UserName) {
        // A server may answer with other users than the one asked about. These are passed over
        // without setting answered, so OnEndOfWho can still report that the nickname was not
        // found.
        if (Key(nick) != Key(who->nick) || !who->channel) {
            return;
        }
        who->answered = true;
        Post(event::kMemberProperty,
             EventArgs().Add(AsObject(*who->channel)).Add(Ref<automation::Dispatch>(items.get())));
        return;
    }
    std::vector<Variant> channels;
    std::vector<std::string> seen;
    // Adds a channel once, compared by its folded name: the channel in the reply is often one of
    // ours as well. The server names just one channel per user, so the rooms we share with the
    // user are added to it.
    auto add = [&](const std::string& name) {
        if (std::find(seen.begin(), seen.end(), Key(name)) == seen.end()) {
            seen.push_back(Key(name));
            channels.push_back(Variant::Text(name));
        }
    };
    if (features_.IsChannel(m.param(1))) {
        add(Name(m.param(1)));
    }
    for (const auto& [key, ch] : channels_) {
        if (ch->record().FindMember(Key(nick)) != nullptr) {
            add(ch->Name());
        }
    }
    items->Set("Channels", Variant(std::move(channels)));
    Post(event::kUserProperty, EventArgs().Add(Ref<automation::Dispatch>(items.get())));
}

// Takes the finished request away, so the next replies belong to the next one, and then completes
// it by its purpose. An end without a request is ignored.
void IrcSession::OnEndOfWho(const irc::Message&) {
    std::optional<Listings::WhoRequest> who = listings_.TakeCurrent();
    if (!who) {
        return;
    }
    using Purpose = Listings::WhoRequest::Purpose;
    if (who->purpose == Purpose::Listing && !who->superseded) {
        Post(event::kListDone,
             EventArgs().Add(Ref<automation::Dispatch>()).Add(std::int32_t(listdone::kUsers)));
    } else if (who->purpose == Purpose::Fill) {
        // Questions for user ids that came while the fill ran were put off. They are answered from
        // what it brought, and a name it did not cover is now asked for by itself.
        for (auto& a : listings_.TakeWaitingFor(*who->channel)) {
            auto known = userNames_.find(Key(a.nick));
            if (known != userNames_.end()) {
                PostUserName(*a.channel, a.nick, known->second);
            } else if (state_ == state::kLoggedIn) {
                AskUserName(*a.channel, a.nick);
            }
        }
    } else if (who->purpose == Purpose::UserName) {
        // OnWho stores the id even for somebody outside our rooms while the question is open; here
        // that entry goes again.
        ForgetUserIfGone(Key(who->nick));  // answered; kept only while a member
    }
    if (who->purpose == Purpose::UserName && !who->answered) {
        PostError(code::kNoSuchNickname,
                  DescribeError(code::kNoSuchNickname, WireNickFromIrc(who->nick)));
    }
}

// Completes a listed room and posts it. The channel object is empty, which tells a listed room
// from one that is entered. A limit of -1 means that none is known or set.
void IrcSession::PostRoom(Listings::PendingRoom& room, std::int32_t modes, std::int32_t limit) {
    room.items->Set("MaxMemberCount", Variant(limit));
    room.items->Set("Modes", Variant(modes));
    Post(event::kChannelProperty, EventArgs()
                                      .Add(Ref<automation::Dispatch>())
                                      .Add(Ref<automation::Dispatch>(room.items.get())));
}

void IrcSession::OnListEntry(const irc::Message& m) {
    // 322 me channel count :topic
    if (!listings_.Listing() || listings_.ListSuperseded()) {
        return;
    }
    Listings::PendingRoom room{automation::MakeRef<ItemCollection>(), Name(m.param(1))};
    // Name, MemberCount, Topic, and MaxMemberCount and Modes when the room is posted.
    room.items->Reserve(5);
    std::string topic = Text(irc::WithoutFormatting(m.param(3)));
    room.items->SetText("Name", room.name);
    room.items->Set("MemberCount", Variant(std::int32_t(ToInt(m.param(2)).value_or(0))));
    // The modes in front of the topic only from a server that puts them there; elsewhere a
    // topic that looks like them is the user's.
    auto bracket = features_.listShowsModes() ? irc::ReadListBracket(topic) : std::nullopt;
    room.items->SetText("Topic", bracket ? std::string(bracket->topic) : topic);
    // A channel we are in is known best from its own MODE reply (hybrid's bracket has no
    // arguments, so no capacity).
    if (ChannelObject* ch = Channel(room.name); ch != nullptr && ch->record().namesDone) {
        const ChannelRecord& r = ch->record();
        PostRoom(room, r.hasKey() ? kChannelPrivate : kChannelPublic, r.limit());
        return;
    }
    if (bracket) {
        std::int32_t modes = kChannelPublic;
        std::int32_t limit = -1;
        using Kind = irc::ServerFeatures::ModeChange::Kind;
        // A key makes the room private. A limit shown without its number leaves -1, since its size
        // is unknown.
        for (const auto& change : features_.Walk(bracket->modes, bracket->args)) {
            if (change.kind == Kind::Key) {
                modes = kChannelPrivate;
            } else if (change.kind == Kind::Limit && !change.arg.empty()) {
                limit = ToInt(change.arg).value_or(-1);
            }
        }
        PostRoom(room, modes, limit);
        return;
    }
    // No modes in the reply: ask for them, and answer when they come.
    if (!listings_.MayAskModes()) {
        PostRoom(room, kChannelUnconfirmed, -1);
        return;
    }
    // Built from the bytes the server sent, which need no way back through the name table.
    irc::OutLine query = Serializer::Mode(m.param(1), {}, {}, Rules());
    if (!query.ok()) {
        PostRoom(room, kChannelUnconfirmed, -1);  // a name we would not send
        return;
    }
    // Behind every line of the user's, however many rooms there are.
    if (link_ != nullptr) {
        link_->SendLater(query);
    }
    // Taken before the call, because room is moved away there.
    std::string key = Key(room.name);
    listings_.ModesAsked(key, std::move(room));
}

// The end of the list is not passed on directly: rooms whose modes are still being asked for have
// to be posted first. PostListEnds runs again whenever such a room is answered or refused, and
// posts the end when none is left to wait for.
void IrcSession::OnListEnd(const irc::Message&) {
    listings_.ListEnded();
    PostListEnds();
}

void IrcSession::PostListEnds() {
    // A loop because more than one end can fall due together, and the control gets one done event
    // for each.
    for (int due = listings_.TakeEndsDue(); due > 0; --due) {
        Post(event::kListDone,
             EventArgs().Add(Ref<automation::Dispatch>()).Add(std::int32_t(listdone::kChannels)));
    }
}

// One reply can serve two purposes: it completes a listed room that waited for its modes and
// refreshes the record of a room we are in. Both parts run, so neither use has to ask for itself.
void IrcSession::OnModeIs(const irc::Message& m) {
    // 324 me channel modes args...
    std::string name = Name(m.param(1));
    if (auto room = listings_.TakeRoom(Key(name))) {
        using Kind = irc::ServerFeatures::ModeChange::Kind;
        std::vector<std::string> args(m.params.begin() + 3, m.params.end());
        bool hasKey = false;
        std::int32_t limit = -1;
        for (const auto& change : features_.Walk(m.param(2), args)) {
            if (change.kind == Kind::Key) {
                hasKey = change.adding;
            } else if (change.kind == Kind::Limit) {
                limit = change.adding ? ToInt(change.arg).value_or(-1) : -1;
            }
        }
        PostRoom(*room, hasKey ? kChannelPrivate : kChannelPublic, limit);
        PostListEnds();
    }
    if (ChannelObject* ch = Channel(name)) {
        // The reply states the modes that are set, not changes. Key and limit are cleared first,
        // otherwise one removed earlier would survive a reply such as "+nt" that does not mention
        // it.
        ch->record().setKey(false, std::string());
        ch->record().setLimit(-1);
        ApplyModes(*ch, m.params, 2, "");
    }
}

// Decides whose question the server refused. While we are entering the room it is the entry, which
// ends in an error and a closed room. Otherwise it may be the MODE question of a listing, and
// failing that it is reported with the server's words.
void IrcSession::OnChannelRefused(const irc::Message& m) {
    namespace err = irc::err;
    std::string name = Name(m.param(1));
    std::string why = Text(m.last());
    ChannelObject* ch = Channel(name);
    Phase phase = ch != nullptr ? ch->record().phase() : Phase::Idle;
    const bool entering = ch != nullptr && (phase == Phase::Creating || phase == Phase::Joining);
    // While we enter the room, a refusal is our entry's even when the listing waits for the
    // room's modes too: the user waits for the entry, and the modes have an answer of their
    // own to come.
    if (!entering) {
        if (auto room = listings_.TakeRoom(Key(name))) {
            // The user did not ask for this room's modes, so the refusal is not shown; the room is
            // listed as unconfirmed and the list can come to its end.
            PostRoom(*room, kChannelUnconfirmed, -1);
            PostListEnds();
            return;
        }
        std::string text = DescribeRefusal(describe::ServerRefusedName(name), why);
        if (ch != nullptr) {
            PostChannelError(*ch, code::kChannelRefused, text);
        } else {
            PostError(code::kServerRefused, text);
        }
        return;
    }
    const std::string& c = m.command;
    std::uint16_t result = code::kChannelRefused;
    std::string text;
    // These four speak of the name or of how many rooms we are in, and the first two of any room;
    // they keep the general refusal.
    if (phase == Phase::Creating && c != err::kBadChanMask && c != err::kBadChanName &&
        c != err::kTooManyChannels && c != err::kNoSuchChannel) {
        // It could not be entered because it is there, with a key, a limit or a ban.
        result = code::kChannelExists;
        text = DescribeError(result, name);
    } else if (c == err::kChannelIsFull && irc::ReadRefusalMode(why).value_or('l') == 'l') {
        // Full, unless the server's words name another mode (ngIRCd's +R comes as 471).
        result = code::kChannelFull;
    } else if (c == err::kBannedFromChan) {
        result = code::kBanned;
    } else if (c == err::kBadChannelKey) {
        result = code::kBadKey;
    }
    if (text.empty()) {
        text = result == code::kChannelRefused ? DescribeRefusal(describe::CannotJoin(name), why)
                                               : DescribeError(result, name);
    }
    PostChannelError(*ch, result, text);
    // The control's room holds this object; state 0 lets it free the room again.
    CloseChannel(*ch);
}

void IrcSession::OnNoSuchNick(const irc::Message& m) {
    std::string nick = Name(m.param(1));
    PostError(code::kNoSuchNickname, DescribeError(code::kNoSuchNickname, WireNickFromIrc(nick)));
}

// The parameters are our name, the nickname, then the channel. The error goes to the room's object
// when we have one by that name, otherwise to the session.
void IrcSession::OnUserOnChannel(const irc::Message& m) {
    std::string nick = Name(m.param(1));
    std::string text = DescribeError(code::kAlreadyInChannel, WireNickFromIrc(nick));
    if (ChannelObject* ch = Channel(Name(m.param(2)))) {
        PostChannelError(*ch, code::kAlreadyInChannel, text);
    } else {
        PostError(code::kAlreadyInChannel, text);
    }
}

void IrcSession::OnOtherError(const irc::Message& m) {
    std::string name = Name(m.param(1));
    std::string why = Text(m.last());
    // Some of these replies may name something that is not a room of ours; then the error belongs
    // to the session as a whole.
    if (ChannelObject* ch = Channel(name)) {
        PostChannelError(*ch, code::kChannelRefused,
                         DescribeRefusal(describe::RefusedOn(name), why));
    } else {
        PostError(code::kServerRefused, DescribeRefusal(describe::Refused(), why));
    }
}

// ---- outgoing ------------------------------------------------------------------------

void IrcSession::SendText(std::string_view wireTarget, irc::NameKind kind, std::string_view cp949,
                          const Serializer::Tags& tags, std::string_view wirePrefix,
                          SentText sent) {
    // The number of text bytes that fit in one relayed line, less the whisper's room mark. The
    // comparison before subtracting keeps the unsigned value from wrapping, and the floor of 4
    // leaves room for one UTF-8 character: 400 with a mark of 10 gives 390, while 12 with the same
    // mark gives 4.
    std::size_t budget = irc::TextBudget("PRIVMSG", wireTarget, OwnPrefixLength());
    budget = budget > wirePrefix.size() + 4 ? budget - wirePrefix.size() : 4;
    std::vector<irc::OutLine> lines;
    for (std::string_view line : irc::SplitLines(cp949)) {
        // CTCP framing is removed from what was typed, so a text cannot turn into a client query
        // or an action by accident; a real action is framed again further down.
        std::string wire = Wire(irc::WithoutCtcp(line));
        // A chat line's colour is the whole line's: each piece carries it, for those who
        // show each piece as a line of its own.
        std::string colour;
        bool action = false;
        if (kind == irc::NameKind::Channel) {
            colour = wire.substr(0, irc::ColourPrefixLength(wire));
            // The colour is cut off before the text is split and put back on each piece. Its bytes
            // are counted in framing, so the pieces still fit the line.
            wire.erase(0, colour.size());
            if (auto acted = irc::ReadMeCommand(wire)) {
                action = true;
                wire = std::string(*acted);
                // "/me /red text": the action's own colour, on every piece as well.
                if (colour.empty()) {
                    colour = wire.substr(0, irc::ColourPrefixLength(wire));
                    wire.erase(0, colour.size());
                }
            }
        }
        const std::size_t framing = colour.size() + (action ? irc::kActionFraming : 0);
        std::size_t room = budget > framing + 4 ? budget - framing : 4;
        std::vector<std::string> pieces = irc::SplitText(wire, room, settings_.encoding);
        if (pieces.empty()) {
            // An empty text still goes.
            pieces.push_back(colour.empty() && !action ? " " : "");
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            std::string said = colour + pieces[i];
            lines.push_back(Serializer::WithTags(
                tags, Serializer::Privmsg(
                          wireTarget, std::string(wirePrefix) + (action ? irc::Action(said) : said),
                          kind, Rules())));
            // Lines are built and checked in full before WriteText sends the first, so a text with
            // one bad line is refused whole and not sent in part.
            if (!lines.back().ok()) {
                Write(lines.back());  // raises
            }
            // The number is filled in by WriteText. The last value marks the first piece of a
            // typed line, which lets ReportUnconfirmed put line breaks back where the user had
            // them and not where the text was split.
            sent.pieces.push_back({0, Text(pieces[i]), i == 0});
        }
    }
    WriteText(lines, std::move(sent));
}

// Sends prepared lines and remembers them until confirmed. sent.pieces must have exactly one entry
// per line, in the same order, because the numbers are assigned by index.
void IrcSession::WriteText(const std::vector<irc::OutLine>& lines, SentText sent) {
    std::size_t bytes = 0;
    for (const auto& line : lines) {
        bytes += line.bytes().size();
    }
    if (link_ == nullptr) {
        return;
    }
    // The whole text is weighed against the limit before its first line goes out, so a text that
    // is too large is refused without sending part of it.
    if (link_->WaitingTextBytes() + bytes > kMaxWaitingText) {
        throw DispatchError::Raised(code::kTooMuchToSend,
                                    describe::TooMuchToSend(kMaxWaitingText / 1024));
    }
    // What the server has confirmed whole is forgotten.
    const std::uint64_t first = link_->FirstUnconfirmed();
    // Texts leave from the front when their last piece lies below the first unconfirmed number, or
    // when nothing is unconfirmed. With first at 8, a text numbered 5 to 7 goes; one numbered 7
    // and 8 stays whole and ends the loop.
    while (!sent_.empty() && (first == 0 || sent_.front().pieces.empty() ||
                              sent_.front().pieces.back().number < first)) {
        sent_.pop_front();
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Numbers rise across texts and connections. The clean-up above and ReportUnconfirmed both
        // depend on later pieces having higher numbers.
        sent.pieces[i].number = nextNumber_++;
        link_->SendText(lines[i], sent.pieces[i].number);
    }
    sent_.push_back(std::move(sent));
}

// Tells the user which texts were not confirmed when the connection went, one error for each. It
// needs the link for the first unconfirmed number, so Drop calls it before releasing the link.
void IrcSession::ReportUnconfirmed() {
    const std::uint64_t first = link_ != nullptr ? link_->FirstUnconfirmed() : 0;
    if (first == 0) {
        return;
    }
    int chats = 0;
    int whispers = 0;
    int notes = 0;
    for (const SentText& sent : sent_) {
        std::string rest;
        bool any = false;
        for (const auto& piece : sent.pieces) {
            if (piece.number < first) {
                continue;
            }
            // Rebuilds the typed text from the unconfirmed pieces. If "Hel" is 6, "lo" is 7 and a
            // new line "there" is 8, and 7 is the first unconfirmed, the result is "lo", a line
            // break and "there". The test of any avoids a break at the very start.
            if (any && piece.newLine) {
                rest += "\r\n";
            }
            rest += piece.text;
            any = true;
        }
        if (!any) {
            continue;
        }
        switch (sent.kind) {
            case SentText::Kind::Chat:
                ++chats;
                PostChannelError(*sent.channel, code::kNotSent, describe::NotSent(rest));
                break;
            case SentText::Kind::Whisper:
                ++whispers;
                PostChannelError(*sent.channel, code::kWhisperNotSent,
                                 describe::WhisperNotSent(sent.recipient, rest));
                break;
            case SentText::Kind::Note:
                // A note is one piece of writing: the part that came would only puzzle.
                ++notes;
                PostError(code::kNoteNotSent,
                          describe::NoteNotSent(IrcNickFromWire(sent.recipient), sent.note));
                break;
        }
    }
    if (chats + whispers + notes > 0) {
        PostError(code::kNotSentCount, describe::NotSentCount(chats, whispers, notes));
    }
}

void IrcSession::ListChannels() {
    RequireConnection();
    Write(Serializer::List());
    listings_.ListAsked();
}

// Takes the mask from the query's "Channels" item, which may be an array, where the first entry
// counts, or a single value. Without an item, or with an empty one, "*" asks for everybody.
void IrcSession::ListUsers(const ItemCollection* query) {
    RequireConnection();
    std::string mask = "*";
    if (query != nullptr) {
        if (const Variant* channels = query->Find("Channels")) {
            const Variant& v = channels->Deref();
            std::optional<std::string> first;
            if (v.type() == automation::VarType::Array && !v.array().empty()) {
                first = automation::TextOf(v.array().front());
            } else {
                first = automation::TextOf(v);
            }
            if (first && !first->empty()) {
                mask = *first;
            }
        }
    }
    Write(Serializer::Who(WireName(mask), mask == "*" ? irc::NameKind::Mask : irc::NameKind::Target,
                          Rules()));
    listings_.Asked({Listings::WhoRequest::Purpose::Listing, mask, {}, {}, false});
}

void IrcSession::ChangeNickname(std::string_view wireNick) {
    // When the state is neither of the two, RequireConnection is called for the failure it raises.
    // Registering is allowed because a refused nickname has to be replaced before the welcome.
    if (state_ != state::kLoggedIn && state_ != state::kRegistering) {
        RequireConnection();
    }
    std::string nick = IrcNickFromWire(wireNick);
    if (nick.empty()) {
        throw DispatchError::Raised(code::kBadNickname, describe::BadNickname(""));
    }
    Write(Serializer::Nick(Wire(nick), Rules()));
    // While registering, the new name counts at once, because the server confirms it only with the
    // welcome. After login nick_ waits for the NICK echo in OnNick, so a refused change leaves it
    // right.
    if (state_ == state::kRegistering) {
        nick_ = nick;
        nickRefused_ = false;
    }
}

void IrcSession::SendNote(std::string_view text, std::string_view recipient) {
    RequireConnection();
    std::string target = WireName(IrcNickFromWire(recipient));
    if (target.empty()) {
        throw DispatchError::Raised(code::kNoSuchNickname,
                                    DescribeError(code::kNoSuchNickname, recipient));
    }
    names_.Keep(IrcNickFromWire(recipient));
    std::size_t budget = irc::TextBudget("PRIVMSG", target, OwnPrefixLength());
    // Leaves room for the part marker in each piece, with the same guard against wrapping and the
    // same floor of 4 as in SendText.
    budget = budget > NoteAssembler::kMarkerRoom + 4 ? budget - NoteAssembler::kMarkerRoom : 4;
    std::vector<irc::OutLine> out;
    SentText sent{SentText::Kind::Note, {}, std::string(recipient), std::string(text), {}};
    // With message tags the parts are numbered in tags, otherwise in the text. Both forms are read
    // back by OnPrivmsg.
    for (auto& part : notes_.Cut(text, budget, settings_.encoding, HasTags())) {
        out.push_back(Serializer::WithTags(
            part.tags, Serializer::Privmsg(target, part.body, irc::NameKind::Nickname, Rules())));
        if (!out.back().ok()) {
            Write(out.back());  // raises
        }
        // The piece only has to exist to receive a number. Its text is not needed, since
        // ReportUnconfirmed shows the whole note from sent.note.
        sent.pieces.push_back({});
    }
    WriteText(out, std::move(sent));
    // Logged after WriteText, so a note refused for its size does not appear as said.
    LogWith(IrcNickFromWire(recipient), ChatLog::Said(nick_, text));
}

void IrcSession::Create(ChannelObject& ch, std::string_view name, std::string_view key,
                        std::int32_t mode, std::int32_t capacity) {
    RequireConnection();
    ChannelRecord& r = ch.record();
    if (r.phase() != Phase::Idle) {
        throw DispatchError::Raised(code::kChannelRefused, describe::ObjectInUse(ch.Name()));
    }
    // A room we are in or that waits to be entered again cannot be created, and this is known
    // without asking the server. Whether others hold the name shows only in FinishNames or in a
    // refusal.
    if (Channel(name) != nullptr || Waiting(name) != nullptr) {
        // The control words this one itself.
        throw DispatchError::Raised(code::kNameExists, DescribeError(code::kChannelExists, name));
    }
    irc::OutLine join = Serializer::Join(WireName(name), {}, Rules());
    if (!join.ok()) {
        throw DispatchError::Raised(code::kChannelRefused, describe::BadChannelName(name));
    }
    // Only the low byte of mode is compared; higher bits do not affect the kind of room. In a room
    // that is not private the key is ignored.
    bool isPrivate = (mode & 0xFF) == kChannelPrivate;
    r.pendingKey = isPrivate ? std::string(key) : std::string();
    // The line is built only to test the key. The real one goes out from FinishNames, when this
    // call has long returned and could no longer tell its caller that the password is unusable.
    if (!r.pendingKey.empty() &&
        !Serializer::Mode(WireName(name), "+k", {Wire(key)}, Rules()).ok()) {
        throw DispatchError::Raised(code::kBadArgument, describe::BadPassword());
    }
    r.pendingLimit = capacity > 0 ? capacity : 0;
    r.setName(std::string(name));
    r.setPhase(Phase::Creating);
    // The map entry and the phase are in place before JOIN is written, so the replies find the
    // room. JOIN carries no key: the room is meant to be new, and gets its key afterwards.
    channels_[Key(name)] = Ref<ChannelObject>(&ch);
    Write(join);
}

// Differs from Create in what it expects: the key is sent along with JOIN, and OnJoin opens the
// room as soon as the server echoes it, whether or not others are there. The checks come before
// the record is changed, so a refused call leaves the object free for another try.
void IrcSession::Join(ChannelObject& ch, std::string_view name, std::string_view key) {
    RequireConnection();
    ChannelRecord& r = ch.record();
    if (r.phase() != Phase::Idle) {
        throw DispatchError::Raised(code::kChannelRefused, describe::ObjectInUse(ch.Name()));
    }
    if (Channel(name) != nullptr || Waiting(name) != nullptr) {
        throw DispatchError::Raised(code::kChannelRefused, describe::AlreadyIn(name));
    }
    irc::OutLine join = Serializer::Join(WireName(name), Wire(key), Rules());
    if (!join.ok()) {
        throw DispatchError::Raised(code::kChannelRefused, describe::BadChannelName(name));
    }
    r.setName(std::string(name));
    r.setPhase(Phase::Joining);
    r.enteredKey = std::string(key);
    channels_[Key(name)] = Ref<ChannelObject>(&ch);
    Write(join);
}

void IrcSession::Leave(ChannelObject& ch) {
    if (ch.record().phase() == Phase::Suspended) {
        // Not on the server now: left here, and not entered again.
        CloseSuspended(ch);
        return;
    }
    if (state_ == state::kLoggedIn && ch.record().phase() == Phase::Leaving) {
        // Asked again before the server answered the first time: that leave is on its way.
        return;
    }
    RequireOpen(ch);
    // The room is not closed yet. It stays in channels_ until the server's PART arrives and OnPart
    // closes it and posts state 0.
    ch.record().setPhase(Phase::Leaving);
    Write(Serializer::Part(WireName(ch.Name()), {}, Rules()));
}

// Type 0 is chat for the room and 32 a whisper to one member, the same values OnPrivmsg posts for
// incoming ones. Another type is refused before anything is sent. The log is written after
// sending, so a text that raised is not recorded.
void IrcSession::Send(ChannelObject& ch, std::int32_t type, std::string_view text,
                      std::string_view recipient) {
    RequireOpen(ch);
    std::string channel = WireName(ch.Name());
    if (type == 0) {
        SendText(channel, irc::NameKind::Channel, text, {}, "",
                 {SentText::Kind::Chat, Ref<ChannelObject>(&ch), {}, {}, {}});
        std::string logged;
        // Reads colour and "/me" line by line as SendText does, but from the typed text, so the
        // log has whole lines and not the pieces they were split into.
        for (std::string_view line : irc::SplitLines(text)) {
            line.remove_prefix(irc::ColourPrefixLength(line));
            auto acted = irc::ReadMeCommand(line);
            logged += (logged.empty() ? "" : "\n") +
                      (acted ? ChatLog::Acted(nick_, *acted) : ChatLog::Said(nick_, line));
        }
        LogRoom(ch, logged);
    } else if (type == 32) {
        std::string target = WireName(IrcNickFromWire(recipient));
        if (target.empty()) {
            throw DispatchError::Raised(code::kNoSuchNickname,
                                        DescribeError(code::kNoSuchNickname, recipient));
        }
        names_.Keep(IrcNickFromWire(recipient));
        // The room goes in front of the text always: a server passes the tag only to clients
        // that asked for message tags, and ordinary clients mostly have not.
        irc::Serializer::Tags tags;
        if (HasTags()) {
            tags.emplace_back(std::string(kChannelContextTag), channel);
        }
        SendText(
            target, irc::NameKind::Nickname, text, tags, irc::WhisperMark(channel),
            {SentText::Kind::Whisper, Ref<ChannelObject>(&ch), std::string(recipient), {}, {}});
        // A whisper is logged with the person it went to, the room in brackets, and not in the
        // room's own log. OnPrivmsg logs incoming whispers the same way, so both sides of the talk
        // stand together.
        LogWith(IrcNickFromWire(recipient),
                ChatLog::Said(nick_, "[" + ch.Name() + "] " + std::string(text)));
    } else {
        throw DispatchError::Raised(code::kBadArgument, describe::UnknownMessageType(type));
    }
}

// Nothing is recorded. If the invitation fails, the server's answer arrives later through
// OnUserOnChannel or OnNoSuchNick.
void IrcSession::Invite(ChannelObject& ch, std::string_view nick) {
    RequireOpen(ch);
    Write(Serializer::Invite(WireName(IrcNickFromWire(nick)), WireName(ch.Name()), Rules()));
}

void IrcSession::PostUserName(ChannelObject& ch, std::string_view nick, const std::string& ident) {
    auto items = automation::MakeRef<ItemCollection>();
    items->SetText("Nickname", WireNickFromIrc(nick));
    items->SetText("UserName", ident);
    Post(event::kMemberProperty,
         EventArgs().Add(AsObject(ch)).Add(Ref<automation::Dispatch>(items.get())));
}

// Answers from what is known, else waits for the WHO that is already filling this room, else asks
// for the one person. Waiting avoids a separate question for each member right after entering a
// large room.
void IrcSession::RequestUserName(ChannelObject& ch, std::string_view wireNick) {
    RequireConnection();
    std::string nick = IrcNickFromWire(wireNick);
    auto known = userNames_.find(Key(nick));
    if (known != userNames_.end()) {
        PostUserName(ch, nick, known->second);
        return;
    }
    if (listings_.FillRunning(ch)) {
        listings_.WaitForFill(Ref<ChannelObject>(&ch), nick);
        return;
    }
    AskUserName(ch, nick);
}

// The nickname is kept in the request because OnWho compares replies with it and OnEndOfWho names
// it when no reply matched.
void IrcSession::AskUserName(ChannelObject& ch, std::string_view nick) {
    Write(Serializer::Who(WireName(nick), irc::NameKind::Nickname, Rules()));
    listings_.Asked({Listings::WhoRequest::Purpose::UserName, std::string(nick),
                     Ref<ChannelObject>(&ch), std::string(nick), false});
}

void IrcSession::SetMemberModes(ChannelObject& ch, std::int32_t modes, std::string_view nick) {
    RequireOpen(ch);
    std::string wire = WireName(IrcNickFromWire(nick));
    // The values are tested as bits, and host wins if both are set. The record is not touched
    // here; it changes when the server reports the mode and OnMode applies it, so a refusal leaves
    // it right.
    if (modes & kMemberHost) {
        Write(Serializer::Mode(WireName(ch.Name()), "+o", {wire}, Rules()));
    } else if (modes & kMemberOrdinary) {
        Write(Serializer::Mode(WireName(ch.Name()), "-o", {wire}, Rules()));
    } else {
        throw DispatchError::Raised(code::kBadArgument, describe::UnknownMemberModes(modes));
    }
}

void IrcSession::Ban(ChannelObject& ch, std::string_view nick) {
    RequireOpen(ch);
    std::string target = WireName(IrcNickFromWire(nick));
    if (target.empty()) {
        throw DispatchError::Raised(code::kNoSuchNickname,
                                    DescribeError(code::kNoSuchNickname, nick));
    }
    Write(Serializer::Ban(WireName(ch.Name()), target, Rules()));
}

void IrcSession::Kick(ChannelObject& ch, std::string_view nick, std::string_view reason) {
    RequireOpen(ch);
    // A reason of several lines goes as one line.
    std::string flat = irc::JoinLines(reason);
    Write(Serializer::Kick(WireName(ch.Name()), WireName(IrcNickFromWire(nick)), Wire(flat),
                           Rules()));
}

void IrcSession::SetTopic(ChannelObject& ch, std::string_view topic) {
    RequireOpen(ch);
    std::string flat = irc::JoinLines(topic);
    Write(Serializer::Topic(WireName(ch.Name()), Wire(flat), Rules()));
}

// A positive number sets the limit. Zero or less removes it, but only if the record has one: with
// a recorded -1 nothing is sent.
void IrcSession::SetLimit(ChannelObject& ch, std::int32_t limit) {
    RequireOpen(ch);
    if (limit > 0) {
        Write(Serializer::Mode(WireName(ch.Name()), "+l", {std::to_string(limit)}, Rules()));
    } else if (ch.record().limit() > 0) {
        Write(Serializer::Mode(WireName(ch.Name()), "-l", {}, Rules()));
    }
}

// An empty key makes the room public, and the key it already has asks for nothing.
void IrcSession::SetKeyword(ChannelObject& ch, std::string_view key) {
    RequireOpen(ch);
    const ChannelRecord& r = ch.record();
    std::string channel = WireName(ch.Name());
    if (key.empty()) {
        SetPublic(ch);
        return;
    }
    if (r.hasKey() && r.key() == key) {
        return;
    }
    if (r.hasKey()) {
        // Old key off and new key on in one line, since a server may refuse to set a key over an
        // existing one. The arguments follow the letters: "-k+k" with "old" and "new".
        Write(Serializer::Mode(channel, "-k+k", {Wire(r.key()), Wire(key)}, Rules()));
    } else {
        Write(Serializer::Mode(channel, "+k", {Wire(key)}, Rules()));
    }
}

void IrcSession::SetPublic(ChannelObject& ch) {
    RequireOpen(ch);
    const ChannelRecord& r = ch.record();
    if (r.hasKey()) {
        // The record can know that a key is set without knowing its text. "*" then stands in for
        // it, so that the mode still has an argument.
        std::string key = r.key().empty() ? std::string("*") : Wire(r.key());
        Write(Serializer::Mode(WireName(ch.Name()), "-k", {key}, Rules()));
        // Taken off once: the empty keyword that follows a change to public asks nothing more.
        ch.record().setKey(false, std::string());
    }
}

// Lets go of a room without posting an event, unlike Leave and CloseChannel. A suspended room just
// stops waiting; an entered one is left on the server too if we are logged in.
void IrcSession::Forget(ChannelObject& ch) {
    if (ch.record().phase() == Phase::Suspended) {
        std::erase_if(suspended_, [&](const auto& waiting) { return waiting.get() == &ch; });
        ch.record().Reset();
        return;
    }
    auto it = channels_.find(Key(ch.Name()));
    // An object that is not the one entered under its name has nothing to take down, and must not
    // remove another object's room.
    if (it == channels_.end() || it->second.get() != &ch) {
        return;
    }
    Ref<ChannelObject> keep(&ch);
    // Out of the map first, so the echo of the PART sent below finds no room and posts nothing.
    // The Ref above keeps the object alive for the remaining steps.
    channels_.erase(it);
    ForgetMembers(ch);
    // The phase is read before the reset and the line written before the log is closed. A room
    // that had not opened gets no line, since no entry was logged for it.
    if (ch.record().phase() == Phase::Open || ch.record().phase() == Phase::Leaving) {
        LogRoom(ch, ChatLog::Left(nick_));
    }
    log_.Close(Key(ch.Name()));
    if (state_ == state::kLoggedIn) {
        Write(Serializer::Part(WireName(ch.Name()), {}, Rules()));
    }
    ch.record().Reset();
}

}  // namespace chatpr
