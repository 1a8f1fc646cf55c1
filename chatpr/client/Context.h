// What the session's parts share: the link, the settings, whom the session tells, its state,
// and how names compare and texts go on the wire. The session is one; its parts see only this.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "chatpr/client/Facts.h"
#include "chatpr/client/Link.h"
#include "chatpr/client/ServerState.h"
#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/OutputThrottle.h"
#include "chatpr/irc/Serializer.h"
#include "chatpr/irc/ServerFeatures.h"

namespace chatpr::client {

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

class Context {
public:
    enum class State { Disconnected, Connecting, Registering, LoggedIn };

    Context(Facts& facts, const Settings& settings, std::unique_ptr<Link> link);
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    State state() const { return state_; }
    Facts& facts() { return facts_; }
    const Settings& settings() const { return settings_; }
    Link& link() { return *link_; }
    // What the server has said of itself and of us: our nickname, its features.
    const ServerState& server() const { return link_->server(); }
    const irc::ServerFeatures& features() const { return link_->server().features(); }
    bool HasTags() const { return link_->HasCapability("message-tags"); }
    bool HasUserHosts() const { return link_->HasCapability("userhost-in-names"); }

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

protected:
    void setState(State s) { state_ = s; }

private:
    Facts& facts_;
    const Settings& settings_;
    // One for the session's life, opened anew at each login.
    std::unique_ptr<Link> link_;
    State state_ = State::Disconnected;
};

}  // namespace chatpr::client
