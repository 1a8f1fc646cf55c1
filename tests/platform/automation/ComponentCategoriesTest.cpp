// The runtime's category manager, made by its class id like any class.
#include "platform/automation/ComponentCategories.h"

#include <gtest/gtest.h>

#include "platform/automation/ClassTable.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/ModuleExports.h"
#include "tests/support/TempRegistry.h"

namespace automation {
namespace {

using confab::test::Entries;

const Guid kCatA = *Guid::Parse("{3D000001-0000-4000-8000-000000000003}");
const Guid kCatB = *Guid::Parse("{3D000002-0000-4000-8000-000000000003}");
const Guid kClass = *Guid::Parse("{3D0000C1-0000-4000-8000-000000000003}");

// Makes the manager by class id for each test. What it writes is then read back through the Dump
// and KeyExists of the base fixture, so the tests check the stored keys and not only the returned
// status.
class ComponentCategoriesTest : public confab::test::TempRegistryTest {
protected:
    void SetUp() override {
        // The base goes first so that its registry is in place before the manager is made.
        TempRegistryTest::SetUp();
        ASSERT_EQ(CreateInstance(kStdComponentCategoriesMgr, cats), kOk);
    }
    Ref<CatRegister> cats;
};

TEST_F(ComponentCategoriesTest, ManagerIsTheWellKnownClassAndInterface) {
    // These are the ids Windows itself uses for its component category manager and for
    // ICatRegister, so they must not change.
    EXPECT_EQ(kStdComponentCategoriesMgr.ToString(), "{0002E005-0000-0000-C000-000000000046}");
    EXPECT_EQ(CatRegister::kIid.ToString(), "{0002E012-0000-0000-C000-000000000046}");
    // Another class by that interface: no such interface.
    const Guid other = *Guid::Parse("{3D0000FF-0000-4000-8000-000000000003}");
    // Implements nothing beyond Object. The class can be made, but asking it for CatRegister fails
    // and must leave the caller's reference empty.
    struct Plain final : Object {};
    ClassTable::Instance().Register(
        other, MakeRef<FunctionFactory>([] { return Ref<Object>(MakeRef<Plain>()); }));
    Ref<CatRegister> none;
    EXPECT_EQ(CreateInstance(other, none), status::kNoInterface);
    EXPECT_FALSE(none);
    ClassTable::Instance().Unregister(other);
}

TEST_F(ComponentCategoriesTest, CategoriesAndTheClassesInThem) {
    // The first category is given twice under different locale ids. Both descriptions are kept, as
    // values named by the id in hexadecimal without a prefix: 0x409 becomes "409" and 0x412
    // becomes "412".
    ASSERT_EQ(cats->RegisterCategories({MakeCategoryInfo(kCatA, 0x409, u"Alpha"),
                                        MakeCategoryInfo(kCatA, 0x412, u"알파"),
                                        MakeCategoryInfo(kCatB, 0x409, u"Beta")}),
              kOk);
    ASSERT_EQ(cats->RegisterClassImplCategories(kClass, {kCatA, kCatB}), kOk);
    ASSERT_EQ(cats->RegisterClassReqCategories(kClass, {kCatB}), kOk);
    const std::string a = "Component Categories\\" + kCatA.ToString();
    const std::string b = "Component Categories\\" + kCatB.ToString();
    const std::string c = "CLSID\\" + kClass.ToString();
    // In the dump, text after the bar is a value's name. The class entries have no bar: there the
    // category id is itself a key, and the key being present is what records the membership.
    EXPECT_EQ(Dump(), (Entries{{a + "|409", "Alpha"},
                               {a + "|412", "알파"},
                               {b + "|409", "Beta"},
                               {c + "\\Implemented Categories\\" + kCatA.ToString(), ""},
                               {c + "\\Implemented Categories\\" + kCatB.ToString(), ""},
                               {c + "\\Required Categories\\" + kCatB.ToString(), ""}}));

    // The list goes with its last entry; the categories stay until asked.
    ASSERT_EQ(cats->UnRegisterClassImplCategories(kClass, {kCatA}), kOk);
    // The second category is still listed here, so only the later call may remove the parent key.
    EXPECT_TRUE(KeyExists(c + "\\Implemented Categories"));
    ASSERT_EQ(cats->UnRegisterClassImplCategories(kClass, {kCatB}), kOk);
    ASSERT_EQ(cats->UnRegisterClassReqCategories(kClass, {kCatB}), kOk);
    EXPECT_FALSE(KeyExists(c + "\\Implemented Categories"));
    EXPECT_FALSE(KeyExists(c + "\\Required Categories"));
    EXPECT_TRUE(KeyExists(a));
    // Takes the whole key of the category with both its descriptions, and leaves the other
    // category alone.
    ASSERT_EQ(cats->UnRegisterCategories({kCatA}), kOk);
    EXPECT_FALSE(KeyExists(a));
    EXPECT_TRUE(KeyExists(b));
}

TEST_F(ComponentCategoriesTest, DescriptionsFitTheirRecord) {
    // 300 letters are cut to 127 and a terminating null: index 126 holds the last letter and index
    // 127 the null. The same 127 letters must reach the registry.
    const CategoryInfo info = MakeCategoryInfo(kCatA, 0x409, std::u16string(300, u'd'));
    EXPECT_EQ(info.description[126], u'd');
    EXPECT_EQ(info.description[127], u'\0');
    ASSERT_EQ(cats->RegisterCategories({info}), kOk);
    EXPECT_EQ(Dump().at("Component Categories\\" + kCatA.ToString() + "|409"),
              std::string(127, 'd'));
}

TEST_F(ComponentCategoriesTest, RegistryThatCannotBeWrittenIsAFailure) {
    // Only the second category is refused. The first could be written by itself, so its absence
    // afterwards shows that the whole call was undone.
    Refuse(kCatB.ToString());
    // Failures are negative status values, so the sign is tested and not one particular code.
    EXPECT_LT(cats->RegisterCategories({MakeCategoryInfo(kCatA, 0x409, u"Alpha"),
                                        MakeCategoryInfo(kCatB, 0x409, u"Beta")}),
              0);
    EXPECT_FALSE(KeyExists("Component Categories\\" + kCatA.ToString()));  // one transaction
    EXPECT_LT(cats->RegisterClassImplCategories(kClass, {kCatB}), 0);
}

}  // namespace
}  // namespace automation
