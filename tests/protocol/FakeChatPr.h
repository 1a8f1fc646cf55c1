// A stand-in for the chat protocol component, for the control's tests. It registers
// itself in the in-process class table under the component's class id, records every
// call made on any of its objects, lets a test decide what a call returns or that it
// fails, and fires any event.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/ConnectionPoint.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/EventSource.h"
#include "platform/automation/Guid.h"
#include "platform/automation/Variant.h"
#include "platform/mschatpr/Dispids.h"
#include "platform/mschatpr/Errors.h"
#include "platform/mschatpr/Events.h"
#include "platform/mschatpr/Modes.h"

namespace fake {

using automation::DispId;
using automation::InvokeKind;
using automation::Ref;
using automation::Variant;

const automation::Guid& ChatPrClassId();

enum class Kind { Control, Maker, Channel, Items };

class FakeChatPr;

// One recorded call.
struct Call {
    std::string object;  // "control", "maker", "channel 1", "items 2"
    Kind kind;
    DispId id;
    InvokeKind how;
    std::vector<Variant> args;

    // e.g. "channel 1 method 61(BStr("#room"), BStr(""))"
    std::string Describe() const;
};

class FakeObject : public automation::Dispatch, public automation::EventSource {
public:
    FakeObject(FakeChatPr& fake, Kind kind, std::string name);
    ~FakeObject() override;

    Variant Invoke(DispId id, InvokeKind how, std::vector<Variant>& args) override;
    automation::ConnectionPoint& Events() override { return events_; }

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }

    // Channel state, readable through dispids 10 to 13 and 17.
    std::int32_t number = 0;
    std::int32_t state = 0;
    std::string channelName;  // CP949, wire form; set by 60 and 61 too
    std::string topic;
    std::map<std::string, Variant> properties;  // "MaxMemberCount", "Modes", "Keyword"

    // Item collection contents (dispids 1, 2 and 4), in insertion order. Names match
    // ignoring ASCII case; reading a missing item fails with the component's code 3152.
    std::string itemsKind;
    std::vector<std::pair<std::string, Variant>> items;
    void SetItem(const std::string& name, Variant value);
    const Variant* FindItem(const std::string& name) const;

private:
    Variant Default(DispId id, InvokeKind how, std::vector<Variant>& args);

    friend class FakeChatPr;
    FakeChatPr* fake_;  // nullptr once the fixture is gone
    Kind kind_;
    std::string name_;
    automation::ConnectionPoint events_;
};

class FakeChatPr {
public:
    using Answer = std::function<Variant(FakeObject& self, std::vector<Variant>& args)>;

    FakeChatPr();
    ~FakeChatPr();
    FakeChatPr(const FakeChatPr&) = delete;
    FakeChatPr& operator=(const FakeChatPr&) = delete;

    // The next creation of the component fails.
    void FailCreation(bool fail = true) { failCreation_ = fail; }

    // Calls of dispid id on objects of that kind answer with f instead of the default.
    void OnCall(Kind kind, DispId id, Answer f);
    // Calls of dispid id on objects of that kind fail with a DispatchError carrying the
    // description (CP949) and error code; `times` calls, or every call with -1.
    void FailCall(Kind kind, DispId id, std::string description, std::uint16_t wCode = 1,
                  int times = -1);
    void ClearScripts();

    // The component the control made; nullptr before.
    FakeObject* control() const { return control_.get(); }
    FakeObject& maker();
    Ref<FakeObject> NewChannel();
    Ref<FakeObject> NewItems(std::vector<std::pair<std::string, Variant>> items = {});
    // Channel objects handed out by dispid 80, in order.
    const std::vector<Ref<FakeObject>>& channels() const { return channels_; }
    // Numbers given to dispid 81, in order.
    const std::vector<std::int32_t>& discarded() const { return discarded_; }

    // Queues an event of the component, delivered later from the event loop.
    void Fire(DispId id, automation::EventArgs args);

    const std::vector<Call>& calls() const { return calls_; }
    // Calls of one dispid on objects of one kind.
    std::vector<Call> CallsOf(Kind kind, DispId id) const;
    void ClearCalls() { calls_.clear(); }
    // Every recorded call as text, one per line, for failure messages.
    std::string Transcript() const;

private:
    friend class FakeObject;
    bool Scripted(FakeObject& self, DispId id, std::vector<Variant>& args, Variant& result);
    Ref<automation::Object> Create();

    struct Script {
        Kind kind;
        DispId id;
        Answer answer;
        std::string failure;
        std::uint16_t wCode = 0;
        int times = -1;
    };
    std::vector<Script> scripts_;
    std::vector<Call> calls_;
    Ref<FakeObject> control_;
    Ref<FakeObject> maker_;
    std::vector<Ref<FakeObject>> channels_;
    std::vector<Ref<FakeObject>> itemSets_;
    std::vector<std::int32_t> discarded_;
    bool failCreation_ = false;
    int nextNumber_ = 1;
    int nextItems_ = 1;
};

}  // namespace fake
