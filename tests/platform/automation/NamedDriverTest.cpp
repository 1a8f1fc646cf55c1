// Calls by member name: a class known by its ProgID, its type library found through the
// registry.
#include "platform/automation/NamedDriver.h"

#include <gtest/gtest.h>

#include "platform/automation/ClassTable.h"
#include "platform/automation/CreationError.h"
#include "platform/automation/ModuleExports.h"
#include "platform/automation/TypeLibRegistration.h"
#include "tests/support/TempRegistry.h"

namespace automation {
namespace {

const Guid kLib = *Guid::Parse("{2C000000-0000-4000-8000-000000000002}");
const Guid kIface = *Guid::Parse("{2C000001-0000-4000-8000-000000000002}");
const Guid kEvents = *Guid::Parse("{2C000002-0000-4000-8000-000000000002}");
const Guid kClass = *Guid::Parse("{2C000003-0000-4000-8000-000000000002}");
const Guid kBare = *Guid::Parse("{2C000004-0000-4000-8000-000000000002}");
// Serves as a key: SetUp stores the type library under this path and TearDown removes it by the
// same path.
const char* const kModule = "/opt/sample/gauge.ocx";

// Level (1, read-write), Serial (2, read-only), Add(n) (3) adds to the level.
class Gauge final : public Dispatch {
public:
    Variant Invoke(DispId id, InvokeKind kind, std::vector<Variant>& args) override {
        // Records the id before anything else, even for a call the object does not handle. An
        // empty list therefore proves that the object was not reached at all.
        calls.push_back(id);
        if (id == 1 && kind == InvokeKind::PropertyPut) {
            level = args.at(0).ToI4();
            return {};
        }
        if (id == 3 && kind == InvokeKind::Method) {
            level += args.at(0).ToI4();
            return {};
        }
        // Reads of Level land here, as does any other id: 2 answers 77 and the rest answer the
        // current level.
        return Variant(id == 2 ? 77 : level);
    }
    std::int32_t level = 0;
    std::vector<DispId> calls;
};

// Describes the members that Gauge implements. The numbers here must match those tested in
// Gauge::Invoke, because a call by name gets its dispatch id from this description.
TypeLibDesc GaugeLib() {
    TypeLibDesc d;
    d.guid = kLib;
    d.name = "GaugeLib";
    TypeDesc iface;
    iface.guid = kIface;
    iface.name = "_DGauge";
    iface.members = {
        {1, "Level", MemberKind::Property, VarType::I4, {}, false, {}},
        {2, "Serial", MemberKind::Property, VarType::I4, {}, true, {}},
        {3, "Add", MemberKind::Method, VarType::Empty, {{"n", VarType::I4}}, false, {}}};
    TypeDesc events;
    events.guid = kEvents;
    events.name = "_DGaugeEvents";
    events.members = {{7, "OnFull", MemberKind::Method, VarType::Empty, {}, false, {}}};
    TypeDesc cls;
    cls.kind = TypeKind::CoClass;
    cls.guid = kClass;
    cls.name = "Gauge";
    // The second flag is set only for the events interface. Its member 7 is what EventName later
    // reports as "OnFull".
    cls.interfaces = {{kIface, true, false}, {kEvents, true, true}};
    d.types = {iface, events, cls};
    return d;
}

class NamedDriverTest : public confab::test::TempRegistryTest {
protected:
    void SetUp() override {
        TempRegistryTest::SetUp();
        gauge = MakeRef<Gauge>();
        // Hands out the one gauge the fixture holds, so a test can inspect the object behind a
        // driver. The bare class below makes a new object each time.
        ClassTable::Instance().Register(
            kClass, MakeRef<FunctionFactory>([this] { return Ref<Object>(gauge); }));
        ClassTable::Instance().Register(
            kBare, MakeRef<FunctionFactory>([] { return Ref<Object>(MakeRef<Gauge>()); }));
        AddModuleTypeLib(kModule, 1, MakeRef<TypeLib>(GaugeLib()));
        ASSERT_EQ(RegisterTypeLib(TypeLib(GaugeLib()), kModule, "/opt/sample"), kOk);
        registry::Registry reg(file_);
        // Links the steps a driver follows: the ProgID leads to the class id, and the class id
        // leads to the type library and its version. The bare class gets no TypeLib entry, and the
        // broken one holds text that is not a class id.
        reg.Write([](registry::RegistryWriter& w) {
            w.SetString("Sample.Gauge.1\\CLSID", "", kClass.ToString());
            w.SetString("CLSID\\" + kClass.ToString() + "\\TypeLib", "", kLib.ToString());
            w.SetString("CLSID\\" + kClass.ToString() + "\\Version", "", "1.0");
            w.SetString("Sample.Bare.1\\CLSID", "", kBare.ToString());
            w.SetString("Sample.Broken.1\\CLSID", "", "not a class id");
        });
    }
    // The class table and the module type libraries outlive the fixture, so they are cleared here
    // before the base removes its own setup.
    void TearDown() override {
        ClassTable::Instance().Unregister(kClass);
        ClassTable::Instance().Unregister(kBare);
        RemoveModuleTypeLibs(kModule);
        TempRegistryTest::TearDown();
    }
    // Turns either kind of failure into its status so that cases can be compared by value, with
    // kOk when nothing was thrown. Other exceptions pass through and fail the test.
    static std::int32_t StatusOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const DispatchError& e) {
            return e.scode();
        } catch (const CreationError& e) {
            return e.status();
        }
        return kOk;
    }

