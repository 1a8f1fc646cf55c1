/*
 * Plays the chat component inside the test process. Constructing a FakeChatPr registers a factory
 * under the component's class id, so ordinary creation by class id yields a FakeObject that acts
 * as the control. Every call on such an object takes the same path through Invoke: it is recorded,
 * then offered to the scripts, and only if none applies answered by Default from the object's own
 * fields. The FakeChatPr keeps references to the objects it makes, and each object points back to
 * it, a link that the destructor cuts.
 */
#include "tests/protocol/FakeChatPr.h"

#include "platform/automation/ClassFactory.h"
#include "platform/automation/ClassTable.h"
#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"

namespace fake {

using automation::DispatchError;
namespace dispid = mschatpr::dispid;

// Parsed on first use and then kept. The literal must stay well-formed, because the parse result
// is dereferenced at once.
const automation::Guid& ChatPrClassId() {
    static const automation::Guid id =
        *automation::Guid::Parse("{039397C0-46DF-11D0-99CB-00C04FD64497}");
    return id;
}

namespace {

// These words are part of the text that tests compare, so changing one breaks their expected
// records.
const char* HowName(InvokeKind how) {
    switch (how) {
        case InvokeKind::Method:
            return "method";
        case InvokeKind::PropertyGet:
            return "get";
        case InvokeKind::PropertyPut:
            return "put";
    }
    // Reached only by a value that matches no case; it keeps the description readable then.
    return "?";
}

}  // namespace

// Builds one line such as channel 1 method 62() or maker method 81(I4(3)). The separator goes in
// front of each argument but the first, so a call without arguments ends in an empty pair of
// brackets.
std::string Call::Describe() const {
    std::string s = object + " " + HowName(how) + " " + std::to_string(id) + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        s += (i ? ", " : "") + args[i].Describe();
    }
    return s + ")";
}

namespace {

// Item names match as in the real component: ASCII letters without regard to case,
// every other byte exactly.
bool SameItemName(const std::string& a, const std::string& b) {
    auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    // Settles names of different length, so "Nam" never matches "Name", and keeps b[i] within
    // range in the loop below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (low(a[i]) != low(b[i]))
            return false;
    }
    return true;
}

}  // namespace

// The fake is held as a pointer, not a reference, so that its destructor can set it to null.
FakeObject::FakeObject(FakeChatPr& fake, Kind kind, std::string name)
    : fake_(&fake), kind_(kind), name_(std::move(name)) {}

FakeObject::~FakeObject() = default;

// Replaces the value of a matching item, which keeps its first spelling and its position;
// otherwise appends. Writing "name" over an existing "Name" therefore leaves a single item, still
// listed as "Name".
void FakeObject::SetItem(const std::string& name, Variant value) {
    for (auto& [n, v] : items) {
        if (SameItemName(n, name)) {
            v = std::move(value);
            return;
        }
    }
    items.emplace_back(name, std::move(value));
}

// Returns null when nothing matches. The pointer leads into the items vector, so it must not be
// kept across a SetItem, which may append and move the elements.
const Variant* FakeObject::FindItem(const std::string& name) const {
    for (const auto& [n, v] : items) {
        if (SameItemName(n, name))
            return &v;
    }
    return nullptr;
}

Variant FakeObject::Invoke(DispId id, InvokeKind how, std::vector<Variant>& args) {
    // A wrapper may still hold this object after the FakeChatPr has been destroyed. The null link
    // turns such a call into an ordinary DispatchError.
    if (fake_ == nullptr) {
        throw DispatchError::Runtime(automation::status::kFail, "the fake component is gone");
    }
    // Recorded before any script runs, so a call that is scripted to fail still appears in the
    // transcript.
    fake_->calls_.push_back({name_, kind_, id, how, args});
    Variant result;
    if (fake_->Scripted(*this, id, args, result)) {
        return result;
    }
    return Default(id, how, args);
}

