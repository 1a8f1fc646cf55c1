// A link without a socket: the session's lines are recorded, and the test speaks for the
// server by handing the session parsed lines. Registration and closing come when the test
// says so, never inside a call of the session's.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chatpr/Link.h"

namespace chatpr::test {

class ScriptedLink final : public Link {
public:
    // What the test sees of the links the session made, the latest one last.
    struct Script {
        Listener* listener = nullptr;
        bool open = false;
        bool aborted = false;
        std::string nickname;
        std::set<std::string> capabilities;
        ConnectionSettings settings;
        std::vector<std::string> sent;  // lines without CR LF
        std::size_t prefixLength = 0;   // our prefix as the server showed it; 0: not yet
        std::size_t opened = 0;
        // While holding, the user's lines are sent but wait for the server, unconfirmed,
        // from the first one held on.
        bool holding = false;
        std::uint64_t firstHeld = 0;
        std::size_t heldBytes = 0;
    };
    explicit ScriptedLink(std::shared_ptr<Script> script) : script_(std::move(script)) {}

    bool Open(const ConnectionSettings& settings, Listener& listener) override;
    bool Send(const irc::OutLine& line) override;
    bool SendText(const irc::OutLine& line, std::uint64_t number) override;
    std::uint64_t FirstUnconfirmed() const override { return script_->firstHeld; }
    std::size_t WaitingTextBytes() const override { return script_->heldBytes; }
    void Quit(std::string_view reasonCp949) override;
    void Abort() override;
    bool SetRegistrationNickname(std::string_view nicknameCp949) override;
    std::string Nickname() const override { return script_->nickname; }
    std::size_t OwnPrefixLength() const override;
    bool HasCapability(std::string_view name) const override {
        return script_->capabilities.count(std::string(name)) != 0;
    }

    static LinkFactory Factory(std::shared_ptr<Script> script);

private:
    std::shared_ptr<Script> script_;
};

}  // namespace chatpr::test
