// A module's factories behind its exports, the registry entries of its classes, and
// loading and letting go of modules.
#include "platform/automation/ObjectFactory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "platform/automation/ClassRegistration.h"
#include "platform/automation/ClassTable.h"
#include "platform/automation/CreationError.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/text/Cp949.h"
#include "tests/support/TempRegistry.h"

namespace automation {
namespace {

using confab::test::Entries;

// Parse's result is dereferenced without a check while the test binary starts up, so these
// literals must stay well-formed. The two ids differ only in their first group, which is enough to
// tell from a log which factory was asked.
const Guid kA = *Guid::Parse("{4E00000A-0000-4000-8000-000000000004}");
const Guid kB = *Guid::Parse("{4E00000B-0000-4000-8000-000000000004}");
// The same id as kClass in TestModule.cpp, and the two must change together: the loader tests ask
// the module for it. The ModuleFactories test uses it the other way round, as a class that none of
// its factories serves.
const Guid kModuleClass = *Guid::Parse("{0A0B0C0D-0000-4000-8000-00000000C1A5}");

// A factory whose registry update writes nothing: it notes its class id and returns the result it
// was built with, so a test can see who was asked and in what order. Its maker returns an empty
// Ref, which the CreateInstance check below relies on.
class Recording final : public ObjectFactory {
public:
    Recording(const Guid& clsid, ModuleCounter& c, bool ok, std::vector<Guid>& log)
        : ObjectFactory(clsid, "", c, [] { return Ref<Object>(); }), ok_(ok), log_(log) {}
    bool UpdateRegistry(bool) override {
        log_.push_back(ClassId());
        return ok_;
    }

private:
    bool ok_;
    // Held by reference, so the vector must outlive the factory; the test declares its log before
    // the ModuleFactories, which is therefore destroyed first.
    std::vector<Guid>& log_;
};

TEST(ModuleFactories, ServeTheirClassesAndStopAtTheFirstFailure) {
    ModuleCounter counter;
    std::vector<Guid> log;
    ModuleFactories factories;
    factories.Add(MakeRef<Recording>(kA, counter, false, log));
    factories.Add(MakeRef<Recording>(kB, counter, true, log));

    // Starts as a non-null value that is never dereferenced: only then does the nullptr check
    // after the failed lookup prove that GetClassObject cleared it.
    ClassFactory* out = reinterpret_cast<ClassFactory*>(0x1);
    EXPECT_EQ(factories.GetClassObject(&kModuleClass, &out), status::kClassNotAvailable);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factories.GetClassObject(nullptr, &out), status::kNullObject);
    EXPECT_EQ(factories.GetClassObject(&kB, nullptr), status::kNullObject);
    ASSERT_EQ(factories.GetClassObject(&kB, &out), kOk);
    Ref<ClassFactory> b(out);
    out->Release();  // the export's reference, now held by b
    EXPECT_EQ(b.get(), factories.All()[1].get());
    // A maker that makes nothing is a failure, not an empty object.
    EXPECT_THROW(b->CreateInstance(), CreationError);

