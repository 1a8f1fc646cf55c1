/*
 * Exercises three ways in which a class id becomes an object: a factory registered in the process,
 * a module path given by the installed locator, and a module path read from the registry when no
 * locator is set. A class that none of them can supply raises CreationError. The class table, the
 * locator and the registry variable belong to the whole process, so each test that sets one of
 * them clears it before it ends.
 */
#include "platform/automation/ClassTable.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "platform/automation/DispatchDriver.h"
#include "platform/registry/Registry.h"

namespace automation {
namespace {

const Guid kFake = *Guid::Parse("{11111111-2222-3333-4444-555555555555}");
const Guid kModuleClass = *Guid::Parse("{0A0B0C0D-0000-4000-8000-00000000C1A5}");

class Thing : public Dispatch {
public:
    // The answer depends on the id, so member 21 giving 42 shows that the call reached this object
    // with its id intact.
    Variant Invoke(DispId id, InvokeKind, std::vector<Variant>&) override {
        return Variant(id * 2);
    }
};

TEST(ClassTable, InProcessClassesComeFirst) {
    ClassTable::Instance().Register(
        kFake, MakeRef<FunctionFactory>([] { return Ref<Object>(MakeRef<Thing>()); }));
    Ref<Object> o = CreateObject(kFake);
    auto d = QueryAs<Dispatch>(o);
    ASSERT_TRUE(d);
    EXPECT_EQ(DispatchDriver(d).InvokeMethod(21).i4(), 42);
    ClassTable::Instance().Unregister(kFake);
    // Clears the locator so that, with the factory gone too, the next call has to fail.
    SetModuleLocator({});
    EXPECT_THROW(CreateObject(kFake), CreationError);
}

TEST(ClassTable, LoadsModulesFoundByTheLocator) {
    SetModuleLocator([](const Guid& g) -> std::optional<std::string> {
        if (g == kModuleClass)
            return std::string(TEST_MODULE_PATH);
        return std::nullopt;
    });
    Ref<Object> o = CreateObject(kModuleClass);
    // The test module answers with a hundred times the id: 5 gives 500 here and 1 gives 100 in the
    // registry test.
    EXPECT_EQ(DispatchDriver(QueryAs<Dispatch>(o)).InvokeMethod(5).i4(), 500);
    SetModuleLocator({});
}

TEST(ClassTable, ModuleFailuresAreClear) {
    try {
        FactoryFromModule("/nonexistent/module.so", kModuleClass);
        FAIL();
    } catch (const CreationError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/module.so"), std::string::npos);
    }
    try {
        FactoryFromModule(TEST_MODULE_PATH, kFake);  // loads, but serves no such class
        FAIL();
    } catch (const CreationError& e) {
        EXPECT_NE(std::string(e.what()).find(kFake.ToString()), std::string::npos);
    }
}

TEST(ClassTable, FindsModulesThroughTheRegistry) {
    // The process id in the name keeps test runs that overlap from sharing a registry file.
    auto dir = std::filesystem::temp_directory_path() /
               ("confab-classtable-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "registry.db";
    ::setenv("CONFAB_REGISTRY", file.c_str(), 1);
    SetModuleLocator({});
    // The same call succeeds once the path is written, so a failed lookup must not be remembered.
    EXPECT_THROW(CreateObject(kModuleClass), CreationError);  // not registered yet
    registry::Registry(file).SetString("CLSID\\" + kModuleClass.ToString() + "\\InprocServer32", "",
                                       TEST_MODULE_PATH);
    Ref<Object> o = CreateObject(kModuleClass);
    EXPECT_EQ(DispatchDriver(QueryAs<Dispatch>(o)).InvokeMethod(1).i4(), 100);
    ::unsetenv("CONFAB_REGISTRY");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace automation
