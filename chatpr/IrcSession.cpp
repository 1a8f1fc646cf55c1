#include "chatpr/IrcSession.h"

#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <functional>

#include "chatpr/Connection.h"
#include "chatpr/ErrorText.h"
#include "chatpr/EventTable.h"
#include "chatpr/NickForm.h"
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

namespace {

// A whisper names its channel in this client tag; a note cut into several messages carries
// its id, part number and part count in the other two.
constexpr std::string_view kChannelContextTag = "+draft/channel-context";
constexpr std::string_view kNoteTag = "+confab/note";
constexpr std::string_view kNoteContinuesTag = "+confab/cont";

// Limits on what others can make us hold.
constexpr std::size_t kMaxPendingNotes = 16;
constexpr int kMaxModeQueries = 50;
constexpr std::size_t kMaxWireNames = 50000;
// A room whose kind could not be learnt: the control shows it as unconfirmed.
constexpr std::int32_t kChannelUnconfirmed = 0;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return out;
}

bool IsChannelName(std::string_view s) {
    return !s.empty() && (s[0] == '#' || s[0] == '&' || s[0] == '+' || s[0] == '!');
}

std::optional<int> ToInt(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
        return std::nullopt;
    }
    return v;
}

// A note's or message's lines; CR LF, LF and CR all end a line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Bold, colour and the other formatting codes of other clients: the control shows plain
// text. The codes are ASCII controls, never part of a CP949 or UTF-8 character.
std::string WithoutFormatting(std::string_view wire) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto hex = [&](char c) { return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    std::string out;
    out.reserve(wire.size());
    for (std::size_t i = 0; i < wire.size(); ++i) {
        char c = wire[i];
        if (c == '\x02' || c == '\x0F' || c == '\x11' || c == '\x16' || c == '\x1D' ||
            c == '\x1E' || c == '\x1F') {
            continue;
        }
        if (c == '\x03' || c == '\x04') {
            auto isColour =
                c == '\x03' ? std::function<bool(char)>(digit) : std::function<bool(char)>(hex);
            std::size_t width = c == '\x03' ? 2 : 6;
            auto skip = [&] {
                std::size_t n = 0;
                while (n < width && i + 1 < wire.size() && isColour(wire[i + 1])) {
                    ++i;
                    ++n;
                }
                return n;
            };
            if (skip() > 0 && i + 2 < wire.size() && wire[i + 1] == ',' && isColour(wire[i + 2])) {
                ++i;
                skip();
            }
            continue;
        }
        out += c;
    }
    return out;
}

// A client query byte in our own user's text would make it a command to other clients.
std::string WithoutCtcp(std::string_view cp949) {
    std::string out(cp949);
    std::erase(out, '\x01');
    return out;
}

// A text that goes out as one line: its lines joined by blanks.
std::string JoinLines(std::string_view text) {
    std::string flat;
    for (std::string_view line : SplitLines(text)) {
        if (!flat.empty()) {
            flat += ' ';
        }
        flat += line;
    }
    return flat;
}

// "[i/n] " in front of a text: the part marker of a note sent to a server without tags.
bool ParsePartMarker(std::string_view text, std::size_t* index, std::size_t* count,
                     std::string_view* rest) {
    if (text.size() < 6 || text[0] != '[') {
        return false;
    }
    std::size_t slash = text.find('/');
    std::size_t close = text.find("] ");
    if (slash == std::string_view::npos || close == std::string_view::npos || slash > close) {
        return false;
    }
    auto i = ToInt(text.substr(1, slash - 1));
    auto n = ToInt(text.substr(slash + 1, close - slash - 1));
    if (!i || !n || *n < 2 || *n > 200 || *i < 1 || *i > *n) {
        return false;
    }
    *index = std::size_t(*i);
    *count = std::size_t(*n);
    *rest = text.substr(close + 2);
    return true;
}

Ref<automation::Dispatch> AsObject(ChannelObject& ch) {
    return Ref<automation::Dispatch>(&ch);
}

}  // namespace

IrcSession::IrcSession(automation::ConnectionPoint& events) : events_(events) {}

IrcSession::~IrcSession() {
    if (connection_ != nullptr) {
        QObject::disconnect(connection_, nullptr, context_.get(), nullptr);
        if (state_ >= state::kRegistering) {
            connection_->quit("Leaving");
        }
        connection_->abort();
    }
    for (auto& [key, ch] : channels_) {
        ch->Reset();
    }
}

// ---- plumbing ------------------------------------------------------------------------

std::string IrcSession::Wire(std::string_view cp949) const {
    return irc::EncodeForWire(cp949, settings_.encoding);
}

std::string IrcSession::Text(std::string_view wire) const {
    return irc::DecodeFromWire(wire, settings_.encoding);
}

std::string IrcSession::Name(std::string_view wire) {
    if (std::all_of(wire.begin(), wire.end(), [](char c) { return (c & 0x80) == 0; })) {
        return std::string(wire);  // ASCII reads the same in both encodings
    }
    std::string text = Text(wire);
    // A name from a peer on the other encoding reads back as other bytes; keep its own.
    if (Wire(text) != wire) {
        if (wireNames_.size() >= kMaxWireNames) {
            wireNames_.clear();
        }
        wireNames_[Key(text)] = std::string(wire);
    }
    return text;
}

std::string IrcSession::WireName(std::string_view cp949) const {
    auto it = wireNames_.find(Key(cp949));
    return it != wireNames_.end() ? it->second : Wire(cp949);
}

std::string IrcSession::Key(std::string_view name) {
    return Lower(name);
}

bool IrcSession::IsMe(std::string_view nick) const {
    return !nick_.empty() && Key(nick) == Key(nick_);
}