    // kA was added first and returns false, so the walk ends there.
    EXPECT_FALSE(factories.UpdateRegistryAll(true));
    EXPECT_EQ(log, std::vector<Guid>{kA});  // the second was not tried
}

class ClassRegistrationTest : public confab::test::TempRegistryTest {};

TEST_F(ClassRegistrationTest, ServerClassWithItsProgIdAndAKoreanName) {
    ServerClass c{kA, "Sample.Thing.1", KO("견본"), "/opt/sample.ocx", "Apartment"};
    ASSERT_TRUE(RegisterServerClass(c));
    const std::string key = "CLSID\\" + kA.ToString();
    // Each entry reads key|value name, and nothing after the bar means the key's default value.
    // The whole dump is compared, so an entry too many fails the test as well as a missing one.
    EXPECT_EQ(Dump(), (Entries{{key + "|", "견본"},
                               {key + "\\InprocServer32|", "/opt/sample.ocx"},
                               {key + "\\InprocServer32|ThreadingModel", "Apartment"},
                               {key + "\\ProgID|", "Sample.Thing.1"},
                               {"Sample.Thing.1|", "견본"},
                               {"Sample.Thing.1\\CLSID|", kA.ToString()}}));
    // Asked in lower case although it was registered as "Sample.Thing.1": the lookup must ignore
    // case.
    EXPECT_EQ(ClassIdFromProgId("sample.thing.1"), kA);
    EXPECT_EQ(RegisteredModulePath(kA), "/opt/sample.ocx");
}

TEST_F(ClassRegistrationTest, UnregisteringLeavesAProgIdAnotherClassTookOver) {
    ASSERT_TRUE(RegisterServerClass({kA, "Sample.Thing.1", "A", "/a.ocx", "Apartment"}));
    ASSERT_TRUE(RegisterServerClass({kB, "Sample.Thing.1", "B", "/b.ocx", "Apartment"}));
    // The second registration pointed the shared ProgID at kB. Unregistering kA must therefore
    // compare the ProgID's class with its own before deleting: kA's CLSID key goes, the ProgID
    // stays until kB is unregistered.
    ASSERT_TRUE(UnregisterClass(kA, "Sample.Thing.1"));
    EXPECT_FALSE(KeyExists("CLSID\\" + kA.ToString()));
    EXPECT_EQ(ClassIdFromProgId("Sample.Thing.1"), kB);
    ASSERT_TRUE(UnregisterClass(kB, "Sample.Thing.1"));
    EXPECT_FALSE(ClassIdFromProgId("Sample.Thing.1"));
    EXPECT_TRUE(UnregisterClass(kB, "Sample.Thing.1"));  // nothing left: no failure
}

TEST_F(ClassRegistrationTest, RegistryThatRefusesKeepsNothingOfTheClass) {
    // The refusal is aimed at "Control", not at the entries a plain server class writes.
    // Registration must still fail as a whole, and the empty dump shows that the server part did
    // not stay behind either.
    Refuse("Control");
    ControlClass c;
    c.server = {kA, "Sample.Ctl.1", "Ctl", "/c.ocx", "Apartment"};
    EXPECT_FALSE(RegisterControlClass(c));
    EXPECT_EQ(Dump(), Entries{});
}

// The exact counts 0 and 1 hold only if no other module that could be freed is loaded in this
// process when the test runs.
TEST(ModuleLoader, LetsGoOfModulesWithoutLiveObjects) {
    const std::string path = TEST_MODULE_PATH;
    const std::string relative =
        std::filesystem::relative(path, std::filesystem::current_path()).string();
    EXPECT_EQ(LoadModule(relative), LoadModule(path));  // one file, one module
    ASSERT_TRUE(IsModuleLoaded(path));
    {
        Ref<Object> o = FactoryFromModule(path, kModuleClass)->CreateInstance();
        // The module's object answers id * 100, so 3 gives 300. The factory and the driver are
        // temporaries that end with their statements; from here on o alone keeps the module in
        // use.
        EXPECT_EQ(DispatchDriver(QueryAs<Dispatch>(o)).InvokeMethod(3).i4(), 300);
        EXPECT_EQ(FreeUnusedModules(), 0u);  // its object still lives
        EXPECT_TRUE(IsModuleLoaded(path));
    }
    // The block's end released o and brought the module's object count back to zero. Loading the
    // file twice above still makes one module, so one is freed.
    EXPECT_EQ(FreeUnusedModules(), 1u);
    EXPECT_FALSE(IsModuleLoaded(relative));
    // Loaded again on demand.
    EXPECT_EQ(
        DispatchDriver(QueryAs<Dispatch>(FactoryFromModule(path, kModuleClass)->CreateInstance()))
            .InvokeMethod(2)
            .i4(),
        200);
}

TEST(ModuleLoader, TellsTheFileOfAnAddress) {
    void* handle = LoadModule(TEST_MODULE_PATH);
    void* symbol = dlsym(handle, "DllGetClassObject");
    ASSERT_NE(symbol, nullptr);
    // The expected path is made canonical too, because TEST_MODULE_PATH may be spelled differently
    // from the path the loader reports.
    EXPECT_EQ(ModuleFileOf(symbol), std::filesystem::weakly_canonical(TEST_MODULE_PATH).string());
    EXPECT_EQ(ModuleFileOf(nullptr), "");
}

}  // namespace
}  // namespace automation
