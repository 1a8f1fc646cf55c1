// confab.ocx as a container meets it: registered through its exports, the control made
// by its ProgID through the registry and the module loader, called by dispatch id and by
// name through the type library, its property page shown by the Properties verb, and the
// module let go. Nothing of the control is linked into this test.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/activex/OleControl.h"
#include "platform/activex/PropertyFrame.h"
#include "platform/automation/ClassTable.h"
#include "platform/automation/ComponentCategories.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/EventQueue.h"
#include "platform/automation/ModuleExports.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/NamedDriver.h"
#include "platform/automation/TypeLibRegistration.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "resources/ConfabIds.h"
#include "resources/ResourceIds.h"
#include "tests/support/TempRegistry.h"

namespace {

using automation::Ref;
using confab::test::Entries;
namespace step = ui::step;

// Loads the built module, calls its exports and compares the whole registry with lists of expected
// entries, so a surplus entry fails a test just as a missing one does. Two parameterised suites
// make one step of registering or unregistering fail and work out from the full lists what must be
// left. The remaining tests create objects, drive them through dispatch and dialogs, and then ask
// the module whether it can unload. That answer holds only after references are released and the
// event queue is drained. The ids are spelled out here, so a changed id in the module shows up as
// a failure.
const std::string kControl = "{6C0FAB13-3D2A-4B7E-9A51-1E0C0FAB0001}";
const std::string kPage = "{6C0FAB14-3D2A-4B7E-9A51-1E0C0FAB0001}";
const std::string kLib = "{6C0FAB10-3D2A-4B7E-9A51-1E0C0FAB0001}";
const std::string kDispatch = "{6C0FAB11-3D2A-4B7E-9A51-1E0C0FAB0001}";
const std::string kEvents = "{6C0FAB12-3D2A-4B7E-9A51-1E0C0FAB0001}";
// These two name categories, not classes. Each turns up twice after registering: under Component
// Categories and under the control's Implemented Categories.
const std::string kScriptable = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
const std::string kInitializable = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";

// Gives each test the module's path, typed access to its exports and the entries a full
// registration writes.
class ModuleLoadTest : public confab::test::TempRegistryTest {
protected:
    void SetUp() override {
        TempRegistryTest::SetUp();
        ui::EnsureApplication();
        // Registry entries are compared with this path as text, so it is made absolute, with links
        // and dot segments resolved, before anything uses it.
        path_ = std::filesystem::weakly_canonical(CONFAB_MODULE_PATH).string();
    }
    void TearDown() override {
        // The module is let go first, while the test's registry is still in place.
        automation::FreeUnusedModules();
        TempRegistryTest::TearDown();
    }

