// One user's session on an IRC server, in IRC's terms only: the login and its link, our
// channels and their members, the listings, messages, whispers and notes. Every name is
// its wire bytes (folded by the server's case mapping where names are compared); texts are
// CP949. What happens is told to its Facts, always from the event loop and never from
// inside one of its operations' calls; a refused operation throws Refused and sends nothing.
//
// The parts, each with the handlers of its server lines: Membership (our channels, their
// members, entering again after a lost connection), Listings (LIST, WHO and the MODE queries
// that complete a listing), Messages (PRIVMSG and INVITE, whispers, notes, and what was sent
// and never confirmed). The session itself keeps the link and the login.
//
// - Connection: connecting, registering (CAP LS, NICK, USER), logged in on the welcome. A
//   refused nickname while registering is told, and the next login only sends NICK. A
//   connection lost without our asking keeps the open channels ours (Membership): the next
//   login to the same server enters them again once the server's MOTD has ended. A login
//   elsewhere, or ours ended by us, closes them.
// - Texts the server never confirmed reading when the connection ends (still queued, or out
//   without an answer to the PING behind them) are told (Messages); a text that would make
//   the waiting text pass kMaxWaitingText is refused whole.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "chatpr/client/Facts.h"
#include "chatpr/client/Link.h"
#include "chatpr/client/Listings.h"
#include "chatpr/client/Membership.h"
#include "chatpr/client/Messages.h"
#include "chatpr/client/ServerState.h"
#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/Message.h"
#include "chatpr/irc/OutputThrottle.h"
#include "chatpr/irc/Serializer.h"
#include "chatpr/irc/ServerFeatures.h"

namespace chatpr::client {

// The longest a login waits for the server's welcome.
inline constexpr std::chrono::milliseconds kRegistrationPatience{30000};

// The most of the user's text (wire bytes, whole lines) that may wait for the server's pace;
// a text that would pass it is refused whole. One full message line of Hangul (32,767
// characters, about 105 KB on the wire in UTF-8) fits into an empty queue; at the pace of a
// server's default limits (about a line a second) this is some five minutes of the room's
// time, more than anyone waits for, and all of it lost if the connection goes meanwhile.
inline constexpr std::size_t kMaxWaitingText = 128 * 1024;

struct Settings {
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
};

class Session final : private Link::Listener {
public:
    enum class State { Disconnected, Connecting, Registering, LoggedIn };
    // What the login asked for; the nickname as the user gave it (CP949), until the server
    // welcomes us under ours.
    struct Request {
        std::string server;
        std::string host;
        std::uint16_t port = 0;
        bool tls = false;
        std::string nickname;
        std::string userName;
    };

    // links: makes the session's link; empty for a real Connection.
    Session(Facts& facts, const Settings& settings, LinkFactory links = {});
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Logs in (nickname CP949); while registering on the same server only the nickname
    // goes. Throws BadAddress or BadNickname.
    void Login(std::string_view server, std::string_view nickname, std::string_view userName);
    void ChangeNickname(std::string_view nickname);
    // Leaves the server; open channels close and the disconnected state is told.
    void Disconnect();

    State state() const { return state_; }
    const Request& request() const { return request_; }
    // What the server has said of itself and of us: our nickname, its features.
    const ServerState& server() const { return link_->server(); }
    const irc::ServerFeatures& features() const { return link_->server().features(); }
    bool HasTags() const { return link_->HasCapability("message-tags"); }
    bool HasUserHosts() const { return link_->HasCapability("userhost-in-names"); }

    Membership& membership() { return membership_; }
    const Membership& membership() const { return membership_; }
    Listings& listings() { return listings_; }
    Messages& messages() { return messages_; }

    // ---- for the session's parts
    Facts& facts() { return facts_; }
    const Settings& settings() const { return settings_; }
    Link& link() { return *link_; }
    // Throws NotConnected unless logged in.
    void RequireConnection() const;
    // Throws Unsendable for a refused line; nothing goes while no connection is open.
    void Write(const irc::OutLine& line);
    // Names compared as the server compares them.
    std::string Fold(std::string_view name) const { return features().Fold(name); }
    bool IsMe(std::string_view nick) const { return server().IsMe(nick); }
    // What the serializer checks names by: the server's channel types.
    irc::NameRules Rules() const { return {features().channelTypes()}; }
    // A text of ours on the wire, and one of the server's as text.
    std::string Wire(std::string_view cp949) const;
    std::string Text(std::string_view wire) const;

private:
    using Handler = void (*)(Session&, const irc::Message&);
    struct HandlerRow {
        std::string_view command;
        bool loggedInOnly;
        Handler handler;
    };
    static const std::unordered_map<std::string_view, HandlerRow>& Handlers();
    template <auto F>
    static void Run(Session& s, const irc::Message& m);
    template <typename Part>
    Part& PartOf();

    void Connect(bool anotherServer);
    // keepRooms: the connection was lost without our asking; the open channels wait to be
    // entered again.
    void Drop(bool keepRooms = false);
    void LinkRegistering() override;
    void LinkRegistered() override;
    void LinkMessage(const irc::Message& m) override;
    void LinkClosed(Link::Closed why, const Link::CloseDetail& detail) override;

    void Handle(const irc::Message& m);
    void OnServerError(const irc::Message& m);
    void OnMotdEnd(const irc::Message& m);
    void OnNickRefused(const irc::Message& m);

    Facts& facts_;
    const Settings& settings_;
    // One for the session's life, opened anew at each login.
    std::unique_ptr<Link> link_;
    State state_ = State::Disconnected;
    Request request_;
    std::string serverError_;  // the text of an ERROR line, told when the server closes
    // While registering: the server refused the nickname and no other has gone out since.
    bool nickRefused_ = false;

    Membership membership_;
    Listings listings_;
    Messages messages_;
};

}  // namespace chatpr::client
