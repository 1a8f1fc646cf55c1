// Type libraries: lookup by name, their registry entries, and finding them again from a
// class id through the registry.
#include "platform/automation/TypeLib.h"

#include <gtest/gtest.h>

#include "platform/automation/DispatchError.h"
#include "platform/automation/ModuleExports.h"
#include "platform/automation/TypeLibRegistration.h"
#include "tests/support/TempRegistry.h"

namespace automation {
namespace {

using confab::test::Entries;

const Guid kLib = *Guid::Parse("{1B000000-0000-4000-8000-000000000001}");
const Guid kIface = *Guid::Parse("{1B000001-0000-4000-8000-000000000001}");
const Guid kClass = *Guid::Parse("{1B000002-0000-4000-8000-000000000001}");
const Guid kOtherIface = *Guid::Parse("{1B000003-0000-4000-8000-000000000001}");

// Builds a library with one dispatch interface and one class that implements it. The default
// version is 2.10, chosen so that the minor number looks different in hex, and the locale is
// 0x409. Tests change the returned copy to get variants such as the neutral one.
TypeLibDesc SampleDesc(std::uint16_t major = 2, std::uint16_t minor = 10) {
    TypeLibDesc d;
    d.guid = kLib;
    d.name = "SampleLib";
    d.major = major;
    d.minor = minor;
    d.lcid = 0x409;
    d.helpString = "Sample module";
    TypeDesc iface;
    iface.guid = kIface;
    iface.name = "_DSample";
    iface.members = {{1, "Level", MemberKind::Property, VarType::I4, {}, false, {}},
                     {2, "Reset", MemberKind::Method, VarType::Empty, {}, false, {}}};
    TypeDesc cls;
    cls.kind = TypeKind::CoClass;
    cls.guid = kClass;
    cls.name = "Sample";
    // The flags make kIface the default interface of the class but not an event interface. That is
    // why asking DefaultInterfaceOf for the event side finds nothing.
    cls.interfaces = {{kIface, true, false}};
    d.types = {iface, cls};
    return d;
}

TEST(TypeLib, NamesCompareWithoutCase) {
    TypeLib lib(SampleDesc());
    ASSERT_NE(lib.FindType("_dsample"), nullptr);
    EXPECT_EQ(lib.FindType("sample")->guid, kClass);
    EXPECT_EQ(lib.FindType("Missing"), nullptr);
    EXPECT_EQ(lib.DefaultInterfaceOf(kClass), lib.FindType(kIface));
    EXPECT_EQ(lib.DefaultInterfaceOf(kClass, true), nullptr);  // no event interface
    EXPECT_EQ(lib.DefaultInterfaceOf(kIface), nullptr);        // not a class
    const TypeDesc& iface = *lib.FindType(kIface);
    // Member names ignore case as type names do: RESET finds Reset, whose id is 2. One letter
    // more, as in Resets below, is another name and must throw instead of matching a prefix.
    EXPECT_EQ(IdOfName(iface, "RESET"), 2);
    try {
        IdOfName(iface, "Resets");
        FAIL();
    } catch (const DispatchError& e) {
        EXPECT_EQ(e.scode(), status::kUnknownName);
    }
}

class TypeLibRegistryTest : public confab::test::TempRegistryTest {
protected:
    // Libraries handed over with AddModuleTypeLib are not part of the temporary registry, so they
    // are taken back here to keep them from reaching the next test. This runs after tests that
    // added none too, so removing an unknown path must do no harm.
    void TearDown() override {
        RemoveModuleTypeLibs("/opt/a/sample.ocx");
        RemoveModuleTypeLibs("/opt/b/sample-neutral.ocx");
        TempRegistryTest::TearDown();
    }
};

TEST_F(TypeLibRegistryTest, RegisteringRecordsTheLibraryAndItsInterfaces) {
    TypeLib lib(SampleDesc());
    ASSERT_EQ(RegisterTypeLib(lib, "/opt/a/sample.ocx", "/opt/a"), kOk);
    // Version 2.10 becomes 2.a because 10 is written as a hex digit. The locale key 409 below is
    // hex as well, from 0x409.
    const std::string v = "TypeLib\\" + kLib.ToString() + "\\2.a";  // hex, as versions go
    const std::string i = "Interface\\" + kIface.ToString();
    EXPECT_EQ(Dump(), (Entries{{v + "|", "Sample module"},
                               {v + "\\FLAGS|", "0"},
                               {v + "\\HELPDIR|", "/opt/a"},
                               {v + "\\409\\linux|", "/opt/a/sample.ocx"},
                               {i + "|", "_DSample"},
                               {i + "\\TypeLib|", kLib.ToString()},
                               {i + "\\TypeLib|Version", "2.a"}}));
}

TEST_F(TypeLibRegistryTest, LoadingPrefersTheLocaleThenNeutralThenAny) {
    // Ties each library to a module path in memory, so the paths under /opt need no files. The
    // registry is still empty at this point.
    AddModuleTypeLib("/opt/a/sample.ocx", 1, MakeRef<TypeLib>(SampleDesc()));
    TypeLibDesc neutral = SampleDesc();
    neutral.lcid = 0;
    neutral.helpString = "neutral";
    AddModuleTypeLib("/opt/b/sample-neutral.ocx", 1, MakeRef<TypeLib>(neutral));

    Ref<TypeLib> got;
    // Knowing the module's library is not enough: without a registry entry that leads to its path
    // the lookup fails.
    EXPECT_EQ(LoadRegTypeLib(kLib, 2, 10, 0x409, got), status::kLibNotRegistered);
    ASSERT_EQ(RegisterTypeLib(TypeLib(SampleDesc()), "/opt/a/sample.ocx", "/opt/a"), kOk);
    ASSERT_EQ(LoadRegTypeLib(kLib, 2, 10, 0x412, got), kOk);  // only 409 there: that one
    EXPECT_EQ(got->Desc().helpString, "Sample module");
    ASSERT_EQ(RegisterTypeLib(TypeLib(neutral), "/opt/b/sample-neutral.ocx", "/opt/b"), kOk);
    // The same request for 0x412 as before, but now a neutral library is registered too, and it
    // wins over the one for 0x409.
    ASSERT_EQ(LoadRegTypeLib(kLib, 2, 10, 0x412, got), kOk);
    EXPECT_EQ(got->Desc().helpString, "neutral");
    ASSERT_EQ(LoadRegTypeLib(kLib, 2, 10, 0x409, got), kOk);
    EXPECT_EQ(got->Desc().helpString, "Sample module");
    // Only major version 2 is registered, so a request for 1.0 finds nothing, even though the
    // library id and locale match.
    EXPECT_EQ(LoadRegTypeLib(kLib, 1, 0, 0x409, got), status::kLibNotRegistered);

    // From a class id, by its TypeLib and Version entries.
    registry::Registry reg(file_);
    const std::string key = "CLSID\\" + kClass.ToString();
    // Written by hand because RegisterTypeLib makes no entries under CLSID.
    reg.SetString(key + "\\TypeLib", "", kLib.ToString());
    EXPECT_EQ(TypeLibOfClass(kClass, got), status::kLibNotRegistered);  // no version yet
    // The text is read back as hex, so 2.a leads to the library registered as 2.10.
    reg.SetString(key + "\\Version", "", "2.a");
    ASSERT_EQ(TypeLibOfClass(kClass, got), kOk);
    EXPECT_EQ(got->DefaultInterfaceOf(kClass)->name, "_DSample");
}

TEST_F(TypeLibRegistryTest, UnregisteringTakesTheLastLocaleWithTheInterfaces) {
    TypeLibDesc neutral = SampleDesc();
    neutral.lcid = 0;
    ASSERT_EQ(RegisterTypeLib(TypeLib(SampleDesc()), "/opt/a/sample.ocx", "/opt/a"), kOk);
    ASSERT_EQ(RegisterTypeLib(TypeLib(neutral), "/opt/b/sample-neutral.ocx", "/opt/b"), kOk);
    // An interface of another library stays whatever happens to this one.
    registry::Registry reg(file_);
    // The foreign interface carries the same version, 2.a, but another library id. Removal must
    // therefore go by the id; matching on the version alone would delete this entry.
    reg.SetString("Interface\\" + kOtherIface.ToString() + "\\TypeLib", "",
                  "{1B0000FF-0000-4000-8000-000000000001}");
    reg.SetString("Interface\\" + kOtherIface.ToString() + "\\TypeLib", "Version", "2.a");

    const std::string v = "TypeLib\\" + kLib.ToString() + "\\2.a";
    // Takes away only the 0x409 entry. The neutral one still needs the interface entries, so they
    // stay.
    ASSERT_EQ(UnRegisterTypeLib(kLib, 2, 10, 0x409), kOk);
    EXPECT_FALSE(KeyExists(v + "\\409"));
    EXPECT_TRUE(KeyExists(v + "\\0\\linux"));
    EXPECT_TRUE(KeyExists("Interface\\" + kIface.ToString()));

    // This was the last locale, so the whole library key goes, and with it the interfaces that
    // belong to the library.
    ASSERT_EQ(UnRegisterTypeLib(kLib, 2, 10, 0), kOk);
    EXPECT_FALSE(KeyExists("TypeLib\\" + kLib.ToString()));
    EXPECT_FALSE(KeyExists("Interface\\" + kIface.ToString()));
    EXPECT_TRUE(KeyExists("Interface\\" + kOtherIface.ToString()));
    EXPECT_EQ(UnRegisterTypeLib(kLib, 2, 10, 0), kOk);  // nothing left to remove
}

TEST_F(TypeLibRegistryTest, RegistryThatCannotBeWrittenIsReported) {
    // Only the library's own key is refused, yet the dump must be empty, so no Interface entries
    // may remain from the failed attempt.
    Refuse("TypeLib");
    EXPECT_EQ(RegisterTypeLib(TypeLib(SampleDesc()), "/opt/a/sample.ocx", "/opt/a"),
              status::kRegistryAccess);
    EXPECT_EQ(Dump(), Entries{});
}

TEST(TypeLibLoad, ModuleWithoutTheResourceOrNoModuleAtAll) {
    Ref<TypeLib> got;
    // This module exists but carries no type library. It gives the same status as a file that does
    // not exist, and got stays empty.
    EXPECT_EQ(LoadTypeLib(TEST_MODULE_PATH, got), status::kCantLoadLibrary);
    EXPECT_FALSE(got);
    EXPECT_EQ(LoadTypeLib("/nonexistent/none.ocx", got), status::kCantLoadLibrary);
}

}  // namespace
}  // namespace automation
