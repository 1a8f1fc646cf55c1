/*
 * Checks both directions of calls by number: into an object through a dispatch map, and out to an
 * owner through an event sink map. Sample's Invoke hands each call to its static map, which finds
 * the row, converts the arguments and calls the typed member. The two sides treat bad calls
 * differently: the dispatch map raises a DispatchError with a status, while the sink drops an
 * event that fits no row. Both sides therefore log what really ran, so that a call wrongly let
 * through shows up.
 */
#include "platform/automation/DispatchMap.h"

#include <gtest/gtest.h>

#include "platform/automation/DispatchDriver.h"
#include "platform/text/Cp949.h"

namespace automation {
namespace {

// An object whose map uses every parameter kind.
class Sample : public Dispatch {
public:
    std::string name;
    // Only Login and List write here, so an empty list means neither of them ran.
    std::vector<std::string> calls;

    std::string GetName() const { return name; }
    void SetName(const std::string& n) { name = n; }
    void Login() { calls.push_back("Login"); }
    void List(const std::string& item, const std::string& key) {
        calls.push_back("List " + item + "," + key);
    }
    std::int32_t Add(std::int32_t a, std::int32_t b) { return a + b; }
    // Reports what each kind of parameter arrived as: an object, true and the integer 3 give
    // "obj,T,I4(3)". The flag is tested for null before it is written through.
    std::string Kinds(Dispatch* obj, bool flag, const Variant& v, bool* byRef) {
        if (byRef)
            *byRef = true;
        return std::string(obj ? "obj" : "null") + (flag ? ",T," : ",F,") + v.Describe();
    }

