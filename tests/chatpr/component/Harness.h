// Test harness for the chat protocol component: the Qt loop under the automation event
// queue, a sink that records every event, and a peer that drives one component by dispid
// as the control does.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chatpr/ChatPrControl.h"
#include "chatpr/irc/Encoding.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/Variant.h"
#include "platform/mschatpr/Dispids.h"
#include "platform/mschatpr/Modes.h"
#include "tests/support/IrcServer.h"

namespace chatpr::test {

namespace dispid = mschatpr::dispid;
using automation::Ref;
using automation::Variant;

// Runs the Qt loop until pred holds or the time is up.
bool WaitUntil(const std::function<bool()>& pred,
               std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Reads the raw client's lines while the Qt loop runs (the components only write from the
// loop) until one contains text.
std::optional<std::string> RawLine(confab::test::RawIrcClient& raw, const std::string& text,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(15));

struct Event {
    automation::DispId id;
    // Values as delivered; a reference to a variant is replaced by what it referred to.
    std::vector<Variant> args;
    bool byRef[8] = {};

    std::string TextAt(std::size_t i) const;
    std::int32_t IntAt(std::size_t i) const;
    Ref<automation::Dispatch> ObjectAt(std::size_t i) const;
    // An item of the item collection at i, as text or as integer.
    std::string ItemText(std::size_t i, const char* name) const;
    std::optional<std::int32_t> ItemInt(std::size_t i, const char* name) const;
};

class Recorder final : public automation::Dispatch {
public:
    Variant Invoke(automation::DispId id, automation::InvokeKind kind,
                   std::vector<Variant>& args) override;

    const std::vector<Event>& events() const { return events_; }
    // Events that did not fit the component's event table (dispid, count or kinds).
    const std::vector<std::string>& misfits() const { return misfits_; }
    std::vector<Event> Of(automation::DispId id) const;
    std::size_t Count(automation::DispId id) const { return Of(id).size(); }
    // Waits for the n-th event (counting from 1) of that dispid that matches.
    std::optional<Event> WaitFor(automation::DispId id,
                                 const std::function<bool(const Event&)>& match = nullptr,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(15));
    void Clear() { events_.clear(); }
    // The dispids received since index `from`, in order.
    std::vector<automation::DispId> IdsSince(std::size_t from) const;

private:
    std::vector<Event> events_;
    std::vector<std::string> misfits_;
};

// One component as another user: made by class id, called by dispid.
class Peer {
public:
    explicit Peer(irc::WireEncoding encoding = irc::WireEncoding::Utf8);
    ~Peer();

    Ref<Recorder>& rec() { return recorder_; }
    ChatPrControl& control() { return *control_; }
    automation::DispatchDriver& driver() { return driver_; }

    // Asks for a login, and waits for nothing. nick in wire form (CP949).
    void AskLogin(const std::string& server, const std::string& nick,
                  const std::string& userName = "tester");
    // Logs in and waits for the logged-in state.
    bool Login(const confab::test::IrcServer& server, const std::string& nick);
    Ref<automation::Dispatch> NewChannel();
    // Joins and waits for the member list (event 115, its kind of members). Returns the
    // channel object.
    Ref<automation::Dispatch> JoinAndWait(const std::string& channel,
                                          const std::string& key = std::string());
    Ref<automation::Dispatch> CreateAndWait(const std::string& channel,
                                            const std::string& key = std::string(),
                                            std::int32_t mode = mschatpr::channel::kCreatePublic,
                                            std::int32_t capacity = 0);
    Ref<automation::Dispatch> NewItems();

private:
    Ref<automation::Object> object_;
    ChatPrControl* control_ = nullptr;
    automation::DispatchDriver driver_;
    Ref<Recorder> recorder_;
};

std::string ServerAddress(const confab::test::IrcServer& server);
// CP949 bytes of a UTF-8 literal.
std::string Ko(const char* utf8);
// A name unique to this run, so that tests sharing a server never meet.
std::string Unique(const std::string& stem);

}  // namespace chatpr::test
