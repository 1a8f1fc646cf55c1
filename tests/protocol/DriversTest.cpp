/*
 * Drives the chat wrappers (control, channel maker, channel, item set) against an in-process fake
 * component and checks both directions of the traffic. What goes out is compared as text, since
 * the fake records each call and describes it with its dispid and argument kinds. What comes back
 * is checked as typed values or as a DispatchError. The fake has to exist before CreateControl
 * runs, because its constructor registers the class that CreateControl asks for. Scripted answers
 * and failures replace the fake's default replies where a test needs a malformed result or an
 * error.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/Wnd.h"
#include "protocol/ChannelDispatch.h"
#include "protocol/ChannelMakerDispatch.h"
#include "protocol/ItemsDispatch.h"
#include "protocol/MsChatPr.h"
#include "resources/ResourceIds.h"
#include "tests/protocol/FakeChatPr.h"

namespace {

namespace code = mschatpr::code;
namespace dispid = mschatpr::dispid;

using automation::DispatchError;
using automation::Ref;
using automation::Variant;
using fake::Kind;

// Gives each test a live control plus one channel, one item set and the channel maker, all backed
// by the same fake. The channel and the item set are made directly on the fake and attached, so
// the tests need no login or join to reach them.
class DriversTest : public testing::Test {
protected:
    // The order matters: the window needs the application object, the control needs its parent
    // window, and GetChannels needs the created control. The channel and item set made here are
    // the first of their kind, which is why the expected records name them "channel 1" and "items
    // 1".
    void SetUp() override {
        ui::EnsureApplication();
        ASSERT_TRUE(parent.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(chatpr.CreateControl(CMsChatPr::ClassId(), ui::WS_CHILD, ui::CRect(), &parent,
                                         IDC_MSCHATPR));
        // Shows that the control was really built by the fake's factory, so later calls land in
        // its record.
        ASSERT_NE(fake.control(), nullptr);
        channelObject = fake.NewChannel();
        channel.Attach(Ref<automation::Dispatch>(channelObject.get()));
        itemsObject = fake.NewItems({{"Name", Variant::Text("#a")}, {"Modes", Variant(0x100)}});
        items.Attach(Ref<automation::Dispatch>(itemsObject.get()));
        // This goes through the control and so is itself recorded as a call. ClearCalls below
        // drops it, and the tests start from an empty record.
        maker.Attach(chatpr.GetChannels());
        fake.ClearCalls();
    }

    // The one call the action made, as the fake recorded it.
    std::string OnlyCall(const std::function<void()>& action) {
        // Earlier calls are cleared first, so the count below covers the action alone. A wrapper
        // that made an extra call, or none, fails here, with the transcript in the message.
        fake.ClearCalls();
        action();
        EXPECT_EQ(fake.calls().size(), 1u) << fake.Transcript();
        // The EXPECT above does not stop the test, so the empty record is handled here; back() on
        // an empty list would be undefined.
        return fake.calls().empty() ? std::string() : fake.calls().back().Describe();
    }

    // Declared first and therefore destroyed last: the wrappers and references below let go of
    // their objects while the fake still exists.
    fake::FakeChatPr fake;
    ui::CWnd parent;
    CMsChatPr chatpr;
    Ref<fake::FakeObject> channelObject;
    Ref<fake::FakeObject> itemsObject;
    CChannelDispatch channel;
    CItemsDispatch items;
    CChannelMakerDispatch maker;
};

// Pins the exact form of each outgoing call. A record reads as object, kind of call, dispid and
// arguments, so a changed id, a swapped argument or a different variant type shows up as a text
// difference.
TEST_F(DriversTest, EveryCallGoesOutWithItsDispidAndArgumentKinds) {
    // A plain pointer is enough, because itemsObject holds the reference for the whole test.
    automation::Dispatch* query = itemsObject.get();
    struct Case {
        std::function<void()> call;
        std::string recorded;
    };
    // Parameters the caller leaves out still go out as Empty: Login passes three texts and is
    // recorded with six arguments. An empty password is different, since JoinChannel sends it as
    // BStr(""). Numbers are recorded in decimal, so 0x10000001 appears as 268435457 and 0x100 as
    // 256. The Korean arguments go in through KO while the expected lines hold the plain literal,
    // so Describe has to give the text in the literal's own encoding.
    const std::vector<Case> cases = {
        {[&] { chatpr.GetChannels(); }, "control get 46()"},
        {[&] { chatpr.GetNewItems(); }, "control get 47()"},
        {[&] { chatpr.Login("irc.local", "_kim_", "uid7"); },
         R"(control method 92(BStr("irc.local"), BStr("_kim_"), BStr("uid7"), Empty, Empty, Empty))"},
        {[&] { chatpr.ListChannels(query); }, "control method 95(Dispatch(object))"},
        {[&] { chatpr.ListUsers(query); }, "control method 98(Dispatch(object))"},
        {[&] { chatpr.ChangeNickname(KO("_김철수_")); }, R"(control method 104(BStr("_김철수_")))"},
        {[&] { chatpr.SendPrivateMessage(0, KO("안녕"), "_lee_"); },
         R"(control method 108(I4(0), BStr("안녕"), BStr("_lee_"), Empty))"},
        {[&] { maker.AddChannel(); }, "maker method 80(Empty, Empty)"},
        {[&] { maker.RemoveChannel(3); }, "maker method 81(I4(3))"},
        {[&] { channel.GetChannelNumber(); }, "channel 1 get 10()"},
        {[&] { channel.GetChannelState(); }, "channel 1 get 11()"},
        {[&] { channel.GetChannelName(); }, "channel 1 get 12()"},
        {[&] { channel.GetChannelTopic(); }, "channel 1 get 13()"},
        {[&] { channel.GetChannelProperty("MaxMemberCount"); },
         R"(channel 1 get 17(BStr("MaxMemberCount")))"},
        {[&] { channel.CreateChannel("#room", "pw", 0x10000001, 20); },
         R"(channel 1 method 60(BStr("#room"), BStr("pw"), I4(268435457), I4(20)))"},
        {[&] { channel.JoinChannel("#room", ""); },
         R"(channel 1 method 61(BStr("#room"), BStr("")))"},
        {[&] { channel.LeaveChannel(); }, "channel 1 method 62()"},
        {[&] { channel.SendMessage(mschatpr::message::kChat, "/blue hi"); },
         R"(channel 1 method 63(I4(0), BStr("/blue hi"), Empty, Empty))"},
        {[&] { channel.SendMessage(mschatpr::message::kWhisper, "psst", "_lee_"); },
         R"(channel 1 method 63(I4(32), BStr("psst"), BStr("_lee_"), Empty))"},
        {[&] { channel.InviteMember("_lee_"); }, R"(channel 1 method 64(BStr("_lee_")))"},
        {[&] { channel.QueryMemberProperty("UserName", "_lee_"); },
         R"(channel 1 method 66(BStr("UserName"), BStr("_lee_")))"},
        {[&] { channel.ChangeMemberProperty("Modes", Variant(0x100), "_lee_"); },
         R"(channel 1 method 67(BStr("Modes"), I4(256), BStr("_lee_")))"},
        {[&] { channel.BanMembers(query); }, "channel 1 method 68(Dispatch(object), I4(1))"},
        {[&] { channel.KickMember("_lee_", KO("도배")); },
         R"(channel 1 method 69(BStr("_lee_"), BStr("도배")))"},
        {[&] { channel.ChangeChannelProperty("Topic", Variant::Text("news")); },
         R"(channel 1 method 71(BStr("Topic"), BStr("news")))"},
        {[&] { items.SetAssociatedType("Query"); }, R"(items 1 put 1(BStr("Query")))"},
        {[&] { items.GetItemNames(); }, "items 1 get 2()"},
        {[&] { items.GetItem("Name"); }, R"(items 1 get 4(BStr("Name")))"},
        {[&] { items.SetItem("Keyword", Variant::Text("x")); },
         R"(items 1 put 4(BStr("Keyword"), BStr("x")))"},
    };
    // The cases share one fixture, and some change the fake's state, such as the channel name.
    // That does not matter here, because only the record of each call is compared and OnlyCall
    // clears it every time.
    for (const Case& c : cases) {
        EXPECT_EQ(OnlyCall(c.call), c.recorded);
    }
}

// Sets values straight on the fake objects and reads them through the wrappers, so each getter's
// conversion from Variant is tested apart from any setter.
TEST_F(DriversTest, ResultsComeBackTyped) {
    channelObject->state = 2;
    channelObject->channelName = KO("#한글_방");
    channelObject->topic = "hello";
    channelObject->properties["MaxMemberCount"] = Variant(20);
    EXPECT_EQ(channel.GetChannelNumber(), 1);
    EXPECT_EQ(channel.GetChannelState(), 2);
    EXPECT_EQ(channel.GetChannelName(), KO("#한글_방"));
    EXPECT_EQ(channel.GetChannelTopic(), "hello");
    // The property does not come back as a bare value but inside a new item set, stored under the
    // name that was asked for. Hence the same name is used twice, first to fetch the set and then
    // to read 20 out of it.
    CItemsDispatch property(channel.GetChannelProperty("MaxMemberCount"));
    EXPECT_EQ(property.GetItemLong("MaxMemberCount"), 20);

    // The names come in the order in which the items were added, so the vector is compared without
    // sorting.
    EXPECT_EQ(items.GetItemNames(), (std::vector<std::string>{"Name", "Modes"}));
    EXPECT_EQ(items.GetItemText("Name"), "#a");
    EXPECT_EQ(items.GetItemLong("Modes"), 0x100);
    items.SetItem("Topic", Variant::Text("t"));
    EXPECT_EQ(items.GetItemText("Topic"), "t");

    // The fake creates its maker once and hands out the same object afterwards, so identity can be
    // compared.
    EXPECT_EQ(maker.object().get(), &fake.maker());
    Ref<automation::Dispatch> made = maker.AddChannel();
    // Two channels: the one from SetUp and the one just added. The new one got number 2, which is
    // the number that RemoveChannel passes on and the fake notes as discarded.
    ASSERT_EQ(fake.channels().size(), 2u);
    EXPECT_EQ(made.get(), fake.channels().back().get());
    maker.RemoveChannel(CChannelDispatch(made).GetChannelNumber());
    EXPECT_EQ(fake.discarded(), (std::vector<std::int32_t>{2}));

    Ref<automation::Dispatch> fresh = chatpr.GetNewItems();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(CItemsDispatch(fresh).GetItemNames().empty());
}

// As in the real component: a missing item is a failure of the component's own code for
// a bad argument (never 0, which would read as "that name exists"), and item names match
// whatever the case of their ASCII letters.
TEST_F(DriversTest, ItemsFailWhenMissingAndMatchIgnoringCase) {
    // Written as try and catch because EXPECT_THROW checks only the exception's type, and here the
    // code inside it matters.
    try {
        items.GetItem("Topic");
        FAIL() << "a missing item was read";
    } catch (const DispatchError& e) {
        EXPECT_EQ(e.wCode(), code::kBadArgument);
    }
    EXPECT_EQ(items.GetItemText("NAME"), "#a");
    EXPECT_EQ(items.GetItemLong("modes"), 0x100);
    // The write finds "Name" despite the case and replaces only its value. The stored spelling and
    // the position stay, so the list of names is unchanged.
    items.SetItem("name", Variant::Text("#b"));
    EXPECT_EQ(items.GetItemNames(), (std::vector<std::string>{"Name", "Modes"}))
        << "a write under another case replaces the item";
    EXPECT_EQ(items.GetItemText("Name"), "#b");
    // A leading part of a name is no match; the lengths must agree as well.
    EXPECT_THROW(items.GetItem("Nam"), DispatchError);
}

// Tries two malformed answers: an array with a number among the texts, then a plain number instead
// of an array. Both must raise a DispatchError and not yield a partial list.
TEST_F(DriversTest, ItemNamesThatAreNoTextAreAMismatch) {
    fake.OnCall(Kind::Items, dispid::kItemNames, [](fake::FakeObject&, std::vector<Variant>&) {
        return Variant(std::vector<Variant>{Variant::Text("Name"), Variant(5)});
    });
    EXPECT_THROW(items.GetItemNames(), DispatchError);
    // The first script is still in place, but the newest one for a call wins, so no clearing is
    // needed between the two.
    fake.OnCall(Kind::Items, dispid::kItemNames,
                [](fake::FakeObject&, std::vector<Variant>&) { return Variant(7); });
    EXPECT_THROW(items.GetItemNames(), DispatchError);
}

// A failure raised by the component must pass through the wrapper with its code and its
// description intact. The channel call checks both; the calls on the other three wrappers check
// only that the error gets out.
TEST_F(DriversTest, TheComponentsFailureReachesTheCaller) {
    fake.FailCall(Kind::Channel, dispid::kJoinChannel, KO("#big_room' is full"),
                  code::kChannelFull);
    try {
        channel.JoinChannel("#big_room", "");
        FAIL() << "no failure";
    } catch (const DispatchError& e) {
        EXPECT_EQ(e.wCode(), code::kChannelFull);
        EXPECT_EQ(e.description(), KO("#big_room' is full"));
    }
    fake.FailCall(Kind::Control, dispid::kLogin, "no server", code::kNotConnected);
    EXPECT_THROW(chatpr.Login("s", "_n_", "u"), DispatchError);
    fake.FailCall(Kind::Maker, dispid::kAddChannel, "no more channels");
    EXPECT_THROW(maker.AddChannel(), DispatchError);
    fake.FailCall(Kind::Items, dispid::kItem, "bad item");
    EXPECT_THROW(items.GetItem("Name"), DispatchError);
}

// Covers three ways to have no object: a wrapper that was never attached, a control that was never
// created, and a control that was released. Each must end in a DispatchError.
TEST_F(DriversTest, EmptyReferencesFailInsteadOfCrashing) {
    CChannelDispatch none;
    EXPECT_THROW(none.LeaveChannel(), DispatchError);
    EXPECT_THROW(CItemsDispatch().GetItemNames(), DispatchError);
    EXPECT_THROW(CChannelMakerDispatch().AddChannel(), DispatchError);
    CMsChatPr notMade;
    EXPECT_THROW(notMade.ChangeNickname("_x_"), DispatchError);
    // Comes last because chatpr cannot make calls afterwards.
    chatpr.ReleaseControl();
    EXPECT_THROW(chatpr.GetChannels(), DispatchError);
}

// Does not use the fixture, whose SetUp already creates the control; here the refusal must be set
// before the first attempt.
TEST(MsChatPrCreation, FailsWhenTheComponentCannotBeMade) {
    ui::EnsureApplication();
    fake::FakeChatPr fake;
    ui::CWnd parent;
    ASSERT_TRUE(parent.Create(0, ui::CRect(0, 0, 100, 100), nullptr, 0));
    // Holds for one attempt only. The fake clears it as it throws, and CreateControl is expected
    // to turn that exception into false and leave neither window nor object behind.
    fake.FailCreation();
    CMsChatPr chatpr;
    EXPECT_FALSE(chatpr.CreateControl(CMsChatPr::ClassId(), ui::WS_CHILD, ui::CRect(), &parent,
                                      IDC_MSCHATPR));
    EXPECT_FALSE(chatpr.HasWindow());
    EXPECT_EQ(chatpr.GetControlObject(), nullptr);
    // The next attempt is not refused.
    EXPECT_TRUE(chatpr.CreateControl(CMsChatPr::ClassId(), ui::WS_CHILD, ui::CRect(), &parent,
                                     IDC_MSCHATPR));
    EXPECT_EQ(chatpr.GetDlgCtrlID(), IDC_MSCHATPR);
    // Follows from the style passed above, WS_CHILD without WS_VISIBLE.
    EXPECT_FALSE(chatpr.IsWindowVisible());
    EXPECT_EQ(chatpr.GetControlObject(), static_cast<automation::Object*>(fake.control()));
}

}  // namespace
