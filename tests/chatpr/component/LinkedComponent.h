// A component whose session runs on a scripted link, for tests of whole server lines.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chatpr/ChatPrControl.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/chatpr/component/Harness.h"
#include "tests/chatpr/component/ScriptedLink.h"

namespace chatpr::test {

using client::Link;

// A component whose session runs on a scripted link, logged in as "_me_" ("me" on IRC).
class LinkedComponent {
public:
    explicit LinkedComponent(std::set<std::string> capabilities = {});
    ~LinkedComponent();

    ChatPrControl& control() { return *control_; }
    automation::DispatchDriver& driver() { return driver_; }
    Recorder& rec() { return *recorder_; }
    ScriptedLink::Script& link() { return *script_; }

    // Asks for a login, and nothing more.
    void AskLogin(const std::string& server, const std::string& nick);
    // The link registers and the server welcomes us under that nickname (on IRC).
    void Register(const std::string& welcomedAs);
    // A login as _me_, then the registration and the welcome; the events are delivered.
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
