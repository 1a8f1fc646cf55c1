/*
 * Login checks its arguments, records them in request_ and has Connect open the link. From then on
 * the link's callbacks drive the state through Registering to LoggedIn, and each line it passes on
 * goes through Handle, which finds the command in a static table and calls the session's or a
 * part's handler. Disconnect, a failed open and a link closed from outside all end in Drop, which
 * winds up the parts and tells the disconnected state. request_ outlives the connection, so that
 * the next Login can tell whether it goes to the same server.
 */
#include "chatpr/client/Session.h"

#include <QSslCertificate>
#include <QString>

#include <algorithm>
#include <type_traits>

#include "chatpr/client/Connection.h"
#include "chatpr/client/Refused.h"
#include "chatpr/irc/Numerics.h"
#include "chatpr/irc/ServerAddress.h"

namespace chatpr::client {

using irc::Serializer;

namespace {

// The part of the session a handler belongs to.
template <typename>
struct PartOfHandler;
// Takes the class out of a handler's type, so that a table row needs to name only the handler:
// &Membership::OnPart gives Membership.
template <typename Part>
struct PartOfHandler<void (Part::*)(const irc::Message&)> {
    using Type = Part;
};

}  // namespace

Session::Session(Facts& facts, const Settings& settings, LinkFactory links)
    : Context(facts, settings, links ? links() : std::make_unique<Connection>()),
      membership_(*this),
      listings_(*this, membership_),
      messages_(*this, membership_) {}

Session::~Session() {
    // Only a link that has begun to register gets a QUIT. The test relies on the order of State's
    // values, as does the one in Disconnect.
    if (state() >= State::Registering) {
        link().Quit("Leaving");
    }
    link().Abort();
    membership_.ResetAll();
}

// ---- connection ----------------------------------------------------------------------

void Session::Login(std::string_view server, std::string_view nickname, std::string_view userName) {
    auto address = irc::ParseServerAddress(server);
    if (!address) {
        throw Refused(Refused::Why::BadAddress);
    }
    // Compares the parsed address, not the text typed, with that of the last login. request_ is
    // kept when a connection ends, so this also recognises a return to the server whose channels
    // still wait.
    const bool sameServer = address->host == request_.host && address->port == request_.port &&
                            address->tls == request_.tls;
    if (sameServer && state() == State::Registering) {
        // Still registering: the server waits for another nickname.
        irc::OutLine nick = Serializer::Nick(Wire(nickname), Rules());
        if (!nick || nickname.empty()) {
            throw Refused(Refused::Why::BadNickname);
        }
        Write(nick);
        // Recorded only after Write, so that a throw leaves the earlier nickname in place.
        request_.nickname = std::string(nickname);
        nickRefused_ = false;
        return;
    }
    if (sameServer && state() == State::Connecting) {
        // No NICK is written here: the link is still connecting and takes the nickname it will
        // register with. If it refuses, request_ stays as it was.
        if (nickname.empty() || !link().SetRegistrationNickname(nickname)) {
            throw Refused(Refused::Why::BadNickname);
        }
        request_.nickname = std::string(nickname);
        nickRefused_ = false;
        return;
    }
    // The last check before anything changes: a bad nickname must throw while the present
    // connection and the waiting channels are still untouched.
    if (nickname.empty() || !Serializer::Nick(Wire(nickname), Rules())) {
        throw Refused(Refused::Why::BadNickname);
    }
    if (!sameServer) {
        // Channels wait to be entered again on their own server only.
        membership_.CloseSuspended();
    }
    if (state() != State::Disconnected) {
        // This ends the old connection as one we closed ourselves, so its channels close even when
        // the new login goes to the same server.
        Disconnect();
    }
    request_ = {std::string(server), address->host,         address->port,
                address->tls,        std::string(nickname), std::string(userName)};
    Connect(!sameServer);
}

void Session::Connect(bool anotherServer) {
    // Both belong to the previous connection; left over, they would colour what LinkClosed tells
    // of this one.
    serverError_.clear();
    nickRefused_ = false;
    messages_.Connecting();

    ConnectionSettings s;
    s.server = request_.server;
    s.nickname = request_.nickname;
    s.userName = request_.userName;
    // A user name that cannot go in the real-name field leaves it to a neutral one.
    bool realNameFits =
        !request_.userName.empty() &&
        Serializer::User(irc::MakeIdent(request_.userName), Wire(request_.userName)).ok();
    // Only the real-name field changes; s.userName above still carries what the user gave.
    s.realName = realNameFits ? request_.userName : std::string("Confab");
    s.encoding = settings().encoding;
    s.capabilities = {"message-tags", "userhost-in-names"};
    s.throttle = settings().throttle;
    // Silence for one interval brings a PING, a second one without an answer ends it. A server
    // that never welcomes us is given as long, but never more than half a minute: the user
    // waits meanwhile and cannot log in otherwise, and a server that welcomes at all does it
    // well within that, lookups of its own included.
    s.pingAfterSilence = settings().pingInterval;
    s.pingTimeout = settings().pingInterval;
    // An interval of 10 seconds gives 20 for the welcome; one of 60 would give 120 and is held to
    // 30.
    s.registrationTimeout =
        std::min<std::chrono::milliseconds>(2 * settings().pingInterval, kRegistrationPatience);
    if (!settings().tlsCaFile.empty()) {
        s.caCertificates = QSslCertificate::fromPath(QString::fromStdString(settings().tlsCaFile));
    }
    s.verifyPeer = settings().tlsVerifyPeer;

    setState(State::Connecting);
    facts().Connecting(anotherServer);
    // The state is already Connecting here, so when Open fails Drop still tells the disconnected
    // state, after CannotConnect has given the cause.
    if (!link().Open(s, *this)) {
        facts().CannotConnect();
        Drop();
    }
}

void Session::LinkRegistering() {
    setState(State::Registering);
    facts().Registering();
}

void Session::LinkRegistered() {
    setState(State::LoggedIn);
    facts().LoggedIn();
}

void Session::LinkMessage(const irc::Message& m) {
    try {
        Handle(m);
    } catch (const Refused&) {
        // A reply we could not act on (an unsendable answer) changes nothing.
    }
}

void Session::LinkClosed(Link::Closed why, const Link::CloseDetail& detail) {
    // After a Drop there is nothing left to end, and a late close must not be told a second time.
    if (state() == State::Disconnected) {
        return;
    }
    // Must come before Drop, which sets the state to Disconnected and would lose whether we were
    // logged in. A refused nickname counts as the cause only with a timeout, when the registration
    // ran out with no other nickname sent.
    facts().ConnectionEnded({why, detail, serverError_, state() == State::LoggedIn,
                             nickRefused_ && why == Link::Closed::Timeout});
    // Any end but our own Quit keeps the channels waiting to be entered again.
    Drop(why != Link::Closed::Quit);
}

void Session::Disconnect() {
    if (state() == State::Disconnected) {
        return;
    }
    if (state() >= State::Registering) {
        link().Quit("Leaving");  // goes out before Drop cuts the connection
    }
    Drop();
}

void Session::Drop(bool keepRooms) {
    messages_.ReportUnconfirmed(keepRooms);
    link().Abort();
    messages_.FlushNotes();
    if (!keepRooms) {
        // Closes channels still waiting from an earlier loss; ConnectionEnded below is told
        // separately what to do with those of this connection.
        membership_.CloseSuspended();
    }
    membership_.ConnectionEnded(keepRooms);
    listings_.Clear();
    // Read before it is overwritten, so that Disconnected is told only on a real change, and last,
    // when the parts have already been wound up.
    const State was = state();
    setState(State::Disconnected);
    if (was != State::Disconnected) {
        facts().Disconnected();
    }
}

void Session::ChangeNickname(std::string_view nickname) {
    if (state() != State::LoggedIn && state() != State::Registering) {
        RequireConnection();
    }
    if (nickname.empty()) {
        throw Refused(Refused::Why::BadNickname);
    }
    Write(Serializer::Nick(Wire(nickname), Rules()));
    // Once logged in nothing is recorded here, as the server may still refuse; ServerState takes
    // the new nickname when our own NICK line comes back. While registering, the new request
    // replaces the refused one.
    if (state() == State::Registering) {
        request_.nickname = std::string(nickname);
        nickRefused_ = false;
    }
}

// ---- incoming ------------------------------------------------------------------------

template <typename Part>
Part& Session::PartOf() {
    if constexpr (std::is_same_v<Part, Session>) {
        return *this;
    } else if constexpr (std::is_same_v<Part, Membership>) {
        return membership_;
    } else if constexpr (std::is_same_v<Part, Listings>) {
        return listings_;
    } else {
        // A handler of any other class fails to compile here instead of running on the wrong part.
        static_assert(std::is_same_v<Part, Messages>);
        return messages_;
    }
}

// Makes a plain function out of each member handler, so that handlers of different classes fit the
// one Handler pointer type. F is a template argument, so nothing has to be stored with the row.
template <auto F>
void Session::Run(Session& s, const irc::Message& m) {
    using Part = typename PartOfHandler<decltype(F)>::Type;
    (s.PartOf<Part>().*F)(m);
}

const std::unordered_map<std::string_view, Session::HandlerRow>& Session::Handlers() {
    namespace rpl = irc::rpl;
    namespace err = irc::err;
    using S = Session;
    using C = Membership;
    using L = Listings;
    using M = Messages;
    // PING, CAP, the welcome, MYINFO and ISUPPORT are the link's. Until the welcome only the
    // rows that say so count.
    static const HandlerRow rows[] = {
        {"ERROR", false, &Run<&S::OnServerError>},
        {rpl::kEndOfMotd, true, &Run<&S::OnMotdEnd>},
        {err::kNoMotd, true, &Run<&S::OnMotdEnd>},
        {err::kNoNicknameGiven, false, &Run<&S::OnNickRefused>},
        {err::kErroneousNickname, false, &Run<&S::OnNickRefused>},
        {err::kNicknameInUse, false, &Run<&S::OnNickRefused>},
        {err::kNickCollision, false, &Run<&S::OnNickRefused>},
        {"JOIN", true, &Run<&S::OnJoin>},
        {"PART", true, &Run<&C::OnPart>},
        {"KICK", true, &Run<&C::OnKick>},
        {"QUIT", true, &Run<&C::OnQuit>},
        {"NICK", true, &Run<&C::OnNick>},
        {"MODE", true, &Run<&C::OnMode>},
        {"TOPIC", true, &Run<&C::OnTopic>},
        {rpl::kTopic, true, &Run<&C::OnTopicReply>},
        {rpl::kNamReply, true, &Run<&C::OnNames>},
        {rpl::kEndOfNames, true, &Run<&C::OnEndOfNames>},
        {err::kNoSuchChannel, true, &Run<&S::OnChannelRefused>},
        {err::kTooManyChannels, true, &Run<&S::OnChannelRefused>},
        {err::kChannelIsFull, true, &Run<&S::OnChannelRefused>},
        {err::kInviteOnlyChan, true, &Run<&S::OnChannelRefused>},
        {err::kBannedFromChan, true, &Run<&S::OnChannelRefused>},
        {err::kBadChannelKey, true, &Run<&S::OnChannelRefused>},
        {err::kBadChanMask, true, &Run<&S::OnChannelRefused>},
        {err::kNeedReggedNick, true, &Run<&S::OnChannelRefused>},
        {err::kBadChanName, true, &Run<&S::OnChannelRefused>},
        {err::kSecureOnlyChan, true, &Run<&S::OnChannelRefused>},
        {err::kNoSuchNick, true, &Run<&C::OnNoSuchNick>},
        {err::kUserOnChannel, true, &Run<&C::OnUserOnChannel>},
        {err::kCannotSendToChan, true, &Run<&C::OnOtherError>},
        {err::kUserNotInChannel, true, &Run<&C::OnOtherError>},
        {err::kNotOnChannel, true, &Run<&C::OnOtherError>},
        {err::kKeySet, true, &Run<&C::OnOtherError>},
        {err::kChanOpPrivsNeeded, true, &Run<&C::OnOtherError>},
        {rpl::kWhoReply, true, &Run<&L::OnWho>},
        {rpl::kEndOfWho, true, &Run<&L::OnEndOfWho>},
        {rpl::kList, true, &Run<&L::OnListEntry>},
        {rpl::kListEnd, true, &Run<&L::OnListEnd>},
        {rpl::kChannelModeIs, true, &Run<&L::OnModeIs>},
        {"PRIVMSG", true, &Run<&M::OnPrivmsg>},
        {"INVITE", true, &Run<&M::OnInvite>},
    };
    static const auto table = [] {
        std::unordered_map<std::string_view, HandlerRow> t;
        for (const auto& row : rows) {
            // emplace keeps the first row of a command, so a second row for the same one would
            // have no effect. The keys are views and need text that lives as long as the table.
            t.emplace(row.command, row);
        }
        return t;
    }();
    return table;
}

void Session::Handle(const irc::Message& m) {
    const auto& handlers = Handlers();
    auto it = handlers.find(m.command);
    // Commands without a row are ignored. Before the welcome only ERROR and the nickname refusals
    // pass.
    if (it == handlers.end() || (it->second.loggedInOnly && state() != State::LoggedIn)) {
        return;
    }
    it->second.handler(*this, m);
}

void Session::OnJoin(const irc::Message& m) {
    // Membership goes first and returns the channel only if there is one to pass on; with null the
    // listings hear nothing.
    if (Channel* entered = membership_.OnJoin(m)) {
        listings_.ChannelEntered(*entered);
    }
}

void Session::OnChannelRefused(const irc::Message& m) {
    const std::string& name = m.param(1);
    // The order matters: while we are entering the channel, RoomRefused is not even asked, so a
    // listing cannot swallow the refusal of our JOIN.
    if (!membership_.Entering(name) && listings_.RoomRefused(name)) {
        return;
    }
    membership_.OnChannelRefused(m);
}

void Session::OnServerError(const irc::Message& m) {
    // Only kept here; LinkClosed passes it on as part of how the connection ended. A later ERROR
    // replaces it.
    serverError_ = Text(m.param(0));
}

// Registration is over and the server's features are known: what waited is entered again.
void Session::OnMotdEnd(const irc::Message&) {
    // A server without a MOTD gets here too, through its kNoMotd reply.
    membership_.RejoinSuspended();
}

void Session::OnNickRefused(const irc::Message& m) {
    const std::string& c = m.command;
    const bool inUse = c == irc::err::kNicknameInUse || c == irc::err::kNickCollision;
    const bool registering = state() == State::Registering;
    facts().NicknameRefused(m.param(1), inUse, Text(m.last()), registering);
    // A refusal once logged in is told as well, but leaves the flag alone: we still have a
    // nickname and the connection does not hang on it.
    if (registering) {
        nickRefused_ = true;
    }
}

}  // namespace chatpr::client
