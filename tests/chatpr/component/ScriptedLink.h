// A link without a socket: the session's lines are recorded, and the test speaks for the
// server by handing the session parsed lines. Registration and closing come when the test
// says so, never inside a call of the session's.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chatpr/ChatPrControl.h"
#include "chatpr/Link.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/chatpr/component/Harness.h"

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
        std::size_t opened = 0;
    };
    explicit ScriptedLink(std::shared_ptr<Script> script) : script_(std::move(script)) {}

    bool Open(const ConnectionSettings& settings, Listener& listener) override;
    bool Send(const irc::OutLine& line) override;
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

// A component whose session runs on a scripted link, logged in as "_me_" ("me" on IRC).
class LinkedComponent {
public:
    explicit LinkedComponent(std::set<std::string> capabilities = {});
    ~LinkedComponent();

    ChatPrControl& control() { return *control_; }
    automation::DispatchDriver& driver() { return driver_; }
    Recorder& rec() { return *recorder_; }
    ScriptedLink::Script& link() { return *script_; }

    // Login (92) as _me_, then the registration and the welcome; the events are delivered.
    void LogIn();
    // One server line (without CR LF) to the session, then the events it posted.
    void Feed(const std::string& line);
    void Feed(const std::vector<std::string>& lines);
    // The link closes as the server would have it.
    void Close(Link::Closed why, const std::string& detail = {});
    // Delivers the posted events.
    void Drain();
    // The lines sent since the last call.
    std::vector<std::string> TakeSent();

    Ref<automation::Dispatch> NewChannel();
    Ref<automation::Dispatch> NewItems();
    // Enters #a (or the channel given) with the names given (ours added), through 61.
    Ref<automation::Dispatch> Enter(const std::string& channel = "#a",
                                    const std::string& others = "@x");

private:
    std::shared_ptr<ScriptedLink::Script> script_;
    Ref<Recorder> recorder_;
    Ref<ChatPrControl> control_;
    automation::DispatchDriver driver_;
    std::size_t taken_ = 0;
};

}  // namespace chatpr::test