    // Finds an export by name in the loaded module. F is the function pointer type to call it by;
    // dlsym returns a bare address, so nothing checks that F matches the export's real signature.
    template <typename F>
    F Export(const char* name) {
        auto f = reinterpret_cast<F>(dlsym(automation::LoadModule(path_), name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    std::int32_t Register() {
        return Export<automation::DllRegisterServerFn>("DllRegisterServer")();
    }
    std::int32_t Unregister() {
        return Export<automation::DllUnregisterServerFn>("DllUnregisterServer")();
    }
    // Answers kOk when no object of the module is alive and kFalse otherwise. The lookup goes
    // through LoadModule, so asking brings the module in; use IsModuleLoaded to learn whether it
    // is loaded.
    std::int32_t CanUnloadNow() {
        return Export<automation::DllCanUnloadNowFn>("DllCanUnloadNow")();
    }

    // What registering writes besides the component categories.
    Entries ClassAndLibraryEntries() const {
        // Keys are written as Dump() gives them: the value name follows the bar, nothing after the
        // bar means the default value, and a key without a bar is one that holds neither values
        // nor subkeys.
        const std::string c = "CLSID\\" + kControl;
        const std::string p = "CLSID\\" + kPage;
        const std::string t = "TypeLib\\" + kLib + "\\1.0";
        return {
            {c + "|", "Confab Control"},
            {c + "\\InprocServer32|", path_},
            {c + "\\InprocServer32|ThreadingModel", "Apartment"},
            {c + "\\ProgID|", "CONFAB.ConfabCtrl.1"},
            {c + "\\Control", ""},
            {c + "\\ToolboxBitmap32|", path_ + ", 1"},
            {c + "\\MiscStatus|", "0"},
            {c + "\\MiscStatus\\1|", "131473"},
            {c + "\\TypeLib|", kLib},
            {c + "\\Version|", "1.0"},
            {c + "\\Implemented Categories\\" + kScriptable, ""},
            {c + "\\Implemented Categories\\" + kInitializable, ""},
            {"CONFAB.ConfabCtrl.1|", "Confab Control"},
            {"CONFAB.ConfabCtrl.1\\CLSID|", kControl},
            {p + "|", "Confab Property Page"},
            {p + "\\InprocServer32|", path_},
            {p + "\\InprocServer32|ThreadingModel", "Apartment"},
            {t + "|", "Confab ActiveX Control module"},
            {t + "\\FLAGS|", "0"},
            {t + "\\HELPDIR|", std::filesystem::path(path_).parent_path().string()},
            {t + "\\409\\linux|", path_},
            {"Interface\\" + kDispatch + "|", "_DConfab"},
            {"Interface\\" + kDispatch + "\\TypeLib|", kLib},
            {"Interface\\" + kDispatch + "\\TypeLib|Version", "1.0"},
            {"Interface\\" + kEvents + "|", "_DConfabEvents"},
            {"Interface\\" + kEvents + "\\TypeLib|", kLib},
            {"Interface\\" + kEvents + "\\TypeLib|Version", "1.0"},
        };
    }
    // Kept apart from the other entries because unregistering leaves these in place.
    static Entries CategoryEntries() {
        return {
            {"Component Categories\\" + kScriptable + "|409",
             "Controls that are safely scriptable"},
            {"Component Categories\\" + kInitializable + "|409",
             "Controls safely initializable from persistent data"},
        };
    }
    // Takes a by value and adds b's entries to that copy, so neither of the caller's lists
    // changes.
    static Entries Merge(Entries a, const Entries& b) {
        a.insert(b.begin(), b.end());
        return a;
    }

    std::string path_;
};

TEST_F(ModuleLoadTest, RegistersEveryEntryUnregistersAllButTheCategories) {
    ASSERT_EQ(Register(), automation::kOk);
    // This first dump is the yardstick for the second and third registration below.
    const Entries registered = Dump();
    EXPECT_EQ(registered, Merge(ClassAndLibraryEntries(), CategoryEntries()));

    // Twice is harmless: each step writes its entries again.
    ASSERT_EQ(Register(), automation::kOk);
    EXPECT_EQ(Dump(), registered);

    // Gone but the categories (and the empty top keys every registry has).
    ASSERT_EQ(Unregister(), automation::kOk);
    EXPECT_EQ(Dump(),
              Merge(CategoryEntries(), {{"CLSID", ""}, {"Interface", ""}, {"TypeLib", ""}}));
    // Unregistering what is not registered finds nothing to remove.
    EXPECT_EQ(Unregister(), automation::kOk);

    // Registering over the leftover categories and emptied top keys must give exactly the first
    // result again.
    ASSERT_EQ(Register(), automation::kOk);
    EXPECT_EQ(Dump(), registered);
}

// The steps of registering in order: type library, control class, the two categories
// and the class in each, the property page. A refused step ends registering there.
struct FailureCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* what;
    // Empty when the case fails in some other way than by a refused key.
    std::string refusedKey;  // a key name the registry refuses to make
    // Takes the category manager out of the class table while the module registers.
    bool noCategoryManager;
    // What DllRegisterServer must return.
    std::int32_t status;
    // Covers the Interface entries too, which are written in the type library's step.
    bool typeLibRecorded;
    bool controlRecorded;
    // From 0 to 2, in the order of registering: 1 means the scriptable category only.
    int categoriesRecorded;  // categories, each with the class in it
    bool pageRecorded;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.what;
}

// Adds GetParam() to the module fixture, so each case runs with a registry and entry lists like
// those of the plain tests.
class RegistrationFailure : public ModuleLoadTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RegistrationFailure, StopsAtTheFailedStepAndKeepsWhatWasWritten) {
    const FailureCase& c = GetParam();
    if (!c.refusedKey.empty()) {
        Refuse(c.refusedKey);
    }
    if (c.noCategoryManager) {
        // The module looks the manager up in the same class table as this process, so removing it
        // here is enough to make the module's category step fail.
        automation::ClassTable::Instance().Unregister(automation::kStdComponentCategoriesMgr);
    }
    // An EXPECT, not an ASSERT: a wrong status must not skip putting the manager back on the next
    // line.
    EXPECT_EQ(Register(), c.status);
    // Runs for every case, also for those that never took the manager out.
    automation::ClassTable::Instance().Register(automation::kStdComponentCategoriesMgr,
                                                automation::ComponentCategoryManagerFactory());

