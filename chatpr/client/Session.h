// One user's session on an IRC server, in IRC's terms only: the login and its link, our
// channels and their members, the listings, messages, whispers and notes. Every name is
// its wire bytes (folded by the server's case mapping where names are compared); texts are
// CP949. What happens is told to its Facts, always from the event loop and never from
// inside one of its operations' calls; a refused operation throws Refused and sends nothing.
//
// The parts, each with the handlers of its server lines: Membership (our channels, their
// members, entering again after a lost connection), Listings (LIST, WHO and the MODE queries
// that complete a listing), Messages (PRIVMSG and INVITE, whispers, notes, and what was sent
// and never confirmed). They share the session's Context; the session itself keeps the login
// and is where they meet.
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

#include "chatpr/client/Context.h"
#include "chatpr/client/Facts.h"
#include "chatpr/client/Link.h"
#include "chatpr/client/Listings.h"
#include "chatpr/client/Membership.h"
#include "chatpr/client/Messages.h"
#include "chatpr/client/ServerState.h"
#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/Message.h"
#include "chatpr/irc/Serializer.h"
#include "chatpr/irc/ServerFeatures.h"

namespace chatpr::client {

// The longest a login waits for the server's welcome.
inline constexpr std::chrono::milliseconds kRegistrationPatience{30000};

class Session final : public Context, private Link::Listener {
public:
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

    const Request& request() const { return request_; }

    Membership& membership() { return membership_; }
    const Membership& membership() const { return membership_; }
    Listings& listings() { return listings_; }
    Messages& messages() { return messages_; }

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
    // Where the parts meet: a channel we just entered wants its members' ids; a refusal of
    // a listing's MODE query is the listing's, unless we are entering that channel.
    void OnJoin(const irc::Message& m);
    void OnChannelRefused(const irc::Message& m);
    void OnServerError(const irc::Message& m);
    void OnMotdEnd(const irc::Message& m);
    void OnNickRefused(const irc::Message& m);

    Request request_;
    std::string serverError_;  // the text of an ERROR line, told when the server closes
    // While registering: the server refused the nickname and no other has gone out since.
    bool nickRefused_ = false;

    Membership membership_;
    Listings listings_;
    Messages messages_;
};

}  // namespace chatpr::client