    Variant Invoke(DispId id, InvokeKind kind, std::vector<Variant>& args) override {
        return kMap.Invoke(*this, id, kind, args);
    }
    static const DispatchMap<Sample> kMap;
};

// No row states its parameter kinds. They come from the signature of the member function, so
// changing a signature also changes which arguments Invoke accepts.
const DispatchMap<Sample> Sample::kMap{
    DispProperty(1, "Name", &Sample::GetName, &Sample::SetName),
    DispMethod(2, "Login", &Sample::Login),
    DispMethod(6, "List", &Sample::List),
    DispMethod(7, "Add", &Sample::Add),
    DispMethod(8, "Kinds", &Sample::Kinds),
};

TEST(DispatchMap, CallsByDispidWithTypedArguments) {
    auto obj = MakeRef<Sample>();
    DispatchDriver d(obj);

    // The text goes in as CP949 and reaches the setter as CP949, while the property read back on
    // the next lines is UTF-16, so this covers conversion both ways.
    d.SetProperty(1, KO("김철수"));
    EXPECT_EQ(obj->name, KO("김철수"));
    EXPECT_EQ(d.GetProperty(1).bstr(), u"김철수");

    d.InvokeMethod(2);
    d.InvokeMethod(6, "Name", KO("방"));
    EXPECT_EQ(obj->calls, (std::vector<std::string>{"Login", "List Name," + KO("방")}));
    EXPECT_EQ(d.InvokeMethod(7, std::int32_t{2}, std::int32_t{40}).i4(), 42);

    // Lent to the call by address. The method sets it to true, which shows that a by-reference
    // argument writes to the caller's own variable.
    bool flag = false;
    Variant result = d.InvokeMethod(8, Ref<Dispatch>(obj), true, Variant(std::int32_t{3}),
                                    Variant::RefToBool(&flag));
    EXPECT_EQ(result.ToCp949(), "obj,T,I4(3)");
    EXPECT_TRUE(flag);
    EXPECT_EQ(Sample::kMap.Find(8)->params,
              (std::vector<ParamKind>{ParamKind::Object, ParamKind::Bool, ParamKind::Variant,
                                      ParamKind::BoolRef}));
}

TEST(DispatchMap, BadCallsRaiseDispatchFailures) {
    auto obj = MakeRef<Sample>();
    DispatchDriver d(obj);
    // Each case pairs a faulty call with its status. Using a member in the wrong way counts as not
    // found, just like an unknown number; a wrong count and a wrong type have statuses of their
    // own.
    const struct {
        const char* name;
        std::function<void()> call;
        std::int32_t scode;
    } cases[] = {
        {"unknown dispid", [&] { d.InvokeMethod(99); }, status::kMemberNotFound},
        {"method called as property", [&] { d.GetProperty(2); }, status::kMemberNotFound},
        {"property called as method", [&] { d.InvokeMethod(1); }, status::kMemberNotFound},
        {"too few arguments", [&] { d.InvokeMethod(6, "x"); }, status::kBadParamCount},
        {"too many arguments", [&] { d.InvokeMethod(2, std::int32_t{1}); }, status::kBadParamCount},
        {"wrong type", [&] { d.InvokeMethod(7, Ref<Dispatch>(obj), std::int32_t{1}); },
         status::kTypeMismatch},
        {"by-reference flag missing",
         [&] { d.InvokeMethod(8, Variant(), true, Variant(), Variant(true)); },
         status::kTypeMismatch},
        {"empty reference", [&] { DispatchDriver().InvokeMethod(2); }, status::kNullObject},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no failure";
        } catch (const DispatchError& e) {
            EXPECT_EQ(e.scode(), c.scode);
            // Never 0, which is an object's own answer that callers read.
            EXPECT_EQ(e.wCode(), kRuntimeErrorCode);
            EXPECT_TRUE(e.FromRuntime());
            EXPECT_FALSE(e.description().empty());
        }
    }
    // The cases include List with one argument and Login with one too many. Both would have
    // logged, so the arguments must be checked before the method is called.
    EXPECT_TRUE(obj->calls.empty());
}

// An owner with a sink map for child 1000.
class Owner {
public:
    std::vector<std::string> seen;
    void OnState(std::int32_t s) { seen.push_back("state " + std::to_string(s)); }
    void OnError(std::int32_t code, const std::string& desc, const Variant&) {
        seen.push_back("error " + std::to_string(code) + " " + desc);
    }
    void OnChannel(Dispatch* ch, std::int32_t s) {
        seen.push_back(std::string(ch ? "channel " : "null ") + std::to_string(s));
    }
    // Reads through the pointer, so it relies on the sink dropping an event whose flag was not
    // passed by reference. The last fire below sends exactly that.
    void OnFlag(const std::string&, const std::string&, const Variant&, bool* flag) {
        seen.push_back(std::string("flag ") + (*flag ? "1" : "0"));
    }
    static const EventSinkMap<Owner> kSinkMap;
};

const EventSinkMap<Owner> Owner::kSinkMap{
    SinkRow(1000, 110, "ConnectionState", &Owner::OnState),
    SinkRow(1000, 111, "Error", &Owner::OnError),
    SinkRow(1000, 112, "ChannelState", &Owner::OnChannel),
    SinkRow(1000, 131, "Flag", &Owner::OnFlag),
};

TEST(EventSinkMap, DeliversKnownEventsAndDropsTheRest) {
    Owner owner;
    auto sink = MakeRef<EventSink<Owner>>(&owner, 1000, &Owner::kSinkMap);
    // Takes the list by value because Invoke wants a list it may change, and the calls below pass
    // temporaries.
    auto fire = [&](DispId id, std::vector<Variant> args) {
        sink->Invoke(id, InvokeKind::Method, args);
    };
    fire(110, {Variant(std::int32_t{4})});
    fire(111, {Variant(std::int32_t{3025}), Variant::Text(KO("없음")), Variant()});
    // An empty object reference is still of the right kind: the event is delivered and the handler
    // gets a null pointer, hence "null 2".
    fire(112, {Variant(Ref<Dispatch>()), Variant(std::int32_t{2})});
    bool flag = true;
    fire(131, {Variant::Text("a"), Variant::Text("b"), Variant(), Variant::RefToBool(&flag)});
    fire(114, {Variant(), Variant(std::int32_t{1})});  // no row: dropped
    fire(110, {});                                     // wrong count: dropped
    fire(110, {Variant(std::vector<Variant>{})});      // wrong kind: dropped
    fire(131, {Variant::Text("a"), Variant::Text("b"), Variant(), Variant(true)});  // not by ref

    EXPECT_EQ(owner.seen, (std::vector<std::string>{"state 4", "error 3025 " + KO("없음"), "null 2",
                                                    "flag 1"}));
    EXPECT_TRUE(flag);

    // Events for another child id have no row either.
    auto other = MakeRef<EventSink<Owner>>(&owner, 1001, &Owner::kSinkMap);
    // Fits the row for event 110, so only the child id, and later the disconnect, can be what
    // stops it.
    std::vector<Variant> args{Variant(std::int32_t{4})};
    other->Invoke(110, InvokeKind::Method, args);
    // Cuts the sink off from its owner. The sink can still be called afterwards, but the event
    // goes nowhere, so the count stays at the four delivered earlier.
    sink->Disconnect();
    sink->Invoke(110, InvokeKind::Method, args);
    EXPECT_EQ(owner.seen.size(), 4u);
}

}  // namespace
}  // namespace automation