    Ref<Gauge> gauge;
};

TEST_F(NamedDriverTest, CallsByNameReachTheMembersDispatchIds) {
    // The ProgID was registered as "Sample.Gauge.1", so the lookup has to ignore case. The member
    // names below are varied in the same way.
    NamedDriver d = NamedDriver::CreateByProgId("sample.gauge.1");
    EXPECT_EQ(d.object().get(), gauge.get());
    d.Put("level", 5);
    // Adds 3 to the level of 5 just written, so the next read gives 8.
    d.Call("ADD", 3);
    EXPECT_EQ(d.Get("Level").ToI4(), 8);
    EXPECT_EQ(d.Get("Serial").ToI4(), 77);
    // The order is write Level, call Add, read Level, read Serial. Level appears twice because
    // reading and writing share one id.
    EXPECT_EQ(gauge->calls, (std::vector<DispId>{1, 3, 1, 2}));
    EXPECT_EQ(d.EventName(7), "OnFull");
    EXPECT_EQ(d.EventName(8), "");
}

TEST_F(NamedDriverTest, WrongUseIsRefusedBeforeTheObjectIsCalled) {
    NamedDriver d = NamedDriver::Create(kClass);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"unknown name", [&] { d.Call("Subtract", 1); }},
        {"method read as a property", [&] { d.Get("Add"); }},
        {"property called as a method", [&] { d.Call("Level"); }},
        {"read-only property written", [&] { d.Put("Serial", 1); }},
    };
    for (const auto& [what, call] : cases) {
        SCOPED_TRACE(what);
        // Asks only for some failure, and the checks after the loop pin down two of the codes: a
        // name the library lacks is an unknown name, while writing a read-only property is a
        // member not found.
        EXPECT_NE(StatusOf(call), kOk);
    }
    EXPECT_EQ(StatusOf([&] { d.Call("Subtract"); }), status::kUnknownName);
    EXPECT_EQ(StatusOf([&] { d.Put("Serial", 1); }), status::kMemberNotFound);
    // Every refusal came from the type library's description, before the object was called.
    EXPECT_TRUE(gauge->calls.empty());
}

TEST_F(NamedDriverTest, ClassesThatCannotBeCalledByName) {
    // An unregistered ProgID and one whose stored class id cannot be parsed give the same status.
    EXPECT_EQ(StatusOf([] { NamedDriver::CreateByProgId("Sample.Missing.1"); }),
              status::kInvalidClassString);
    EXPECT_EQ(StatusOf([] { NamedDriver::CreateByProgId("Sample.Broken.1"); }),
              status::kInvalidClassString);
    // Made by the class table, but registered with no type library.
    EXPECT_EQ(StatusOf([] { NamedDriver::CreateByProgId("Sample.Bare.1"); }),
              status::kLibNotRegistered);
    // The same ProgID does make an object when no names are needed, so the failure above comes
    // from the missing type library alone.
    EXPECT_TRUE(CreateObjectByProgId("Sample.Bare.1"));
}

}  // namespace
}  // namespace automation
