// A link without a socket: the session's lines are recorded, and the test speaks for the
// server by handing the session parsed lines (Receive: what a connection learns of a line
// first, then the session). Registration and closing come when the test says so, never
// inside a call of the session's.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chatpr/client/Link.h"
#include "chatpr/client/ServerState.h"

namespace chatpr::test {

class ScriptedLink final : public client::Link {
public:
    // What the test sees of the session's link.
    struct Script {
        Listener* listener = nullptr;
        bool open = false;
        bool aborted = false;
        // What the server has said of itself and of us; the nickname our welcome's.
        client::ServerState server;
        std::set<std::string> capabilities;
        client::ConnectionSettings settings;
        std::vector<std::string> sent;  // lines without CR LF
        std::size_t prefixLength = 0;   // our prefix as the server showed it; 0: not yet
        std::size_t opened = 0;
        // While holding, the user's lines are sent but wait for the server, unconfirmed,
        // from the first one held on.
        bool holding = false;
        std::uint64_t firstHeld = 0;
        std::size_t heldBytes = 0;
        std::vector<std::uint64_t> held;  // the numbers held, in order
        // How many of the held lines the socket took before the end: written, and still
        // unconfirmed. The rest never went.
        std::size_t written = 0;

        // A line from the server to the session, as a connection hands it on.
        void Receive(const irc::Message& m);
    };
    explicit ScriptedLink(std::shared_ptr<Script> script) : script_(std::move(script)) {}

    bool Open(const client::ConnectionSettings& settings, Listener& listener) override;
    bool Send(const irc::OutLine& line, std::uint64_t number = 0) override;
    bool SendLater(const irc::OutLine& line) override { return Send(line); }
    void Quit(std::string_view reasonCp949) override;
    void Abort() override;
    bool SetRegistrationNickname(std::string_view nicknameCp949) override;
    std::uint64_t firstUnconfirmed() const override { return script_->firstHeld; }
    std::uint64_t firstUnwritten() const override {
        return script_->written < script_->held.size() ? script_->held[script_->written] : 0;
    }
    std::size_t queuedTextBytes() const override { return script_->heldBytes; }
    const client::ServerState& server() const override { return script_->server; }
    std::size_t ownPrefixLength() const override;
    bool HasCapability(std::string_view name) const override {
        return script_->capabilities.count(std::string(name)) != 0;
    }

    static client::LinkFactory Factory(std::shared_ptr<Script> script);

private:
    std::shared_ptr<Script> script_;
};

}  // namespace chatpr::test
