// The loadable module: its four exports, its registry entries, and making the component
// by class id through the registry as the control does.
#include <dlfcn.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/automation/ClassTable.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/EventSource.h"
#include "platform/automation/Guid.h"
#include "platform/automation/ModuleExports.h"
#include "platform/mschatpr/Dispids.h"
#include "platform/registry/Registry.h"

namespace {

namespace dispid = mschatpr::dispid;

// The registry checks and the requests for the factory use this one id, so both tests speak of the
// same class.
const automation::Guid kClassId =
    *automation::Guid::Parse("{039397C0-46DF-11D0-99CB-00C04FD64497}");

// The directory is named by process id, so test processes running side by side do not share a
// registry. Tests within one process reuse the same path, which is why TearDown removes it.
class Module : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("chatpr-module-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // CONFAB_REGISTRY names this file before the module is loaded, and the first test opens
        // the same file itself to see what registration wrote.
        file_ = dir_ / "registry.db";
        ::setenv("CONFAB_REGISTRY", file_.c_str(), 1);
        // RTLD_NOW binds the module's functions at once, so an unresolved one fails here with
        // dlerror's text and not in the middle of a test.
        handle_ = ::dlopen(CHATPR_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
    }
    void TearDown() override {
        ::unsetenv("CONFAB_REGISTRY");
        std::filesystem::remove_all(dir_);
    }
    // The cast is unchecked: F must match the export's real signature. A name that is not exported
    // gives null, so the tests assert the pointers before calling them.
    template <typename F>
    F Export(const char* name) {
        return reinterpret_cast<F>(::dlsym(handle_, name));
    }

    std::filesystem::path dir_;
    std::filesystem::path file_;
    void* handle_ = nullptr;
};

TEST_F(Module, RegistersUnderItsClassIdAndUnregistersAgain) {
    auto reg = Export<automation::DllRegisterServerFn>("DllRegisterServer");
    auto unreg = Export<automation::DllUnregisterServerFn>("DllUnregisterServer");
    ASSERT_TRUE(reg && unreg);
    ASSERT_EQ(reg(), automation::kOk);
    const std::string key = "CLSID\\" + kClassId.ToString();
    {
        // This Registry is gone at the end of the block, so the check after unregistering reads
        // through a newly opened one.
        registry::Registry r(file_);
        auto path = r.GetString(key + "\\InprocServer32", "");
        ASSERT_TRUE(path);
        // Compares the files, not the spelling of their paths, so a relative path or a link to the
        // module passes too.
        EXPECT_TRUE(std::filesystem::equivalent(*path, CHATPR_MODULE_PATH));
        auto progId = r.GetString(key + "\\ProgID", "");
        ASSERT_TRUE(progId);
        EXPECT_EQ(r.GetString(*progId + "\\CLSID", ""), kClassId.ToString());
    }
    // Registered, the component is made by class id through the registry.
    {
        automation::Ref<automation::Object> o = automation::CreateObject(kClassId);
        auto d = automation::QueryAs<automation::Dispatch>(o);
        ASSERT_TRUE(d);
        ASSERT_NE(automation::EventSourceOf(o.get()), nullptr);
        automation::DispatchDriver drv(d);
        EXPECT_TRUE(drv.GetProperty(dispid::kChannels).ToDispatch());
    }
    ASSERT_EQ(unreg(), automation::kOk);
    registry::Registry r(file_);
    EXPECT_FALSE(r.GetString(key + "\\InprocServer32", ""));
}

TEST_F(Module, ServesItsFactoryAndCountsItsObjects) {
    auto get = Export<automation::DllGetClassObjectFn>("DllGetClassObject");
    auto canUnload = Export<automation::DllCanUnloadNowFn>("DllCanUnloadNow");
    ASSERT_TRUE(get && canUnload);
    // Starts as null so that the refused request below can be seen to have handed nothing out.
    automation::ClassFactory* raw = nullptr;
    automation::Guid other = *automation::Guid::Parse("{00000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(get(&other, &raw), automation::status::kClassNotAvailable);
    EXPECT_EQ(raw, nullptr);
    ASSERT_EQ(get(&kClassId, &raw), automation::kOk);
    automation::Ref<automation::ClassFactory> factory(raw);
    raw->Release();  // the export handed over one reference; the Ref took its own
    {
        // The object keeps the module in use until the block ends and its references go. The
        // factory is still held after that, yet the answer is kOk again: a held factory alone does
        // not count.
        auto object = factory->CreateInstance();
        EXPECT_EQ(canUnload(), automation::kFalse);
        automation::DispatchDriver drv(automation::QueryAs<automation::Dispatch>(object));
        auto items = drv.GetProperty(dispid::kNewItems).ToDispatch();
        EXPECT_TRUE(items);
    }
    EXPECT_EQ(canUnload(), automation::kOk);
    // A lock holds the module with no object alive, and each lock needs its own unlock.
    factory->LockServer(true);
    EXPECT_EQ(canUnload(), automation::kFalse);
    factory->LockServer(false);
    EXPECT_EQ(canUnload(), automation::kOk);
}

}  // namespace