    // Start from everything a full registration writes, then keep the entries whose step was
    // reached and succeeded.
    const Entries all = Merge(ClassAndLibraryEntries(), CategoryEntries());
    Entries expected;
    for (const auto& [key, value] : all) {
        const bool typeLib = key.starts_with("TypeLib\\") || key.starts_with("Interface\\");
        // Matches both places a category leaves a trace: its own key and the one under the
        // control's class.
        const bool scriptable = key.find(kScriptable) != std::string::npos;
        const bool initializable = key.find(kInitializable) != std::string::npos;
        const bool page = key.starts_with("CLSID\\" + kPage);
        // The order of these choices matters. The control's Implemented Categories keys contain a
        // category id and also lie under the control's CLSID, so the categories are asked first.
        // For SecondCategoryCannotBeRecorded the count is 1: both scriptable entries stay, both
        // initializable ones go, and the control's other entries stay. What matches nothing, such
        // as the ProgID key, belongs to the control.
        const bool keep = typeLib         ? c.typeLibRecorded
                          : scriptable    ? c.categoriesRecorded >= 1
                          : initializable ? c.categoriesRecorded >= 2
                          : page          ? c.pageRecorded
                                          : c.controlRecorded;
        if (keep) {
            expected.insert({key, value});
        }
    }
    EXPECT_EQ(Dump(), expected);
}

// Each case breaks a later step than the one before, except that the two category cases break the
// same step at its first and second category. Only the type library has a status of its own; all
// later steps report kSelfRegClass. Refusing the ProgID key must leave none of the control's
// entries, not even those under CLSID.
INSTANTIATE_TEST_SUITE_P(
    Steps, RegistrationFailure,
    ::testing::Values(FailureCase{"TypeLibCannotBeRecorded", "TypeLib", false,
                                  automation::kSelfRegTypeLib, false, false, 0, false},
                      FailureCase{"ControlClassCannotBeRecorded", "CONFAB.ConfabCtrl.1", false,
                                  automation::kSelfRegClass, true, false, 0, false},
                      FailureCase{"CategoryManagerCannotBeMade", "", true,
                                  automation::kSelfRegClass, true, true, 0, false},
                      FailureCase{"SecondCategoryCannotBeRecorded", kInitializable, false,
                                  automation::kSelfRegClass, true, true, 1, false},
                      FailureCase{"PropertyPageCannotBeRecorded", kPage, false,
                                  automation::kSelfRegClass, true, true, 2, false}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.what); });

// Unregistering in order: type library, control class, property page. A refused
// removal ends unregistering there and keeps what it could not remove, and what comes
// after it.
struct RemovalCase {
    // Ends the test's name, under the same limits as in FailureCase.
    const char* what;
    std::string refusedKey;  // a key name the registry refuses to delete
    // What DllUnregisterServer must return.
    std::int32_t status;
    // Stands for the Interface entries as well.
    bool typeLibKept;
    // Stands for all of the control's entries, with its ProgID key and its Implemented Categories.
    bool controlKept;
    bool pageKept;
};

// The same service to GoogleTest as for FailureCase.
void PrintTo(const RemovalCase& c, std::ostream* out) {
    *out << c.what;
}

// The counterpart of RegistrationFailure, with removal cases as its parameter.
class UnregistrationFailure : public ModuleLoadTest,
                              public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(UnregistrationFailure, StopsAtTheFailedStepAndKeepsWhatWasLeft) {
    const RemovalCase& c = GetParam();
    ASSERT_EQ(Register(), automation::kOk);
    // Set only after registering has succeeded, so that there is a full set of entries to remove.
    RefuseRemoval(c.refusedKey);
    EXPECT_EQ(Unregister(), c.status);

    // The categories are expected in every case, since unregistering does not touch them.
    Entries expected = CategoryEntries();
    for (const auto& [key, value] : ClassAndLibraryEntries()) {
        const bool typeLib = key.starts_with("TypeLib\\") || key.starts_with("Interface\\");
        const bool page = key.starts_with("CLSID\\" + kPage);
        // Unlike in registering, categories have no step here: the class's entries in them go or
        // stay with the control.
        if (typeLib ? c.typeLibKept : page ? c.pageKept : c.controlKept) {
            expected.insert({key, value});
        }
    }
    // The top keys that every registry has stay, emptied.
    if (!c.typeLibKept) {
        // Emptied keys are dumped as entries of their own. CLSID needs no such line because every
        // case below keeps at least the page under it; a case that removed both classes would have
        // to add it.
        expected.insert({{"Interface", ""}, {"TypeLib", ""}});
    }
    EXPECT_EQ(Dump(), expected);
}

// The step that is refused keeps its entries, and so do the steps after it. With the control
// refused, the type library is already gone, while the control and the page both stay.
INSTANTIATE_TEST_SUITE_P(
    Steps, UnregistrationFailure,
    ::testing::Values(RemovalCase{"TypeLibCannotBeRemoved", kLib, automation::kSelfRegTypeLib, true,
                                  true, true},
                      RemovalCase{"ControlClassCannotBeRemoved", kControl,
                                  automation::kSelfRegClass, false, true, true},
                      RemovalCase{"PropertyPageCannotBeRemoved", kPage, automation::kSelfRegClass,
                                  false, false, true}),
    [](const ::testing::TestParamInfo<RemovalCase>& p) { return std::string(p.param.what); });

// The module serves the factories of its two classes, and for any other class says that
// it serves none.
TEST_F(ModuleLoadTest, ServesTheFactoriesOfItsTwoClassesOnly) {
    auto get = Export<automation::DllGetClassObjectFn>("DllGetClassObject");
    // Export() records a missing function but still returns null, so the test has to stop here
    // before calling through it.
    ASSERT_NE(get, nullptr);
    for (const std::string& id : {kControl, kPage}) {
        SCOPED_TRACE(id);
        const automation::Guid clsid = *automation::Guid::Parse(id);
        automation::ClassFactory* raw = nullptr;
        ASSERT_EQ(get(&clsid, &raw), automation::kOk);
        ASSERT_NE(raw, nullptr);
        Ref<automation::ClassFactory> factory(raw);
        raw->Release();  // the export's reference, now held by factory
        // The new object is a temporary and is released at the end of this statement, before its
        // factory goes at the end of the loop body.
        EXPECT_TRUE(factory->CreateInstance());
    }
    // The library's id and the dispatch interface's id belong to the module but name no class, so
    // they must be turned down like the unknown one.
    for (const std::string& id :
         {kLib, kDispatch, std::string("{00000000-0000-0000-0000-000000000001}")}) {
        SCOPED_TRACE(id);
        const automation::Guid clsid = *automation::Guid::Parse(id);
        // Starts out as a non-null value that is never dereferenced, so the null check below
        // proves that the export cleared it.
        automation::ClassFactory* raw = reinterpret_cast<automation::ClassFactory*>(0x1);
        EXPECT_EQ(get(&clsid, &raw), automation::status::kClassNotAvailable);
        EXPECT_EQ(raw, nullptr);
    }
    // Events still queued may hold on to objects, so the queue is emptied before the module is
    // asked.
    automation::EventQueue::Instance().DrainForTest();
    EXPECT_EQ(CanUnloadNow(), automation::kOk);
}

TEST_F(ModuleLoadTest, ContainerMakesTheControlByProgIdAndCallsItByName) {
    ASSERT_EQ(Register(), automation::kOk);
    // Stands outside the block below, so it outlives the control whose dialogs it answers.
    ui::CScriptedModalRunner runner;
    {
        // The block ends this driver's life, and with it the control's, before the module is asked
        // to unload.
        automation::NamedDriver ctrl =
            automation::NamedDriver::CreateByProgId("CONFAB.ConfabCtrl.1");
        // The one control alive is enough to hold the module.
        EXPECT_EQ(CanUnloadNow(), automation::kFalse);

        // The type library, as the module holds it.
        const automation::TypeLibDesc& lib = ctrl.typeLib()->Desc();
        EXPECT_EQ(lib.guid.ToString(), kLib);
        EXPECT_EQ(lib.name, "CONFABLib");
        EXPECT_EQ(lib.major, 1);
        EXPECT_EQ(lib.minor, 0);
        EXPECT_EQ(lib.lcid, 0x409u);
        EXPECT_EQ(lib.helpString, "Confab ActiveX Control module");
        EXPECT_EQ(lib.helpFile, "Confab.hlp");
        ASSERT_NE(ctrl.Interface(), nullptr);
        ASSERT_NE(ctrl.EventInterface(), nullptr);
        EXPECT_EQ(ctrl.Interface()->doc, "Dispatch interface for Confab Control");
        EXPECT_EQ(ctrl.EventInterface()->doc, "Event interface for Confab Control");
        ASSERT_NE(ctrl.typeLib()->FindType("Confab"), nullptr);
        EXPECT_EQ(ctrl.typeLib()->FindType("Confab")->doc, "Confab Control");

        // By dispatch id and by name, either way round.
        ctrl.driver().SetProperty(1, "kim");
        EXPECT_EQ(ctrl.Get("UserName").ToCp949(), "kim");
        ctrl.Put("username", "lee");
        EXPECT_EQ(ctrl.driver().GetProperty(1).ToCp949(), "lee");

        // Methods: both ask for a nickname first (dialog 120), here cancelled. The
        // default wire nickname "TestMan" shows in its display form.
        runner.ExpectDialog(
            IDD_NICKNAME,
            {step::Inspect([](ui::CDialogDriver& d) { EXPECT_EQ(d.Text(IDC_NICKNAME), "estMa"); }),
             step::Click(ui::IDCANCEL)});
        // The call returns only when the dialog has closed, so its answer had to be queued
        // beforehand.
        ctrl.driver().InvokeMethod(5);  // ChangeNickname
        runner.ExpectDialog(IDD_NICKNAME, {step::Click(ui::IDCANCEL)});
        ctrl.Call("Login");
        // Stops the test here if a dialog did not come, since the next line indexes the second
        // one.
        ASSERT_EQ(runner.Dialogs().size(), 2u);
        EXPECT_EQ(runner.Dialogs()[1].result, ui::IDCANCEL);
        EXPECT_TRUE(runner.Errors().empty());

        EXPECT_EQ(ctrl.IdOf("SendPrivateMessage"), 14);
        EXPECT_EQ(ctrl.EventName(1), "OnTabSelChanged");
        EXPECT_EQ(ctrl.EventName(2), "OnConnectionState");
        // Turns a thrown DispatchError into its status code, and gives kOk if the call went
        // through, so each refusal below is a plain comparison.
        auto status = [&](const std::function<void()>& call) {
            try {
                call();
            } catch (const automation::DispatchError& e) {
                return e.scode();
            }
            return automation::kOk;
        };
        // Four different refusals: a name that does not exist, a property called as a method, a
        // method read as a property, and a method called without its arguments.
        EXPECT_EQ(status([&] { ctrl.Call("Logout"); }), automation::status::kUnknownName);
        EXPECT_EQ(status([&] { ctrl.Call("UserName"); }), automation::status::kMemberNotFound);
        EXPECT_EQ(status([&] { ctrl.Get("Login"); }), automation::status::kMemberNotFound);
        EXPECT_EQ(status([&] { ctrl.Call("SendMessage"); }), automation::status::kBadParamCount);
    }
    // Released: once the loop has let go of what the closed dialogs held, the module has
    // no live objects and can go.
    automation::EventQueue::Instance().DrainForTest();
    EXPECT_EQ(CanUnloadNow(), automation::kOk);
    // The count returned is of modules let go; 1 means this module alone.
    EXPECT_EQ(automation::FreeUnusedModules(), 1u);
    EXPECT_FALSE(automation::IsModuleLoaded(path_));

    // And comes back when the next control is asked for.
    automation::NamedDriver again = automation::NamedDriver::CreateByProgId("CONFAB.ConfabCtrl.1");
    // The new control starts out empty: the "lee" set before the unload has not survived.
    EXPECT_EQ(again.Get("UserName").ToCp949(), "");
    EXPECT_TRUE(automation::IsModuleLoaded(path_));
}

// Goes to the control as a container would for its Properties command, and looks at the page while
// the frame is open.
TEST_F(ModuleLoadTest, PropertiesVerbShowsThePropertyPage) {
    ASSERT_EQ(Register(), automation::kOk);
    ui::CScriptedModalRunner runner;
    Ref<automation::Object> object = automation::CreateObjectByProgId("CONFAB.ConfabCtrl.1");
    // A plain pointer into what object holds; it takes no reference and is not to be used once
    // object is reset.
    auto* control = dynamic_cast<activex::COleControl*>(object.get());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetClassId().ToString(), kControl);
    EXPECT_EQ(control->GetUserTypeName(), "Confab Control");
    // The same number as the "131473" registered under MiscStatus\1: 0x20191 is 131072 + 401.
    EXPECT_EQ(control->GetMiscStatus(), 0x20191u);
    ASSERT_EQ(control->GetPropertyPageIds().size(), 1u);
    EXPECT_EQ(control->GetPropertyPageIds()[0].ToString(), kPage);