// Answers a call that no script took. Control and item set look at the id and at the kind of call,
// which the item entry needs because reading and writing share one id. Maker and channel go by the
// id alone. Whatever is not listed returns an empty Variant, so its only trace is the record.
Variant FakeObject::Default(DispId id, InvokeKind how, std::vector<Variant>& args) {
    // An argument the caller did not pass reads as Empty. The shared static is there because the
    // lambda returns a reference, which must not point to a local.
    auto arg = [&](std::size_t i) -> const Variant& {
        static const Variant empty;
        return i < args.size() ? args[i] : empty;
    };
    switch (kind_) {
        case Kind::Control:
            if (id == dispid::kChannels && how == InvokeKind::PropertyGet)
                return Variant(&fake_->maker());
            // The Ref returned by NewItems is a temporary, but the fake's own list also holds the
            // set, so the pointer is still good when the Variant is built.
            if (id == dispid::kNewItems && how == InvokeKind::PropertyGet)
                return Variant(fake_->NewItems().get());
            return {};
        case Kind::Maker:
            if (id == dispid::kAddChannel)
                return Variant(fake_->NewChannel().get());
            // Only notes the number. The channel stays in the fake's list, and a number that was
            // never handed out is noted just the same.
            if (id == dispid::kRemoveChannel)
                fake_->discarded_.push_back(arg(0).ToI4());
            return {};
        case Kind::Channel:
            switch (id) {
                case dispid::kChannelNumber:
                    return Variant(number);
                case dispid::kChannelState:
                    return Variant(state);
                case dispid::kChannelName:
                    return Variant::Text(channelName);
                case dispid::kChannelTopic:
                    return Variant::Text(topic);
                // Wraps the value in a new item set under the requested name. With MaxMemberCount
                // at 20 the set holds that one item; for an unknown property it is empty, and the
                // failure comes only when the item is read from it.
                case dispid::kChannelProperty: {
                    std::string prop = arg(0).ToCp949();
                    auto it = properties.find(prop);
                    Ref<FakeObject> set = fake_->NewItems();
                    if (it != properties.end())
                        set->SetItem(prop, it->second);
                    return Variant(set.get());
                }
                // Creating and joining have the same effect here: the name is stored. Password,
                // modes and member limit are seen in the record alone.
                case dispid::kCreateChannel:
                case dispid::kJoinChannel:
                    channelName = arg(0).ToCp949();
                    return {};
                // Stored where the property read above looks, so a later read returns the changed
                // value.
                case dispid::kChangeChannelProperty:
                    properties[arg(0).ToCp949()] = arg(1).Deref();
                    return {};
                default:
                    return {};
            }
        case Kind::Items:
            if (id == dispid::kItemsKind && how == InvokeKind::PropertyPut) {
                itemsKind = arg(0).ToCp949();
                return {};
            }
            if (id == dispid::kItemNames && how == InvokeKind::PropertyGet) {
                std::vector<Variant> names;
                for (const auto& [n, v] : items)
                    names.push_back(Variant::Text(n));
                return Variant(std::move(names));
            }
            if (id == dispid::kItem && how == InvokeKind::PropertyGet) {
                // A missing item is a failure of the component's own code for a bad
                // argument, as the real component raises it.
                const std::string name = arg(0).ToCp949();
                if (const Variant* v = FindItem(name))
                    return *v;
                throw DispatchError::Raised(mschatpr::code::kBadArgument,
                                            "no item named '" + name + "'");
            }
            if (id == dispid::kItem && how == InvokeKind::PropertyPut) {
                SetItem(arg(0).ToCp949(), arg(1).Deref());
                return {};
            }
            return {};
    }
    return {};
}

// The factory captures this, so the registration must not outlive the object; the destructor
// removes it.
FakeChatPr::FakeChatPr() {
    automation::ClassTable::Instance().Register(
        ChatPrClassId(),
        automation::MakeRef<automation::FunctionFactory>([this] { return Create(); }));
}

// Unregisters first, so no new control can be requested from a fake that is going away. Then it
// clears the back pointer of the objects it holds, since wrappers may keep them alive longer.
FakeChatPr::~FakeChatPr() {
    automation::ClassTable::Instance().Unregister(ChatPrClassId());
    for (auto* list : {&channels_, &itemSets_}) {
        for (auto& o : *list)
            o->fake_ = nullptr;
    }
    if (control_)
        control_->fake_ = nullptr;
    if (maker_)
        maker_->fake_ = nullptr;
}

