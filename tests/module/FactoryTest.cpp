// The two class factories and the category functions, on a registry of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "control/ConfabCtrl.h"
#include "module/Categories.h"
#include "module/ConfabCtrlFactory.h"
#include "module/ConfabPropPage.h"
#include "module/ConfabPropPageFactory.h"
#include "platform/automation/ClassTable.h"
#include "platform/automation/ComponentCategories.h"
#include "platform/ui/Application.h"
#include "resources/ConfabIds.h"
#include "resources/ResourceSet.h"
#include "tests/support/TempRegistry.h"

namespace {

using automation::Ref;
using confab::test::Entries;

// Makes the control's and the property page's factories directly, without loading the module, and
// checks what they create and what they write to the registry. The fixture owns one counter that
// the factories are given; the objects they make and the locks they take show up in it, and its
// answer says whether a module could unload. The last test calls the category functions, which
// depend on a manager registered in the process-wide class table.
class FactoryTest : public confab::test::TempRegistryTest {
protected:
    void SetUp() override {
        TempRegistryTest::SetUp();
        ui::EnsureApplication();
        resources::RegisterAll();
    }
    automation::ModuleCounter live;
};

// Each request makes a new object of the factory's class, alive in the module's count
// until released; locks count too.
TEST_F(FactoryTest, EachRequestMakesANewCountedObject) {
    // One factory under test; isItsClass tells by dynamic_cast whether a made object is of the
    // class that the factory stands for.
    struct Case {
        Ref<automation::ObjectFactory> factory;
        std::string progId;
        std::function<bool(automation::Object*)> isItsClass;
    };
    const Case cases[] = {
        {automation::MakeRef<CConfabCtrlFactory>(live, "/m.ocx"), "CONFAB.ConfabCtrl.1",
         [](automation::Object* o) { return dynamic_cast<CConfabCtrl*>(o) != nullptr; }},
        {automation::MakeRef<CConfabPropPageFactory>(live, "/m.ocx"), "CONFAB.ConfabPropPage.1",
         [](automation::Object* o) { return dynamic_cast<CConfabPropPage*>(o) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId);
        EXPECT_EQ(c.factory->ProgId(), c.progId);
        Ref<automation::Object> a = c.factory->CreateInstance();
        Ref<automation::Object> b = c.factory->CreateInstance();
        EXPECT_TRUE(c.isItsClass(a.get()));
        EXPECT_NE(a.get(), b.get());
        // Two objects count as 2 although both factories of the table are alive: a factory does
        // not count itself.
        EXPECT_EQ(live.Count(), 2);
        a.reset();
        EXPECT_EQ(live.Count(), 1);
        b.reset();
        EXPECT_EQ(live.CanUnloadNow(), automation::kOk);
        // With no object left, the lock alone must turn the answer to kFalse.
        c.factory->LockServer(true);
        EXPECT_EQ(live.CanUnloadNow(), automation::kFalse);
        c.factory->LockServer(false);
        EXPECT_EQ(live.CanUnloadNow(), automation::kOk);
    }
}

TEST_F(FactoryTest, PropertyPageRegistersItsClassOnly) {
    CConfabPropPageFactory factory(live, "/opt/confab/confab.ocx");
    ASSERT_TRUE(factory.UpdateRegistry(true));
    const std::string key = "CLSID\\" + confab::kPropPageClsid.ToString();
    // The page gets no ProgID entry, although its factory does report a ProgID. An entry is
    // written "key|value name", with nothing after the bar for the key's default value.
    EXPECT_EQ(Dump(), (Entries{{key + "|", "Confab Property Page"},
                               {key + "\\InprocServer32|", "/opt/confab/confab.ocx"},
                               {key + "\\InprocServer32|ThreadingModel", "Apartment"}}));
    ASSERT_TRUE(factory.UpdateRegistry(false));
    // The emptied CLSID key stays behind; a key with neither values nor subkeys is dumped without
    // a bar.
    EXPECT_EQ(Dump(), (Entries{{"CLSID", ""}}));
}

TEST_F(FactoryTest, CategoryFunctionsGoThroughTheManager) {
    const automation::Guid catid = confab::kCatidSafeForScripting;
    const std::string catKey = "Component Categories\\" + catid.ToString();
    // The record holds 127 characters and its terminating zero.
    const std::u16string longText(200, u'x');
    // 200 characters go in and 127 come out: the text is cut, and the call still succeeds.
    EXPECT_EQ(CreateCategory(catid, longText), automation::kOk);
    EXPECT_EQ(Dump(catKey), (Entries{{catKey + "|409", std::string(127, 'x')}}));

    EXPECT_EQ(RegisterClassInCategory(confab::kControlClsid, catid), automation::kOk);
    const std::string classKey = "CLSID\\" + confab::kControlClsid.ToString();
    EXPECT_EQ(Dump(classKey),
              (Entries{{classKey + "\\Implemented Categories\\" + catid.ToString(), ""}}));

    // Without a manager both report why, and write nothing.
    auto& table = automation::ClassTable::Instance();
    table.Unregister(automation::kStdComponentCategoriesMgr);
    const Entries before = Dump();
    EXPECT_EQ(CreateCategory(confab::kCatidSafeForInitializing, u"other"),
              automation::status::kClassNotRegistered);
    EXPECT_EQ(RegisterClassInCategory(confab::kPropPageClsid, catid),
              automation::status::kClassNotRegistered);
    EXPECT_EQ(Dump(), before);
    // The class table outlives this test, so the manager is put back for whatever runs next in the
    // process. The checks above are EXPECTs, so a failed one does not skip this.
    table.Register(automation::kStdComponentCategoriesMgr,
                   automation::ComponentCategoryManagerFactory());
}

}  // namespace