    // The inspection runs inside DoVerb below, while the frame is open; OK is clicked after it.
    runner.ExpectDialog(activex::CPropertyFrame::kTemplateId,
                        {step::Inspect([&](ui::CDialogDriver& d) {
                             // A cast to a reference throws if the dialog is some other kind, so
                             // frame is valid from here on.
                             auto& frame = dynamic_cast<activex::CPropertyFrame&>(d.Dialog());
                             EXPECT_EQ(d.Dialog().GetWindowText(), KO("Confab Control 속성"));
                             // In a lambda a failed ASSERT leaves only the lambda; it still keeps
                             // GetPage(0) from being asked for a page that is not there.
                             ASSERT_EQ(frame.GetPageCount(), 1);
                             EXPECT_EQ(frame.GetTabStrip().GetItemText(0), "General");
                             activex::COlePropertyPage* page = frame.GetPage(0);
                             EXPECT_EQ(page->GetTemplateId(), IDD_PROPPAGE_CONFAB);
                             EXPECT_TRUE(page->IsWindowVisible());
                             // Nothing has been changed on the page yet, so there is nothing to
                             // apply.
                             EXPECT_FALSE(d.IsEnabled(activex::CPropertyFrame::ID_APPLY_NOW));
                             // The page is a live object of the module.
                             EXPECT_EQ(CanUnloadNow(), automation::kFalse);
                         }),
                         step::Click(ui::IDOK)});
    // Comes back only after OK has closed the frame, so the result can be read at once.
    EXPECT_TRUE(control->DoVerb(activex::OLEIVERB_PROPERTIES));
    ASSERT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(runner.Dialogs()[0].result, ui::IDOK);
    EXPECT_TRUE(runner.Errors().empty());
    // The control has to go before the queue is drained and the module asked; the frame and its
    // page must have left nothing alive either.
    object.reset();
    automation::EventQueue::Instance().DrainForTest();
    EXPECT_EQ(CanUnloadNow(), automation::kOk);
}

}  // namespace