ChannelObject* IrcSession::Channel(std::string_view name) const {
    auto it = channels_.find(Key(name));
    return it == channels_.end() ? nullptr : it->second.get();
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

void IrcSession::RequireConnection() const {
    if (state_ != state::kLoggedIn) {
        throw DispatchError::Raised(code::kNotConnected, "Not connected to the server");
    }
}

ChannelObject& IrcSession::RequireOpen(ChannelObject& ch) const {
    RequireConnection();
    if (ch.phase() != ChannelObject::Phase::Open) {
        throw DispatchError::Raised(code::kChannelRefused,
                                    "The channel '" + ch.Name() + "' is not open");
    }
    return ch;
}

void IrcSession::Write(const irc::OutLine& line) {
    if (!line.ok()) {
        throw DispatchError::Raised(
            code::kBadArgument,
            std::string("The request cannot be sent: ") + irc::LineErrorText(line.error()));
    }
    if (connection_ != nullptr) {
        connection_->send(line);
    }
}

bool IrcSession::HasTags() const {
    return connection_ != nullptr && connection_->capabilities().count("message-tags") != 0;
}

bool IrcSession::HasUserHosts() const {
    return connection_ != nullptr && connection_->capabilities().count("userhost-in-names") != 0;
}

// ---- connection ----------------------------------------------------------------------

void IrcSession::Login(std::string_view server, std::string_view wireNick,
                       std::string_view userName) {
    auto address = irc::ParseServerAddress(server);
    if (!address) {
        throw DispatchError::Raised(
            code::kBadArgument, "The server address '" + std::string(server) + "' cannot be used");
    }
    std::string nick = IrcNickFromWire(wireNick);
    irc::OutLine nickLine = Serializer::Nick(Wire(nick));
    if (!nickLine.ok() || nick.empty()) {
        throw DispatchError::Raised(code::kBadNickname,
                                    "The nickname '" + nick + "' cannot be used");
    }
    bool sameServer = address->host == host_ && address->port == port_ && address->tls == tls_;
    if (sameServer && (state_ == state::kConnecting || state_ == state::kRegistering)) {
        // Still registering: the server waits for another nickname.
        nick_ = nick;
        if (state_ == state::kRegistering) {
            Write(nickLine);
        } else if (connection_ != nullptr) {
            connection_->setRegistrationNickname(nick);
        }
        return;
    }
    if (state_ != state::kDisconnected) {
        Disconnect();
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
    context_ = std::make_unique<QObject>();
    QObject* ctx = context_.get();
    connection_ = new Connection(ctx);
    noteTimer_ = new QTimer(ctx);
    serverError_.clear();

    QObject::connect(noteTimer_, &QTimer::timeout, ctx, [this] { FlushStaleNotes(false); });
    QObject::connect(connection_, &Connection::stateChanged, ctx, [this](Connection::State s) {
        if (s == Connection::State::Registering) {
            OnRegistering();
        }
    });
    QObject::connect(connection_, &Connection::registered, ctx, [this] { OnRegistered(); });
    QObject::connect(connection_, &Connection::messageReceived, ctx, [this](const irc::Message& m) {
        try {
            Handle(m);
        } catch (const DispatchError&) {
            // A reply we could not act on (an unsendable answer) changes nothing.
        }
    });
    QObject::connect(connection_, &Connection::closed, ctx,
                     [this](Connection::CloseReason, const QString& detail) {
                         OnClosed(text::Utf8ToCp949(detail.toStdString()));
                     });

    ConnectionSettings s;
    s.server = server_;
    s.nickname = nick_;
    s.userName = userName_;
    // A user name that cannot go in the real-name field leaves it to a neutral one.
    bool realNameFits =
        !userName_.empty() && Serializer::User(irc::MakeIdent(userName_), Wire(userName_)).ok();
    s.realName = realNameFits ? userName_ : std::string("Confab");
    s.encoding = settings_.encoding;
    s.capabilities = {"message-tags", "userhost-in-names"};
    s.throttle = settings_.throttle;
    // Silence for one interval brings a PING, a second one without an answer ends it; a server
    // that never welcomes us is given as long.
    s.pingAfterSilence = settings_.pingInterval;
    s.pingTimeout = settings_.pingInterval;
    s.registrationTimeout = 2 * settings_.pingInterval;
    if (!settings_.tlsCaFile.empty()) {
        s.caCertificates = QSslCertificate::fromPath(QString::fromStdString(settings_.tlsCaFile));
    }
    s.verifyPeer = settings_.tlsVerifyPeer;

    state_ = state::kConnecting;
    Post(event::kConnectionState, EventArgs().Add(std::int32_t(state_)));
    if (!connection_->open(s)) {
        PostError(code::kServerRefused, "Cannot connect to the server " + host_);
        Drop(true);
    }
}

void IrcSession::OnRegistering() {
    state_ = state::kRegistering;
    Post(event::kConnectionState, EventArgs().Add(std::int32_t(state_)));
}

void IrcSession::OnRegistered() {
    nick_ = Name(connection_->nickname());
    state_ = state::kLoggedIn;
    Post(event::kConnectionState, EventArgs().Add(std::int32_t(state_)));
}

void IrcSession::OnClosed(const std::string& whyCp949) {
    if (state_ == state::kDisconnected || connection_ == nullptr) {
        return;
    }
    if (!serverError_.empty()) {
        // The server said why it closed (a kill, a ban): the user should hear it.
        PostError(code::kServerRefused,
                  DescribeRefusal("The server " + host_ + " closed the connection", serverError_));
    } else if (state_ < state::kLoggedIn) {
        PostError(code::kServerRefused,
                  DescribeRefusal("Cannot connect to the server " + host_, whyCp949));
    }
    Drop(true);
}

void IrcSession::Disconnect() {
    if (state_ == state::kDisconnected) {
        return;
    }
    if (connection_ != nullptr && state_ >= state::kRegistering) {
        connection_->quit("Leaving");  // goes out before Drop cuts the connection
    }
    Drop(true);
}

void IrcSession::Drop(bool post) {
    if (connection_ != nullptr) {
        QObject::disconnect(connection_, nullptr, context_.get(), nullptr);
        noteTimer_->stop();
        connection_->abort();
        // The connection may be the sender of the signal running now.
        context_.release()->deleteLater();
        connection_ = nullptr;
        noteTimer_ = nullptr;
    }
    FlushStaleNotes(true);
    auto open = std::move(channels_);
    channels_.clear();
    for (auto& [key, ch] : open) {
        ch->Reset();
        if (post) {
            Post(event::kChannelState, EventArgs().Add(AsObject(*ch)).Add(std::int32_t(0)));
        }
    }
    whos_.clear();
    userNamesAsked_.clear();
    roomsWaiting_.clear();
    listsAsked_ = 0;
    endsOwed_ = 0;
    int was = state_;
    state_ = state::kDisconnected;
    if (post && was != state::kDisconnected) {
        Post(event::kConnectionState, EventArgs().Add(std::int32_t(state_)));
    }
}

// ---- incoming ------------------------------------------------------------------------

void IrcSession::Handle(const irc::Message& m) {
    const std::string& c = m.command;
    // PING, CAP and the welcome are the connection's.
    if (c == "ERROR") {
        serverError_ = Text(m.param(0));
    } else if (c == "005") {
        OnSupport(m);
    } else if (c == "431" || c == "432" || c == "433" || c == "436") {
        OnNickRefused(m);
    } else if (state_ != state::kLoggedIn) {
        return;
    } else if (c == "JOIN") {
        OnJoin(m);
    } else if (c == "PART") {
        OnPart(m);
    } else if (c == "KICK") {
        OnKick(m);
    } else if (c == "QUIT") {
        OnQuit(m);
    } else if (c == "NICK") {
        OnNick(m);
    } else if (c == "MODE") {
        OnMode(m);
    } else if (c == "TOPIC") {
        OnTopic(m);
    } else if (c == "PRIVMSG") {
        OnPrivmsg(m);
    } else if (c == "INVITE") {
        OnInvite(m);
    } else if (c == "332") {
        if (ChannelObject* ch = Channel(Name(m.param(1)))) {
            std::string topic = Text(WithoutFormatting(m.param(2)));
            if (!ch->namesDone) {
                ch->setTopic(topic);
                ch->topicPending = !topic.empty();
            }
        }
    } else if (c == "353") {
        OnNames(m);
    } else if (c == "366") {
        OnEndOfNames(m);
    } else if (c == "352") {
        OnWho(m);
    } else if (c == "315") {
        OnEndOfWho(m);
    } else if (c == "322") {
        OnListEntry(m);
    } else if (c == "323") {
        OnListEnd();
    } else if (c == "324") {
        OnModeIs(m);
    } else if (c == "403" || c == "405" || c == "471" || c == "473" || c == "474" || c == "475" ||
               c == "476" || c == "477" || c == "479" || c == "489") {
        OnChannelRefused(m);
    } else if (c == "401") {
        OnNoSuchNick(m);
    } else if (c == "443") {
        OnUserOnChannel(m);
    } else if (c == "404" || c == "441" || c == "442" || c == "467" || c == "482") {
        OnOtherError(m);
    }
}

void IrcSession::OnSupport(const irc::Message& m) {
    for (std::size_t i = 1; i + 1 < m.params.size(); ++i) {
        std::string_view p = m.params[i];
        if (p.starts_with("PREFIX=(")) {
            std::string_view v = p.substr(8);
            std::size_t close = v.find(')');
            if (close != std::string_view::npos) {
                prefixModes_ = std::string(v.substr(0, close));
                prefixChars_ = std::string(v.substr(close + 1));
            }
        } else if (p.starts_with("CHANMODES=")) {
            std::string_view v = p.substr(10);
            std::vector<std::string> groups;
            std::size_t start = 0;
            for (std::size_t j = 0; j <= v.size(); ++j) {
                if (j == v.size() || v[j] == ',') {
                    groups.emplace_back(v.substr(start, j - start));
                    start = j + 1;
                }
            }
            if (groups.size() >= 3) {
                paramModesAlways_ = groups[0] + groups[1];
                paramModesSet_ = groups[2];
            }
        }
    }
}

void IrcSession::OnNickRefused(const irc::Message& m) {
    std::string nick = Name(m.param(1));
    const std::string& c = m.command;
    if (c == "433" || c == "436") {
        PostError(code::kNicknameInUse, DescribeError(code::kNicknameInUse, WireNickFromIrc(nick)));
    } else {
        PostError(code::kBadNickname, DescribeRefusal("The nickname '" + nick + "' cannot be used",
                                                      Text(m.params.back())));
    }
    if (state_ == state::kRegistering) {
        Post(event::kConnectionState, EventArgs().Add(std::int32_t(state::kNicknameRefused)));
    }
}

void IrcSession::RememberUser(const irc::Prefix& p) {
    if (!p.user.empty()) {
        userNames_[Key(Text(p.nick))] = Text(p.user);
    }
}

std::int32_t IrcSession::PrefixModes(std::string_view token, std::string* nick) const {
    std::size_t opRank = prefixChars_.find('@');
    bool host = false;
    std::size_t i = 0;
    while (i < token.size() && prefixChars_.find(token[i]) != std::string::npos) {
        std::size_t rank = prefixChars_.find(token[i]);
        if (opRank != std::string::npos && rank <= opRank) {
            host = true;
        }
        ++i;
    }
    std::string_view rest = token.substr(i);
    std::size_t bang = rest.find('!');
    *nick = std::string(rest.substr(0, bang));
    return host ? kMemberHost : kMemberOrdinary;
}

bool IrcSession::TakesParam(char mode, bool adding) const {
    if (prefixModes_.find(mode) != std::string::npos ||
        paramModesAlways_.find(mode) != std::string::npos) {
        return true;
    }
    return adding && paramModesSet_.find(mode) != std::string::npos;
}

void IrcSession::OpenChannel(ChannelObject& ch) {
    ch.setPhase(ChannelObject::Phase::Open);
    Post(event::kChannelState, EventArgs().Add(AsObject(ch)).Add(std::int32_t(2)));
}

void IrcSession::PostMember(ChannelObject& ch, const ChannelObject::Member& member) {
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

void IrcSession::CloseChannel(ChannelObject& ch) {
    Ref<ChannelObject> keep(&ch);
    auto it = channels_.find(Key(ch.Name()));
    if (it != channels_.end() && it->second.get() == &ch) {
        channels_.erase(it);
    }
    ch.Reset();
    Post(event::kChannelState, EventArgs().Add(AsObject(ch)).Add(std::int32_t(0)));
}

void IrcSession::OnJoin(const irc::Message& m) {
    std::string nick = Name(m.prefix.nick);
    ChannelObject* ch = Channel(Name(m.param(0)));
    RememberUser(m.prefix);
    if (ch == nullptr) {
        return;
    }
    if (IsMe(nick)) {
        ch->members().clear();
        ch->namesDone = false;
        if (ch->phase() == ChannelObject::Phase::Joining) {
            OpenChannel(*ch);
            // The key and limit are not in the join replies, nor, without userhost-in-names,
            // the members' user ids; one WHO gets those for the whole channel.
            Write(Serializer::Mode(WireName(ch->Name())));
            if (!HasUserHosts()) {
                Write(Serializer::Who(WireName(ch->Name())));
                whos_.push_back(
                    {WhoRequest::Purpose::Fill, ch->Name(), Ref<ChannelObject>(ch), {}, false});
            }
        }
        return;
    }
    if (ch->phase() != ChannelObject::Phase::Open &&
        ch->phase() != ChannelObject::Phase::Creating) {
        return;
    }
    if (ch->FindMember(nick) == nullptr) {
        ch->members().push_back({nick, kMemberOrdinary});
    }
    if (ch->namesDone && ch->phase() == ChannelObject::Phase::Open) {
        PostMember(*ch, *ch->FindMember(nick));
    }
}

void IrcSession::OnNames(const irc::Message& m) {
    ChannelObject* ch = Channel(Name(m.param(2)));
    if (ch == nullptr || ch->namesDone) {
        return;
    }
    std::string_view names = m.param(3);
    std::size_t pos = 0;
    while ((pos = names.find_first_not_of(' ', pos)) != std::string_view::npos) {
        std::size_t end = std::min(names.find(' ', pos), names.size());
        std::string_view token = names.substr(pos, end - pos);
        pos = end;
        std::string wireNick;
        std::int32_t modes = PrefixModes(token, &wireNick);
        std::string nick = Name(wireNick);
        std::size_t bang = token.find('!');
        std::size_t at = token.find('@', bang == std::string_view::npos ? 0 : bang);
        if (bang != std::string_view::npos && at != std::string_view::npos) {
            userNames_[Key(nick)] = Text(token.substr(bang + 1, at - bang - 1));
        }
        if (ChannelObject::Member* known = ch->FindMember(nick)) {
            known->modes = modes;
        } else {
            ch->members().push_back({nick, modes});
        }
    }
}

void IrcSession::OnEndOfNames(const irc::Message& m) {
    ChannelObject* ch = Channel(Name(m.param(1)));
    if (ch != nullptr && !ch->namesDone) {
        FinishNames(*ch);
    }
}

void IrcSession::FinishNames(ChannelObject& ch) {
    ch.namesDone = true;
    if (ch.phase() == ChannelObject::Phase::Creating) {
        const auto& members = ch.members();
        bool fresh =
            members.size() == 1 && IsMe(members[0].nick) && members[0].modes == kMemberHost;
        if (!fresh) {
            // Someone was there first: the channel is theirs, not a new one.
            std::string name = ch.Name();
            PostChannelError(ch, code::kChannelExists, DescribeError(code::kChannelExists, name));
            CloseChannel(ch);
            Write(Serializer::Part(WireName(name)));
            return;
        }
        std::string wire = WireName(ch.Name());
        std::string limit = std::to_string(ch.pendingLimit);
        std::string key = Wire(ch.pendingKey);
        if (!key.empty() && ch.pendingLimit > 0) {
            Write(Serializer::Mode(wire, "+kl", {key, limit}));
        } else if (!key.empty()) {
            Write(Serializer::Mode(wire, "+k", {key}));
        } else if (ch.pendingLimit > 0) {
            Write(Serializer::Mode(wire, "+l", {limit}));
        }
        OpenChannel(ch);
    }
    if (ch.phase() != ChannelObject::Phase::Open) {
        return;
    }
    for (const auto& member : ch.members()) {
        PostMember(ch, member);
    }
    Post(event::kListDone, EventArgs().Add(AsObject(ch)).Add(std::int32_t(listdone::kMembers)));
    // After the member list: a joined room reads a topic before it as its own to push.
    if (ch.topicPending) {
        ch.topicPending = false;
        Post(event::kChannelPropertyChanged, EventArgs()
                                                 .Add(AsObject(ch))
                                                 .Add(std::string())
                                                 .Add(std::string("Topic"))
                                                 .Add(Variant())
                                                 .AddByRef(Variant::Text(ch.Topic())));
    }
}

void IrcSession::OnPart(const irc::Message& m) {
    std::string nick = Name(m.prefix.nick);
    ChannelObject* ch = Channel(Name(m.param(0)));
    if (ch == nullptr) {
        return;
    }
    if (IsMe(nick)) {
        CloseChannel(*ch);
        return;
    }
    if (ch->FindMember(nick) != nullptr) {
        ch->RemoveMember(nick);
        if (ch->phase() == ChannelObject::Phase::Open) {
            Post(event::kRemoveMember, EventArgs().Add(AsObject(*ch)).Add(WireNickFromIrc(nick)));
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
    std::string reason = m.params.size() > 2 ? Text(m.param(2)) : std::string();
    Post(event::kKickMember, EventArgs()
                                 .Add(AsObject(*ch))
                                 .Add(WireNickFromIrc(kicked))
                                 .Add(WireNickFromIrc(kicker))
                                 .Add(reason));
    if (IsMe(kicked)) {
        CloseChannel(*ch);
        return;
    }
    ch->RemoveMember(kicked);
    Post(event::kRemoveMember, EventArgs().Add(AsObject(*ch)).Add(WireNickFromIrc(kicked)));
}

void IrcSession::OnQuit(const irc::Message& m) {
    std::string nick = Name(m.prefix.nick);
    for (auto& [key, ch] : channels_) {
        if (ch->FindMember(nick) != nullptr) {
            ch->RemoveMember(nick);
            if (ch->phase() == ChannelObject::Phase::Open) {
                Post(event::kRemoveMember,
                     EventArgs().Add(AsObject(*ch)).Add(WireNickFromIrc(nick)));
            }
        }
    }
    userNames_.erase(Key(nick));
}

void IrcSession::OnNick(const irc::Message& m) {
    std::string old = Name(m.prefix.nick);
    std::string now = Name(m.param(0));
    auto known = userNames_.find(Key(old));
    if (known != userNames_.end()) {
        std::string ident = known->second;
        userNames_.erase(known);
        userNames_[Key(now)] = ident;
    }
    if (IsMe(old)) {
        nick_ = now;
        Post(event::kUserPropertyChanged, EventArgs()
                                              .Add(WireNickFromIrc(old))
                                              .Add(std::string())
                                              .Add(std::string("Nickname"))
                                              .Add(Variant())
                                              .AddByRef(Variant::Text(WireNickFromIrc(now))));
    }
    // Our own new name too, so that the member lists show it.
    for (auto& [key, ch] : channels_) {
        if (ChannelObject::Member* member = ch->FindMember(old)) {
            member->nick = now;
            if (ch->phase() == ChannelObject::Phase::Open) {
                Post(event::kMemberPropertyChanged,
                     EventArgs()
                         .Add(AsObject(*ch))
                         .Add(WireNickFromIrc(old))
                         .Add(std::string())
                         .Add(std::string("Nickname"))
                         .Add(Variant())
                         .AddByRef(Variant::Text(WireNickFromIrc(now))));
            }
        }
    }
}

void IrcSession::OnMode(const irc::Message& m) {
    ChannelObject* ch = Channel(Name(m.param(0)));
    if (ch != nullptr) {
        OnChannelModes(*ch, m.params, 1, WireNickFromIrc(Name(m.prefix.nick)));
    }
}

void IrcSession::OnChannelModes(ChannelObject& ch, const std::vector<std::string>& params,
                                std::size_t first, std::string_view by) {
    if (first >= params.size()) {
        return;
    }
    const std::string& modes = params[first];
    std::size_t arg = first + 1;
    bool adding = true;
    auto nextArg = [&]() -> std::string {
        return arg < params.size() ? params[arg++] : std::string();
    };
    for (char mode : modes) {
        if (mode == '+' || mode == '-') {
            adding = mode == '+';
            continue;
        }
        if (prefixModes_.find(mode) != std::string::npos) {
            std::string nick = Name(nextArg());
            std::size_t rank = prefixModes_.find(mode);
            std::size_t opRank = prefixModes_.find('o');
            if (opRank == std::string::npos || rank > opRank) {
                continue;
            }
            std::int32_t value = adding ? kMemberHost : kMemberOrdinary;
            ChannelObject::Member* member = ch.FindMember(nick);
            if (member != nullptr) {
                member->modes = value;
            }
            if (ch.phase() == ChannelObject::Phase::Open && ch.namesDone) {
                Post(event::kMemberPropertyChanged, EventArgs()
                                                        .Add(AsObject(ch))
                                                        .Add(WireNickFromIrc(nick))
                                                        .Add(std::string(by))
                                                        .Add(std::string("Modes"))
                                                        .Add(Variant())
                                                        .AddByRef(Variant(value)));
            }
        } else if (mode == 'k') {
            std::string key = Text(nextArg());
            ch.setKey(adding, adding ? key : std::string());
        } else if (mode == 'l') {
            if (adding) {
                ch.setLimit(ToInt(nextArg()).value_or(-1));
            } else {
                ch.setLimit(-1);
            }
        } else if (TakesParam(mode, adding)) {
            nextArg();
        }
    }
}

void IrcSession::OnTopic(const irc::Message& m) {
    ChannelObject* ch = Channel(Name(m.param(0)));
    if (ch == nullptr) {
        return;
    }
    std::string topic = Text(WithoutFormatting(m.param(1)));
    if (topic == ch->Topic()) {
        return;
    }
    ch->setTopic(topic);
    if (!ch->namesDone) {
        ch->topicPending = true;
        return;
    }
    if (ch->phase() == ChannelObject::Phase::Open) {
        Post(event::kChannelPropertyChanged, EventArgs()
                                                 .Add(AsObject(*ch))
                                                 .Add(WireNickFromIrc(Name(m.prefix.nick)))
                                                 .Add(std::string("Topic"))
                                                 .Add(Variant())
                                                 .AddByRef(Variant::Text(topic)));
    }
}

void IrcSession::OnPrivmsg(const irc::Message& m) {
    std::string sender = Name(m.prefix.nick);
    std::string_view raw = m.param(1);
    std::string body;
    if (!raw.empty() && raw[0] == '\x01') {
        std::string_view ctcp = raw.substr(1);
        if (!ctcp.empty() && ctcp.back() == '\x01') {
            ctcp.remove_suffix(1);
        }
        if (!ctcp.starts_with("ACTION ")) {
            return;  // other client queries are not messages
        }
        body = "* " + Text(WithoutFormatting(ctcp.substr(7)));
    } else {
        body = Text(WithoutFormatting(raw));
    }
    RememberUser(m.prefix);
    if (IsChannelName(m.param(0))) {
        ChannelObject* ch = Channel(Name(m.param(0)));
        if (ch != nullptr && ch->phase() == ChannelObject::Phase::Open) {
            Post(event::kMessage, EventArgs()
                                      .Add(AsObject(*ch))
                                      .Add(WireNickFromIrc(sender))
                                      .Add(std::int32_t(0))
                                      .AddByRef(Variant::Text(body))
                                      .Add(Variant())
                                      .Add(Variant()));
        }
        return;
    }
    auto whisper = [&](ChannelObject& ch, const std::string& text) {
        Post(event::kMessage, EventArgs()
                                  .Add(AsObject(ch))
                                  .Add(WireNickFromIrc(sender))
                                  .Add(std::int32_t(32))
                                  .AddByRef(Variant::Text(text))
                                  .Add(Variant())
                                  .Add(Variant()));
    };
    if (auto context = m.tag(kChannelContextTag)) {
        ChannelObject* ch = Channel(Name(*context));
        if (ch != nullptr && ch->phase() == ChannelObject::Phase::Open) {
            whisper(*ch, body);
            return;
        }
    }
    if (auto note = m.tag(kNoteTag)) {
        // id/index/count
        std::string_view v = *note;
        std::size_t a = v.find('/');
        std::size_t b = a == std::string_view::npos ? a : v.find('/', a + 1);
        if (b != std::string_view::npos) {
            auto index = ToInt(v.substr(a + 1, b - a - 1));
            auto count = ToInt(v.substr(b + 1));
            if (index && count && *count >= 1 && *count <= 200 && *index >= 1 && *index <= *count) {
                // A part that was only a blank stands for an empty line.
                AddNotePart(sender, v.substr(0, a), std::size_t(*index), std::size_t(*count),
                            m.tag(kNoteContinuesTag).has_value(), body == " " ? "" : body);
                return;
            }
        }
    }
    // Without tags: "[#channel] text" from a member of that channel is a whisper there.
    if (body.size() > 3 && body[0] == '[') {
        std::size_t close = body.find("] ");
        if (close != std::string::npos) {
            ChannelObject* ch = Channel(body.substr(1, close - 1));
            if (ch != nullptr && ch->phase() == ChannelObject::Phase::Open &&
                ch->FindMember(sender) != nullptr) {
                whisper(*ch, body.substr(close + 2));
                return;
            }
        }
    }
    std::size_t index = 0, count = 0;
    std::string_view rest;
    if (ParsePartMarker(body, &index, &count, &rest)) {
        AddNotePart(sender, "", index, count, false, std::string(rest));
        return;
    }
    Post(event::kPrivateMessage, EventArgs()
                                     .Add(WireNickFromIrc(sender))
                                     .Add(std::int32_t(0))
                                     .AddByRef(Variant::Text(body))
                                     .Add(Variant()));
}

void IrcSession::AddNotePart(std::string_view sender, std::string_view id, std::size_t index,
                             std::size_t count, bool continues, std::string text) {
    std::string key = Key(sender) + "\n" + std::string(id);
    auto it = notes_.find(key);
    // A part we hold already, or another count: that sender has begun a new note.
    if (it != notes_.end() && (it->second.expected != count || it->second.have[index - 1])) {
        DeliverNote(key);
        it = notes_.end();
    }
    if (it == notes_.end()) {
        // Parts from others are held only so far: the oldest note goes out as it stands.
        while (notes_.size() >= kMaxPendingNotes) {
            auto oldest = std::min_element(
                notes_.begin(), notes_.end(),
                [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
            DeliverNote(oldest->first);
        }
        NoteParts parts;
        parts.expected = count;
        parts.pieces.resize(count);
        parts.continues.resize(count, false);
        parts.have.resize(count, false);
        parts.sender = std::string(sender);
        it = notes_.emplace(key, std::move(parts)).first;
    }
    NoteParts& parts = it->second;
    if (!parts.have[index - 1]) {
        parts.have[index - 1] = true;
        ++parts.got;
    }
    parts.pieces[index - 1] = std::move(text);
    parts.continues[index - 1] = continues;
    parts.last = std::chrono::steady_clock::now();
    if (parts.got >= parts.expected) {
        DeliverNote(key);
    } else if (noteTimer_ != nullptr && !noteTimer_->isActive()) {
        noteTimer_->start(int(std::max<long long>(50, settings_.noteAssembly.count() / 4)));
    }
}

void IrcSession::DeliverNote(const std::string& key) {
    auto it = notes_.find(key);
    if (it == notes_.end()) {
        return;
    }
    NoteParts parts = std::move(it->second);
    notes_.erase(it);
    std::string text;
    for (std::size_t i = 0; i < parts.pieces.size(); ++i) {
        if (i > 0 && !parts.continues[i]) {
            text += "\r\n";
        }
        text += parts.pieces[i];
    }
    Post(event::kPrivateMessage, EventArgs()
                                     .Add(WireNickFromIrc(parts.sender))
                                     .Add(std::int32_t(0))
                                     .AddByRef(Variant::Text(text))
                                     .Add(Variant()));
}

void IrcSession::FlushStaleNotes(bool all) {
    auto now = std::chrono::steady_clock::now();
    std::vector<std::string> stale;
    for (const auto& [key, parts] : notes_) {
        if (all || now - parts.last >= settings_.noteAssembly) {
            stale.push_back(key);
        }
    }
    for (const auto& key : stale) {
        DeliverNote(key);
    }
    if (notes_.empty() && noteTimer_ != nullptr) {
        noteTimer_->stop();
    }
}

void IrcSession::OnInvite(const irc::Message& m) {
    if (!IsMe(Name(m.param(0)))) {
        return;
    }
    std::string inviter = Name(m.prefix.nick);
    RememberUser(m.prefix);
    auto items = automation::MakeRef<ItemCollection>();
    items->SetText("Nickname", WireNickFromIrc(inviter));
    if (!m.prefix.user.empty()) {
        items->SetText("UserName", Text(m.prefix.user));
    }
    Post(event::kInvitation,
         EventArgs().Add(Name(m.param(1))).Add(Ref<automation::Dispatch>(items.get())));
}

void IrcSession::OnWho(const irc::Message& m) {
    std::string nick = Name(m.param(5));
    std::string user = Text(m.param(2));
    userNames_[Key(nick)] = user;
    if (whos_.empty()) {
        return;
    }
    WhoRequest& who = whos_.front();
    if (who.purpose == WhoRequest::Purpose::Fill) {
        return;
    }
    auto items = automation::MakeRef<ItemCollection>();
    items->SetText("Nickname", WireNickFromIrc(nick));
    items->SetText("UserName", user);
    if (who.purpose == WhoRequest::Purpose::UserName) {
        if (Key(nick) != Key(who.nick) || !who.channel) {
            return;
        }
        who.answered = true;
        Post(event::kMemberProperty,
             EventArgs().Add(AsObject(*who.channel)).Add(Ref<automation::Dispatch>(items.get())));
        return;
    }
    std::vector<Variant> channels;
    std::vector<std::string> seen;
    auto add = [&](const std::string& name) {
        if (std::find(seen.begin(), seen.end(), Key(name)) == seen.end()) {
            seen.push_back(Key(name));
            channels.push_back(Variant::Text(name));
        }
    };
    if (IsChannelName(m.param(1))) {
        add(Name(m.param(1)));
    }
    for (const auto& [key, ch] : channels_) {
        if (ch->FindMember(nick) != nullptr) {
            add(ch->Name());
        }
    }
    items->Set("Channels", Variant(std::move(channels)));
    Post(event::kUserProperty, EventArgs().Add(Ref<automation::Dispatch>(items.get())));
}

void IrcSession::OnEndOfWho(const irc::Message&) {
    if (whos_.empty()) {
        return;
    }
    WhoRequest who = std::move(whos_.front());
    whos_.pop_front();
    if (who.purpose == WhoRequest::Purpose::Listing) {
        Post(event::kListDone,
             EventArgs().Add(Ref<automation::Dispatch>()).Add(std::int32_t(listdone::kUsers)));
    } else if (who.purpose == WhoRequest::Purpose::Fill) {
        auto asked = std::move(userNamesAsked_);
        userNamesAsked_.clear();
        for (auto& a : asked) {
            if (a.channel.get() != who.channel.get()) {
                userNamesAsked_.push_back(std::move(a));
                continue;
            }
            auto known = userNames_.find(Key(a.nick));
            if (known != userNames_.end()) {
                PostUserName(*a.channel, a.nick, known->second);
            } else if (state_ == state::kLoggedIn) {
                AskUserName(*a.channel, a.nick);
            }
        }
    } else if (!who.answered) {
        PostError(code::kNoSuchNickname,
                  DescribeError(code::kNoSuchNickname, WireNickFromIrc(who.nick)));
    }
}

void IrcSession::PostRoom(PendingRoom& room, std::int32_t modes, std::int32_t limit) {
    room.items->Set("MaxMemberCount", Variant(limit));
    room.items->Set("Modes", Variant(modes));
    Post(event::kChannelProperty, EventArgs()
                                      .Add(Ref<automation::Dispatch>())
                                      .Add(Ref<automation::Dispatch>(room.items.get())));
}

void IrcSession::OnListEntry(const irc::Message& m) {
    if (listsAsked_ == 0) {
        return;
    }
    PendingRoom room{automation::MakeRef<ItemCollection>(), Name(m.param(1))};
    std::string topic = Text(WithoutFormatting(m.param(3)));
    room.items->SetText("Name", room.name);
    room.items->Set("MemberCount", Variant(std::int32_t(ToInt(m.param(2)).value_or(0))));
    // InspIRCd shows "[+modes args] " in front of the topic.
    if (topic.starts_with("[+")) {
        std::size_t close = topic.find(']');
        if (close != std::string::npos) {
            std::string inside = topic.substr(2, close - 2);
            std::size_t rest = close + 1;
            if (rest < topic.size() && topic[rest] == ' ') {
                ++rest;
            }
            room.items->SetText("Topic", topic.substr(rest));
            std::vector<std::string> words;
            std::size_t pos = 0;
            while ((pos = inside.find_first_not_of(' ', pos)) != std::string::npos) {
                std::size_t end = std::min(inside.find(' ', pos), inside.size());
                words.push_back(inside.substr(pos, end - pos));
                pos = end;
            }
            std::int32_t modes = kChannelPublic;
            std::int32_t limit = -1;
            if (!words.empty()) {
                std::size_t arg = 1;
                for (char mode : words[0]) {
                    bool takes = TakesParam(mode, true);
                    if (mode == 'k') {
                        modes = kChannelPrivate;
                    } else if (mode == 'l' && arg < words.size()) {
                        limit = ToInt(words[arg]).value_or(-1);
                    }
                    if (takes) {
                        ++arg;
                    }
                }
            }
            PostRoom(room, modes, limit);
            return;
        }
    }
    room.items->SetText("Topic", topic);
    if (ChannelObject* ch = Channel(room.name); ch != nullptr && ch->namesDone) {
        PostRoom(room, ch->hasKey() ? kChannelPrivate : kChannelPublic, ch->limit());
        return;
    }
    // No modes in the reply: ask for them, and answer when they come. A long listing would
    // keep the paced output busy for ages; past a few rooms the kind stays unconfirmed.
    if (roomsAsked_ >= kMaxModeQueries) {
        PostRoom(room, kChannelUnconfirmed, -1);
        return;
    }
    ++roomsAsked_;
    std::string key = Key(room.name);
    Write(Serializer::Mode(m.param(1)));
    roomsWaiting_[key] = std::move(room);
}

void IrcSession::OnListEnd() {
    if (listsAsked_ > 0) {
        --listsAsked_;
        ++endsOwed_;
    }
    MaybeEndListing();
}

void IrcSession::MaybeEndListing() {
    // One end per request, each after every room it answered.
    for (; endsOwed_ > 0 && roomsWaiting_.empty(); --endsOwed_) {
        Post(event::kListDone,
             EventArgs().Add(Ref<automation::Dispatch>()).Add(std::int32_t(listdone::kChannels)));
    }
}

void IrcSession::OnModeIs(const irc::Message& m) {
    std::string name = Name(m.param(1));
    auto waiting = roomsWaiting_.find(Key(name));
    if (waiting != roomsWaiting_.end()) {
        ChannelObject scratch(0, {});
        OnChannelModes(scratch, m.params, 2, "");
        PostRoom(waiting->second, scratch.hasKey() ? kChannelPrivate : kChannelPublic,
                 scratch.limit());
        roomsWaiting_.erase(waiting);
        MaybeEndListing();
    }
    if (ChannelObject* ch = Channel(name)) {
        ch->setKey(false, std::string());
        ch->setLimit(-1);
        OnChannelModes(*ch, m.params, 2, "");
    }
}

void IrcSession::OnChannelRefused(const irc::Message& m) {
    std::string name = Name(m.param(1));
    std::string why = Text(m.params.back());
    auto waiting = roomsWaiting_.find(Key(name));
    if (waiting != roomsWaiting_.end()) {
        PostRoom(waiting->second, kChannelUnconfirmed, -1);
        roomsWaiting_.erase(waiting);
        MaybeEndListing();
        return;
    }
    ChannelObject* ch = Channel(name);
    if (ch == nullptr || (ch->phase() != ChannelObject::Phase::Creating &&
                          ch->phase() != ChannelObject::Phase::Joining)) {
        std::string text = DescribeRefusal("The server refused '" + name + "'", why);
        if (ch != nullptr) {
            PostChannelError(*ch, code::kChannelRefused, text);
        } else {
            PostError(code::kServerRefused, text);
        }
        return;
    }
    std::uint16_t c = code::kChannelRefused;
    std::string text;
    if (ch->phase() == ChannelObject::Phase::Creating && m.command != "476" && m.command != "479" &&
        m.command != "405" && m.command != "403") {
        // It could not be entered because it is there, with a key, a limit or a ban.
        c = code::kChannelExists;
        text = DescribeError(c, name);
    } else if (m.command == "471") {
        c = code::kChannelFull;
    } else if (m.command == "474") {
        c = code::kBanned;
    } else if (m.command == "475") {
        c = code::kBadKey;
    }
    if (text.empty()) {
        text = c == code::kChannelRefused ? DescribeRefusal("Cannot join '" + name + "'", why)
                                          : DescribeError(c, name);
    }
    PostChannelError(*ch, c, text);
    // The control's room holds this object; state 0 lets it free the room again.
    CloseChannel(*ch);
}

void IrcSession::OnNoSuchNick(const irc::Message& m) {
    std::string nick = Name(m.param(1));
    PostError(code::kNoSuchNickname, DescribeError(code::kNoSuchNickname, WireNickFromIrc(nick)));
}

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
    std::string why = Text(m.params.back());
    if (ChannelObject* ch = Channel(name)) {
        PostChannelError(*ch, code::kChannelRefused,
                         DescribeRefusal("The server refused the request on '" + name + "'", why));
    } else {
        PostError(code::kServerRefused, DescribeRefusal("The server refused the request", why));
    }
}

// ---- outgoing ------------------------------------------------------------------------

void IrcSession::SendText(std::string_view wireTarget, std::string_view cp949,
                          const Serializer::Tags& tags, std::string_view wirePrefix) {
    std::size_t budget =
        irc::TextBudget("PRIVMSG", wireTarget, irc::PrefixLengthEstimate(Wire(nick_)));
    budget = budget > wirePrefix.size() + 4 ? budget - wirePrefix.size() : 4;
    std::vector<irc::OutLine> lines;
    for (std::string_view line : SplitLines(cp949)) {
        std::string wire = Wire(WithoutCtcp(line));
        std::vector<std::string> pieces = irc::SplitText(wire, budget, settings_.encoding);
        if (pieces.empty()) {
            pieces.push_back(" ");  // an empty text still goes
        }
        for (const std::string& piece : pieces) {
            lines.push_back(Serializer::WithTags(
                tags, Serializer::Privmsg(wireTarget, std::string(wirePrefix) + piece)));
            if (!lines.back().ok()) {
                Write(lines.back());  // raises
            }
        }
    }
    for (const auto& line : lines) {
        Write(line);
    }
}

void IrcSession::ListChannels() {
    RequireConnection();
    Write(Serializer::List());
    if (listsAsked_ == 0 && endsOwed_ == 0) {
        roomsAsked_ = 0;
    }
    ++listsAsked_;
}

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
    Write(Serializer::Who(WireName(mask)));
    whos_.push_back({WhoRequest::Purpose::Listing, mask, {}, {}, false});
}

void IrcSession::ChangeNickname(std::string_view wireNick) {
    if (state_ != state::kLoggedIn && state_ != state::kRegistering) {
        RequireConnection();
    }
    std::string nick = IrcNickFromWire(wireNick);
    if (nick.empty()) {
        throw DispatchError::Raised(code::kBadNickname, "The nickname '' cannot be used");
    }
    Write(Serializer::Nick(Wire(nick)));
    if (state_ == state::kRegistering) {
        nick_ = nick;
    }
}

void IrcSession::SendNote(std::string_view text, std::string_view recipient) {
    RequireConnection();
    std::string target = WireName(IrcNickFromWire(recipient));
    if (target.empty()) {
        throw DispatchError::Raised(code::kNoSuchNickname,
                                    DescribeError(code::kNoSuchNickname, recipient));
    }
    std::size_t budget = irc::TextBudget("PRIVMSG", target, irc::PrefixLengthEstimate(Wire(nick_)));
    // Room for the "[i/n] " marker when the server passes no tags.
    budget = budget > 16 ? budget - 12 : 4;
    struct Piece {
        std::string text;
        bool continues;
    };
    std::vector<Piece> pieces;
    for (std::string_view line : SplitLines(text)) {
        std::vector<std::string> cut =
            irc::SplitText(Wire(WithoutCtcp(line)), budget, settings_.encoding);
        if (cut.empty()) {
            cut.push_back(std::string());
        }
        for (std::size_t i = 0; i < cut.size(); ++i) {
            pieces.push_back({cut[i], i > 0});
        }
    }
    std::vector<irc::OutLine> out;
    std::string id =
        std::to_string(++noteCounter_) + "x" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string body = pieces[i].text;
        Serializer::Tags tags;
        if (HasTags()) {
            tags.emplace_back(
                kNoteTag, id + "/" + std::to_string(i + 1) + "/" + std::to_string(pieces.size()));
            if (pieces[i].continues) {
                tags.emplace_back(kNoteContinuesTag, "");
            }
            if (body.empty()) {
                body = " ";
            }
        } else if (pieces.size() > 1) {
            body = "[" + std::to_string(i + 1) + "/" + std::to_string(pieces.size()) + "] " + body;
        } else if (body.empty()) {
            body = " ";
        }
        out.push_back(Serializer::WithTags(tags, Serializer::Privmsg(target, body)));
        if (!out.back().ok()) {
            Write(out.back());  // raises
        }
    }
    for (const auto& line : out) {
        Write(line);
    }
}

void IrcSession::Create(ChannelObject& ch, std::string_view name, std::string_view key,
                        std::int32_t mode, std::int32_t capacity) {
    RequireConnection();
    if (ch.phase() != ChannelObject::Phase::Idle) {
        throw DispatchError::Raised(
            code::kChannelRefused, "This channel object is already in use for '" + ch.Name() + "'");
    }
    if (Channel(name) != nullptr) {
        throw DispatchError::Raised(code::kChannelExists,
                                    DescribeError(code::kChannelExists, name));
    }
    irc::OutLine join = Serializer::Join(WireName(name));
    if (!join.ok() || !IsChannelName(name)) {
        throw DispatchError::Raised(code::kChannelRefused,
                                    "The channel name '" + std::string(name) + "' cannot be used");
    }
    bool isPrivate = (mode & 0xFF) == kChannelPrivate;
    ch.pendingKey = isPrivate ? std::string(key) : std::string();
    if (!ch.pendingKey.empty() && !Serializer::Mode(WireName(name), "+k", {Wire(key)}).ok()) {
        throw DispatchError::Raised(code::kBadArgument, "The password cannot be used");
    }
    ch.pendingLimit = capacity > 0 ? capacity : 0;
    ch.setName(std::string(name));
    ch.setPhase(ChannelObject::Phase::Creating);
    channels_[Key(name)] = Ref<ChannelObject>(&ch);
    Write(join);
}

void IrcSession::Join(ChannelObject& ch, std::string_view name, std::string_view key) {
    RequireConnection();
    if (ch.phase() != ChannelObject::Phase::Idle) {
        throw DispatchError::Raised(
            code::kChannelRefused, "This channel object is already in use for '" + ch.Name() + "'");
    }
    if (Channel(name) != nullptr) {
        throw DispatchError::Raised(code::kChannelRefused,
                                    "You are already in '" + std::string(name) + "'");
    }
    irc::OutLine join = Serializer::Join(WireName(name), Wire(key));
    if (!join.ok() || !IsChannelName(name)) {
        throw DispatchError::Raised(code::kChannelRefused,
                                    "The channel name '" + std::string(name) + "' cannot be used");
    }
    ch.setName(std::string(name));
    ch.setPhase(ChannelObject::Phase::Joining);
    channels_[Key(name)] = Ref<ChannelObject>(&ch);
    Write(join);
}

void IrcSession::Leave(ChannelObject& ch) {
    RequireOpen(ch);
    ch.setPhase(ChannelObject::Phase::Leaving);
    Write(Serializer::Part(WireName(ch.Name())));
}

void IrcSession::Send(ChannelObject& ch, std::int32_t type, std::string_view text,
                      std::string_view recipient) {
    RequireOpen(ch);
    std::string channel = WireName(ch.Name());
    if (type == 0) {
        SendText(channel, text, {}, "");
    } else if (type == 32) {
        std::string target = WireName(IrcNickFromWire(recipient));
        if (target.empty()) {
            throw DispatchError::Raised(code::kNoSuchNickname,
                                        DescribeError(code::kNoSuchNickname, recipient));
        }
        if (HasTags()) {
            SendText(target, text, {{std::string(kChannelContextTag), channel}}, "");
        } else {
            SendText(target, text, {}, "[" + channel + "] ");
        }
    } else {
        throw DispatchError::Raised(code::kBadArgument,
                                    "Unknown message type " + std::to_string(type));
    }
}

void IrcSession::Invite(ChannelObject& ch, std::string_view nick) {
    RequireOpen(ch);
    Write(Serializer::Invite(WireName(IrcNickFromWire(nick)), WireName(ch.Name())));
}

void IrcSession::PostUserName(ChannelObject& ch, std::string_view nick, const std::string& ident) {
    auto items = automation::MakeRef<ItemCollection>();
    items->SetText("Nickname", WireNickFromIrc(nick));
    items->SetText("UserName", ident);
    Post(event::kMemberProperty,
         EventArgs().Add(AsObject(ch)).Add(Ref<automation::Dispatch>(items.get())));
}

void IrcSession::RequestUserName(ChannelObject& ch, std::string_view wireNick) {
    RequireConnection();
    std::string nick = IrcNickFromWire(wireNick);
    auto known = userNames_.find(Key(nick));
    if (known != userNames_.end()) {
        PostUserName(ch, nick, known->second);
        return;
    }
    for (const auto& who : whos_) {
        if (who.purpose == WhoRequest::Purpose::Fill && who.channel.get() == &ch) {
            userNamesAsked_.push_back({Ref<ChannelObject>(&ch), nick});
            return;
        }
    }
    AskUserName(ch, nick);
}

void IrcSession::AskUserName(ChannelObject& ch, std::string_view nick) {
    Write(Serializer::Who(WireName(nick)));
    whos_.push_back({WhoRequest::Purpose::UserName, std::string(nick), Ref<ChannelObject>(&ch),
                     std::string(nick), false});
}

void IrcSession::SetMemberModes(ChannelObject& ch, std::int32_t modes, std::string_view nick) {
    RequireOpen(ch);
    std::string wire = WireName(IrcNickFromWire(nick));
    if (modes & kMemberHost) {
        Write(Serializer::Mode(WireName(ch.Name()), "+o", {wire}));
    } else if (modes & kMemberOrdinary) {
        Write(Serializer::Mode(WireName(ch.Name()), "-o", {wire}));
    } else {
        throw DispatchError::Raised(code::kBadArgument,
                                    "Unknown member modes " + std::to_string(modes));
    }
}

void IrcSession::Ban(ChannelObject& ch, std::string_view nick) {
    RequireOpen(ch);
    std::string target = WireName(IrcNickFromWire(nick));
    if (target.empty()) {
        throw DispatchError::Raised(code::kNoSuchNickname,
                                    DescribeError(code::kNoSuchNickname, nick));
    }
    Write(Serializer::Mode(WireName(ch.Name()), "+b", {target + "!*@*"}));
}

void IrcSession::Kick(ChannelObject& ch, std::string_view nick, std::string_view reason) {
    RequireOpen(ch);
    // A reason of several lines goes as one line.
    std::string flat = JoinLines(reason);
    Write(Serializer::Kick(WireName(ch.Name()), WireName(IrcNickFromWire(nick)), Wire(flat)));
}

void IrcSession::SetTopic(ChannelObject& ch, std::string_view topic) {
    RequireOpen(ch);
    std::string flat = JoinLines(topic);
    Write(Serializer::Topic(WireName(ch.Name()), Wire(flat)));
}

void IrcSession::SetLimit(ChannelObject& ch, std::int32_t limit) {
    RequireOpen(ch);
    if (limit > 0) {
        Write(Serializer::Mode(WireName(ch.Name()), "+l", {std::to_string(limit)}));
    } else if (ch.limit() > 0) {
        Write(Serializer::Mode(WireName(ch.Name()), "-l"));
    }
}

void IrcSession::SetKeyword(ChannelObject& ch, std::string_view key) {
    RequireOpen(ch);
    std::string channel = WireName(ch.Name());
    if (key.empty()) {
        SetPublic(ch);
        return;
    }
    if (ch.hasKey() && ch.key() == key) {
        return;
    }
    if (ch.hasKey()) {
        Write(Serializer::Mode(channel, "-k+k", {Wire(ch.key()), Wire(key)}));
    } else {
        Write(Serializer::Mode(channel, "+k", {Wire(key)}));
    }
}

void IrcSession::SetPublic(ChannelObject& ch) {
    RequireOpen(ch);
    if (ch.hasKey()) {
        std::string key = ch.key().empty() ? std::string("*") : Wire(ch.key());
        Write(Serializer::Mode(WireName(ch.Name()), "-k", {key}));
    }
}

void IrcSession::Forget(ChannelObject& ch) {
    auto it = channels_.find(Key(ch.Name()));
    if (it == channels_.end() || it->second.get() != &ch) {
        return;
    }
    Ref<ChannelObject> keep(&ch);
    channels_.erase(it);
    if (state_ == state::kLoggedIn) {
        Write(Serializer::Part(WireName(ch.Name())));
    }
    ch.Reset();
}

}  // namespace chatpr
