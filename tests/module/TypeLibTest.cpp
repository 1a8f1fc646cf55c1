// The type library says what the control answers: every member of _DConfab and
// _DConfabEvents with the control's own dispatch id, name, kind and parameter types.
#include <gtest/gtest.h>

#include "control/ConfabCtrl.h"
#include "platform/automation/ModuleExports.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/TypeLibRegistration.h"
#include "resources/ConfabIds.h"
#include "resources/ResourceSet.h"

namespace {

using automation::ParamKind;
using automation::VarType;

// Translates the kind used in the control's own maps into the variant type the library records. A
// kind without a case gives Empty, which fails the comparison with any member that has a real
// type. The function's address also serves SetUp as a way to find the module this test is linked
// into.
VarType TypeOf(ParamKind k) {
    switch (k) {
        case ParamKind::Text:
            return VarType::BStr;
        case ParamKind::Long:
            return VarType::I4;
        case ParamKind::Bool:
            return VarType::Bool;
        default:
            return VarType::Empty;
    }
}

class TypeLibTest : public testing::Test {
protected:
    void SetUp() override {
        // The resources must be registered before LoadTypeLib, which reads the library out of
        // them.
        resources::RegisterAll();
        // Linked into this program, the resources are the program's own.
        ASSERT_EQ(automation::LoadTypeLib(
                      automation::ModuleFileOf(reinterpret_cast<const void*>(&TypeOf)), lib),
                  automation::kOk);
    }
    automation::Ref<automation::TypeLib> lib;
};

TEST_F(TypeLibTest, DispatchInterfaceIsTheControlsDispatchMap) {
    const automation::TypeDesc* iface = lib->DefaultInterfaceOf(confab::kControlClsid);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->name, "_DConfab");
    EXPECT_EQ(iface->guid, confab::kDispatchIid);
    const auto& rows = CConfabCtrl::kDispatchMap.rows();
    // Equal counts close the gap the loop leaves open. The loop proves that each row has a member,
    // and the count proves that the library has no further ones.
    ASSERT_EQ(iface->members.size(), rows.size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Looked up by dispatch id, so the order of members in the library need not match the
        // order of the rows.
        const automation::MemberDesc* m = automation::FindMember(*iface, row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name, row.name);
        // A row with a getter is a property, and a row without one is a method.
        const bool property = static_cast<bool>(row.get);
        EXPECT_EQ(m->kind,
                  property ? automation::MemberKind::Property : automation::MemberKind::Method);
        if (property) {
            // A property row carries its value type as the first parameter. If the list were
            // empty, at() would throw and fail the test instead of reading past the end.
            EXPECT_EQ(m->type, TypeOf(row.params.at(0)));
            EXPECT_EQ(m->readOnly, !row.put);
        } else {
            // Must be an ASSERT: the loop below indexes both lists with the same i.
            ASSERT_EQ(m->params.size(), row.params.size());
            for (std::size_t i = 0; i < m->params.size(); ++i) {
                EXPECT_EQ(m->params[i].type, TypeOf(row.params[i]));
            }
        }
    }
}

TEST_F(TypeLibTest, EventInterfaceIsTheControlsEventMap) {
    // The second argument asks for the default event interface instead of the dispatch interface.
    const automation::TypeDesc* events = lib->DefaultInterfaceOf(confab::kControlClsid, true);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->name, "_DConfabEvents");
    EXPECT_EQ(events->guid, confab::kEventsIid);
    const auto& rows = CConfabCtrl::kEventMap.rows();
    ASSERT_EQ(events->members.size(), rows.size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const automation::MemberDesc* m = automation::FindMember(*events, row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name, row.name);
        ASSERT_EQ(m->params.size(), row.params.size());
        for (std::size_t i = 0; i < m->params.size(); ++i) {
            // Event parameters are compared by name as well as type; for methods only the types
            // are compared.
            EXPECT_EQ(m->params[i].name, row.params[i].name);
            EXPECT_EQ(m->params[i].type, TypeOf(row.params[i].kind));
        }
    }
}

TEST_F(TypeLibTest, ControlClassIsCreatableWithItsTwoInterfaces) {
    const automation::TypeDesc* cls = lib->FindType(confab::kControlClsid);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->kind, automation::TypeKind::CoClass);
    EXPECT_TRUE(cls->creatable);
    EXPECT_TRUE(cls->control);
    // Three types in all: the dispatch interface, the event interface and the control class.
    EXPECT_EQ(lib->Types().size(), 3u);
    // The control announces the same interfaces to its base.
    CConfabCtrl ctrl;
    EXPECT_EQ(ctrl.GetDispatchIid(), lib->DefaultInterfaceOf(confab::kControlClsid)->guid);
    EXPECT_EQ(ctrl.GetEventsIid(), lib->DefaultInterfaceOf(confab::kControlClsid, true)->guid);
}

}  // namespace
