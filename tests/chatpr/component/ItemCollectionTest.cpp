/*
 * Tests the item collection and the control's wire encoding setting the way a caller by dispid
 * meets them. Most writes and reads go through a DispatchDriver, while direct calls such as Find
 * and settings() show what was really stored. Failures are expected as DispatchError, for a
 * missing item, an unknown call or a refused value.
 */
#include "chatpr/ItemCollection.h"

#include "chatpr/ChatPrControl.h"

#include <gtest/gtest.h>

#include "platform/automation/DispatchDriver.h"
#include "platform/automation/DispatchError.h"
#include "platform/mschatpr/Dispids.h"

namespace chatpr {
namespace {

namespace dispid = mschatpr::dispid;

using automation::DispatchDriver;
using automation::DispatchError;
using automation::Variant;

TEST(ItemCollection, ItemsWrittenByDispidReadBackByNameAndInTheNameList) {
    auto items = automation::MakeRef<ItemCollection>();
    DispatchDriver d(automation::Ref<automation::Dispatch>(items.get()));
    d.SetProperty(dispid::kItemsKind, std::string("Query"));
    d.SetProperty(dispid::kItem, std::string("Channels"), Variant::Text("#a"));
    d.SetProperty(dispid::kItem, std::string("Nickname"), Variant::Text("_kim_"));
    d.SetProperty(dispid::kItem, std::string("channels"),
                  Variant::Text("#b"));  // same item, other case

    EXPECT_EQ(items->kind(), "Query");
    Variant names = d.GetProperty(dispid::kItemNames);
    ASSERT_EQ(names.type(), automation::VarType::Array);
    // Three writes leave two names: "channels" replaced the value of "Channels" but kept its first
    // spelling and its place in the list.
    ASSERT_EQ(names.array().size(), 2u);
    EXPECT_EQ(automation::TextOf(names.array()[0]), "Channels");
    EXPECT_EQ(automation::TextOf(d.GetProperty(dispid::kItem, std::string("CHANNELS"))), "#b");
}

TEST(ItemCollection, AReferenceIsStoredAsTheValueItReferredTo) {
    auto items = automation::MakeRef<ItemCollection>();
    {
        // The inner scope ends the life of held before the item is read, so a collection that kept
        // the reference would be left pointing at a dead variable.
        Variant held(std::int32_t(0x100));
        std::vector<Variant> args{Variant::Text("Modes"), Variant::RefTo(&held)};
        // Invoke is called directly, so the reference reaches the collection as it is.
        items->Invoke(dispid::kItem, automation::InvokeKind::PropertyPut, args);
    }
    const Variant* v = items->Find("Modes");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->type(), automation::VarType::I4);
    EXPECT_EQ(v->i4(), 0x100);
}

TEST(ItemCollection, MissingItemsAndUnknownCallsAreDispatchFailures) {
    auto items = automation::MakeRef<ItemCollection>();
    DispatchDriver d(automation::Ref<automation::Dispatch>(items.get()));
    try {
        d.GetProperty(dispid::kItem, std::string("Topic"));
        // Reached only when the read did not throw, so a missing item that reads as an empty value
        // fails the test.
        FAIL() << "no failure for a missing item";
    } catch (const DispatchError& e) {
        EXPECT_NE(e.description().find("Topic"), std::string::npos);
    }
    EXPECT_THROW(d.InvokeMethod(99), DispatchError);
    EXPECT_THROW(d.GetProperty(dispid::kItemsKind), DispatchError);  // the kind is written only
    // Reading an item without giving its name is a failure too, not an empty result.
    EXPECT_THROW(d.Invoke(dispid::kItem, automation::InvokeKind::PropertyGet, {}), DispatchError);
}

}  // namespace
}  // namespace chatpr

namespace chatpr {
namespace {

TEST(ChatPrControl, TheWireEncodingIsASettingReadAndWrittenByDispid) {
    automation::Ref<automation::Object> object(new ChatPrControl());
    auto control = automation::QueryAs<ChatPrControl>(object);
    automation::DispatchDriver d(automation::QueryAs<automation::Dispatch>(object));
    EXPECT_EQ(d.GetProperty(dispid::kWireEncoding).ToCp949(), "UTF-8");
    // The name is accepted in lower case and reads back in its standard spelling, "CP949".
    d.SetProperty(dispid::kWireEncoding, std::string("cp949"));
    EXPECT_EQ(control->settings().encoding, irc::WireEncoding::Cp949);
    EXPECT_EQ(d.GetProperty(dispid::kWireEncoding).ToCp949(), "CP949");
    // An unknown encoding must throw and leave the earlier setting in force, which the last check
    // confirms.
    EXPECT_THROW(d.SetProperty(dispid::kWireEncoding, std::string("latin1")),
                 automation::DispatchError);
    EXPECT_EQ(control->settings().encoding, irc::WireEncoding::Cp949);
}

}  // namespace
}  // namespace chatpr