Ref<automation::Object> FakeChatPr::Create() {
    // The flag is reset before the throw, so one refusal is used up by one attempt and the next
    // succeeds.
    if (failCreation_) {
        failCreation_ = false;
        throw automation::CreationError(automation::status::kFail, "the fake refuses to be made");
    }
    // A reference is kept beside the one returned, so that tests can reach the control and Fire
    // can post events through it.
    control_ = automation::MakeRef<FakeObject>(*this, Kind::Control, "control");
    return Ref<automation::Object>(control_.get());
}

// Made on first request and reused, so every way of asking for the maker gives the same object.
FakeObject& FakeChatPr::maker() {
    if (!maker_)
        maker_ = automation::MakeRef<FakeObject>(*this, Kind::Maker, "maker");
    return *maker_;
}

// One counter supplies both the label in the record and the number the channel reports: the second
// channel is "channel 2" and answers 2. Removing a channel does not give its number back.
Ref<FakeObject> FakeChatPr::NewChannel() {
    int n = nextNumber_++;
    auto ch = automation::MakeRef<FakeObject>(*this, Kind::Channel, "channel " + std::to_string(n));
    ch->number = n;
    channels_.push_back(ch);
    return ch;
}

// Sets are counted apart from channels, and those made by Default count too. After a fixture's
// "items 1", the next channel property read produces "items 2".
Ref<FakeObject> FakeChatPr::NewItems(std::vector<std::pair<std::string, Variant>> items) {
    auto set = automation::MakeRef<FakeObject>(*this, Kind::Items,
                                               "items " + std::to_string(nextItems_++));
    set->items = std::move(items);
    itemSets_.push_back(set);
    return set;
}

// Minus one as the count means that the script never runs out.
void FakeChatPr::OnCall(Kind kind, DispId id, Answer f) {
    scripts_.push_back({kind, id, std::move(f), {}, 0, -1});
}

// An entry without an answer function is what marks a failure. A positive count limits how often
// it strikes, zero disables it, and a negative count sets no limit.
void FakeChatPr::FailCall(Kind kind, DispId id, std::string description, std::uint16_t wCode,
                          int times) {
    scripts_.push_back({kind, id, {}, std::move(description), wCode, times});
}

void FakeChatPr::ClearScripts() {
    scripts_.clear();
}

bool FakeChatPr::Scripted(FakeObject& self, DispId id, std::vector<Variant>& args,
                          Variant& result) {
    // The newest script for a call wins.
    for (auto it = scripts_.rbegin(); it != scripts_.rend(); ++it) {
        // Used-up scripts are passed over but not removed, so an older script for the same call
        // takes effect again.
        if (it->kind != self.kind() || it->id != id || it->times == 0)
            continue;
        // Counted down before the throw below, so a failure uses up one turn. With a count of 2,
        // two calls fail and the third goes to an older script or to Default.
        if (it->times > 0)
            --it->times;
        // The function runs while it is stored in scripts_, so it must not add or clear scripts
        // itself.
        if (it->answer) {
            result = it->answer(self, args);
            return true;
        }
        throw DispatchError::Raised(it->wCode, it->failure);
    }
    return false;
}

// Before a control has been created there is nothing to post through, and the event is dropped.
void FakeChatPr::Fire(DispId id, automation::EventArgs args) {
    if (control_)
        control_->Events().Post(id, std::move(args));
}

// Returns copies, oldest first, so the result stays usable after the record is cleared.
std::vector<Call> FakeChatPr::CallsOf(Kind kind, DispId id) const {
    std::vector<Call> out;
    for (const auto& c : calls_) {
        if (c.kind == kind && c.id == id)
            out.push_back(c);
    }
    return out;
}

// One line per recorded call in the order made, suited to a failure message.
std::string FakeChatPr::Transcript() const {
    std::string s;
    for (const auto& c : calls_)
        s += c.Describe() + "\n";
    return s;
}

}  // namespace fake
