// Room properties: the topic pushed after creating a room, and the host's changes in
// dialog 130, written to the channel in a fixed order.
#include <gtest/gtest.h>

#include "platform/automation/DispatchError.h"
#include "resources/ResourceIds.h"
#include "tests/room/RoomFixture.h"

namespace {

namespace dispid = mschatpr::dispid;

using automation::Variant;
using fake::Kind;
using roomtest::Box;
using ui::step::ClearText;
using ui::step::Click;
using ui::step::Inspect;
using ui::step::SelectItem;
using ui::step::Type;

// Sets up a hosted room whose name, topic and properties sit on the fake channel, which is where
// the property dialog reads them, and extracts the property writes for comparison.
class RoomPropertiesTest : public roomtest::RoomTest {
protected:
    // The local user hosts an open room "#우리_방" with these properties.
    void HostRoom(std::int32_t maxMembers, std::int32_t modes, const std::string& keyword) {
        Enter(KO("#우리_방"));
        room().m_bHost = true;
        // Entering tells the room its name; the dialog asks the channel for it, so the fake has to
        // hold the name as well.
        channel->channelName = KO("#우리_방");
        channel->topic = KO("옛 주제");
        channel->properties["MaxMemberCount"] = Variant(maxMembers);
        channel->properties["Modes"] = Variant(modes);
        channel->properties["Keyword"] = Variant::Text(keyword);
        Forget();
    }

    // The property writes made on the channel (dispid 71), described.
    std::vector<std::string> Writes() const {
        std::vector<std::string> out;
        for (const auto& c : fake.CallsOf(Kind::Channel, dispid::kChangeChannelProperty)) {
            // Cuts the common prefix and keeps the arguments: "channel 1 method 71(BStr("Topic"),
            // BStr("x"))" becomes "(BStr("Topic"), BStr("x"))". The length fits as long as the
            // channel is number 1, the one the fixture makes.
            out.push_back(c.Describe().substr(std::string("channel 1 method 71").size()));
        }
        return out;
    }
};

TEST_F(RoomPropertiesTest, SetTopicPushesTheTopicOfCreationEvenWhenEmpty) {
    Enter();
    for (const std::string& topic : {KO("우리 주제"), std::string()}) {
        Forget();
        room().m_strRoomTopic = topic;
        room().SetTopic();
        EXPECT_EQ(Writes(), (std::vector<std::string>{"(BStr(\"Topic\"), BStr(\"" +
                                                      text::Cp949ToUtf8(topic) + "\"))"}));
    }
    // Forget() clears recorded calls and boxes but not scripts, so the failure set here is still
    // in force for the SetTopic() below.
    fake.FailCall(Kind::Channel, dispid::kChangeChannelProperty, KO("주제를 바꿀 수 없습니다"));
    Forget();
    room().SetTopic();
    EXPECT_EQ(Boxes(), (std::vector<Box>{{KO("주제를 바꿀 수 없습니다"), "CRoom::SetTopic"}}));
}

// OK writes topic, capacity, modes and keyword in that order, each as a call of its own, and
// writes the topic and modes even when the user changed nothing. Capacity is left out when none is
// selected, the keyword when a private room stays private.
TEST_F(RoomPropertiesTest, TheDialogShowsTheChannelAndTheWritesFollowInOrder) {
    const std::string kTopic = "(BStr(\"Topic\"), BStr(\"새 주제\"))";
    const std::string kKeepTopic = "(BStr(\"Topic\"), BStr(\"옛 주제\"))";
    // The capacity list starts at 2, so index and limit differ by two: a limit of 4 shows index 2,
    // and picking index 8 writes 10. A limit of 50 lies beyond the list and shows -1, no
    // selection.
    auto capacity = [](int n) {
        return "(BStr(\"MaxMemberCount\"), I4(" + std::to_string(n) + "))";
    };
    // A room counts as private when its modes are exactly 1. 0x10000001 contains that bit but has
    // another one too, so it opens as public and OK writes 48, which is 0x30.
    const std::string kPrivateMode = "(BStr(\"Modes\"), I4(1))";
    const std::string kPublicMode = "(BStr(\"Modes\"), I4(48))";
    // An empty keyword is written for a public room, which clears a password left from its private
    // time: "abcd" becomes "" in the case from private to public.
    auto keyword = [](const char* k) {
        return "(BStr(\"Keyword\"), BStr(\"" + std::string(k) + "\"))";
    };

    struct Case {
        const char* name;
        std::int32_t maxMembers;
        std::int32_t modes;
        const char* keyword;
        // What the dialog opens with.
        int shownKind;  // 0 public, 1 private
        int shownCapacity;
        const char* shownPassword;
        std::vector<ui::CDialogStep> steps;
        std::vector<std::string> writes;
    };
    const std::vector<Case> cases = {
        {"public to private",
         4,
         0x30,
         "",
         0,
         2,
         "",
         {ClearText(IDC_ROOM_TOPIC), Type(IDC_ROOM_TOPIC, KO("새 주제")),
          SelectItem(IDC_ROOM_CAPACITY, 8), Click(IDC_ROOM_PRIVATE),
          Type(IDC_ROOM_PASSWORD, "pw12"), Click(ui::IDOK)},
         {kTopic, capacity(10), kPrivateMode, keyword("pw12")}},
        {"private to public",
         6,
         1,
         "abcd",
         1,
         4,
         "abcd",
         {Click(IDC_ROOM_PUBLIC), Click(ui::IDOK)},
         {kKeepTopic, capacity(6), kPublicMode, keyword("")}},
        {"private stays private",
         20,
         1,
         "abcd",
         1,
         18,
         "abcd",
         {ClearText(IDC_ROOM_TOPIC), Type(IDC_ROOM_TOPIC, KO("새 주제")), Click(ui::IDOK)},
         {kTopic, capacity(20), kPrivateMode}},
        {"public stays public",
         2,
         0x30,
         "",
         0,
         0,
         "",
         {Click(ui::IDOK)},
         {kKeepTopic, capacity(2), kPublicMode, keyword("")}},
        {"modes with further bits read as public",
         5,
         0x10000001,
         "abcd",
         0,
         3,
         "",
         {Click(ui::IDOK)},
         {kKeepTopic, capacity(5), kPublicMode, keyword("")}},
        {"capacity 4 round trip",
         4,
         0x30,
         "",
         0,
         2,
         "",
         {Click(ui::IDOK)},
         {kKeepTopic, capacity(4), kPublicMode, keyword("")}},
        {"cancelled",
         4,
         1,
         "abcd",
         1,
         2,
         "abcd",
         {ClearText(IDC_ROOM_TOPIC), Type(IDC_ROOM_TOPIC, "x"), Click(ui::IDCANCEL)},
         {}},
        // A room without a limit selects no capacity: none is written, so the room
        // is not shrunk to a limit of 1.
        {"no limit",
         -1,
         0x30,
         "",
         0,
         -1,
         "",
         {Click(ui::IDOK)},
         {kKeepTopic, kPublicMode, keyword("")}},
        {"no limit, capacity picked",
         -1,
         0x30,
         "",
         0,
         -1,
         "",
         {SelectItem(IDC_ROOM_CAPACITY, 0), Click(ui::IDOK)},
         {kKeepTopic, capacity(2), kPublicMode, keyword("")}},
        {"limit above the list",
         50,
         0x30,
         "",
         0,
         -1,
         "",
         {Click(ui::IDOK)},
         {kKeepTopic, kPublicMode, keyword("")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room().ResetRoom();
        // Has to come before the dialog is queued, because HostRoom() ends in a Forget() that
        // clears the runner.
        HostRoom(c.maxMembers, c.modes, c.keyword);
        // Placed ahead of the steps of the case, so it sees the dialog as it opens. The name is
        // shown in its room form, "우리 방" for "#우리_방", and cannot be edited.
        std::vector<ui::CDialogStep> steps = {Inspect([&](ui::CDialogDriver& d) {
            EXPECT_EQ(d.Dialog().GetOwner(), static_cast<ui::CWnd*>(&room()));
            EXPECT_EQ(d.Text(IDC_ROOM_NAME), KO("우리 방"));
            EXPECT_TRUE(d.IsReadOnly(IDC_ROOM_NAME));
            EXPECT_EQ(d.Text(IDC_ROOM_TOPIC), KO("옛 주제"));
            EXPECT_EQ(d.Selection(IDC_ROOM_CAPACITY), c.shownCapacity);
            EXPECT_EQ(d.CheckState(IDC_ROOM_PRIVATE) == ui::BST_CHECKED, c.shownKind == 1);
            EXPECT_EQ(d.Text(IDC_ROOM_PASSWORD), c.shownPassword);
            // The password of a room that is already private is shown but locked, which fits the
            // missing keyword write when such a room stays private.
            EXPECT_EQ(d.IsReadOnly(IDC_ROOM_PASSWORD), c.shownKind == 1);
            EXPECT_TRUE(d.IsEnabled(ui::IDOK));
        })};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        runner.ExpectDialog(IDD_CREATE_ROOM, steps);

        room().ChangeProperty();

        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        ASSERT_EQ(runner.Dialogs().size(), 1u);
        EXPECT_EQ(Writes(), c.writes) << fake.Transcript();
        EXPECT_TRUE(Boxes().empty());
        // Nothing of the room's own changes; the protocol reports the new values.
        EXPECT_EQ(room().m_strRoomTopic, "");
        EXPECT_TRUE(room().IsHost());
    }
}

// Until the topic of creation has come back from the channel, the dialog offers it rather
// than the channel's empty topic, which OK would write over it; afterwards the channel's.
TEST_F(RoomPropertiesTest, TheTopicOfCreationIsOfferedUntilTheChannelShowsIt) {
    // Stages 0 and 1 still offer the room's own topic; from stage 2 the channel's topic counts,
    // even when it is empty.
    struct Case {
        const char* name;
        int stage;
        const char* shown;
    };
    const Case cases[] = {
        {"the room just opened", 0, "잡담"},
        {"its members known", 1, "잡담"},
        {"its topic known", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room().ResetRoom();
        HostRoom(4, 0x30, "");
        // The two sources are made to differ, "잡담" in the room and nothing on the channel, so the
        // shown text tells which one was used.
        room().m_strRoomTopic = KO("잡담");
        channel->topic = "";
        // Set after HostRoom() so that entering the room cannot change the stage of the case.
        room().m_nStage = c.stage;
        runner.ExpectDialog(IDD_CREATE_ROOM, {Inspect([&](ui::CDialogDriver& d) {
                                                  EXPECT_EQ(d.Text(IDC_ROOM_TOPIC),
                                                            text::Utf8ToCp949(c.shown));
                                              }),
                                              Click(ui::IDOK)});
        room().ChangeProperty();
        ASSERT_FALSE(Writes().empty());
        // OK without an edit writes back just what was offered, and the topic is the first write.
        // A wrongly offered empty topic would therefore erase the one given at creation.
        EXPECT_EQ(Writes().front(), "(BStr(\"Topic\"), BStr(\"" + std::string(c.shown) + "\"))");
    }
}

// State, name and topic are read first, then the limit and the modes. The keyword would be a third
// read of dispid 17, made when the modes say private; 0x30 is public, so it is missing here.
// Cancelling adds no write.
TEST_F(RoomPropertiesTest, ReadsComeBeforeTheDialogAndKeywordOnlyForAPrivateRoom) {
    HostRoom(4, 0x30, "");
    runner.ExpectDialog(IDD_CREATE_ROOM, {Click(ui::IDCANCEL)});
    room().ChangeProperty();
    EXPECT_EQ(ChannelCalls(), (std::vector<std::string>{
                                  "channel 1 get 11()",
                                  "channel 1 get 12()",
                                  "channel 1 get 13()",
                                  "channel 1 get 17(BStr(\"MaxMemberCount\"))",
                                  "channel 1 get 17(BStr(\"Modes\"))",
                              }));
}

// Host rights are checked before the channel is asked anything, so a member who is not host causes
// no call at all. A host causes one read of the state, and any value here other than 2 ends the
// command silently.
TEST_F(RoomPropertiesTest, OnlyTheHostOfAnOpenRoomGetsTheDialog) {
    struct Case {
        const char* name;
        bool host;
        int state;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"not host", false, 2, {}},
        {"not open", true, 1, {"channel 1 get 11()"}},
        {"closed", true, 0, {"channel 1 get 11()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room().ResetRoom();
        HostRoom(4, 0x30, "");
        room().m_bHost = c.host;
        // Follows HostRoom(), which enters the room and thereby sets the state to 2.
        channel->state = c.state;
        room().ChangeProperty();
        EXPECT_EQ(ChannelCalls(), c.calls);
        EXPECT_TRUE(runner.Dialogs().empty());
        EXPECT_TRUE(Boxes().empty());
    }
    // The state read is not caught here: its failure reaches the caller.
    room().m_bHost = true;
    fake.FailCall(Kind::Channel, dispid::kChannelState, "gone");
    EXPECT_THROW(room().ChangeProperty(), automation::DispatchError);
    EXPECT_TRUE(runner.Dialogs().empty());
}

// A failed read ends the command before the dialog opens; a refused write ends it after the dialog
// and skips the writes behind it. Either way there is one box, with the caption "ChangeProperty".
// Earlier writes are not taken back.
TEST_F(RoomPropertiesTest, AFailureEndsTheRestAndWhatWasWrittenStands) {
    struct Case {
        const char* name;
        automation::DispId failing;
        int failAfter;  // calls of that dispid that succeed first
        bool dialogShown;
        std::vector<std::string> writes;  // dispid 71 calls, the failing one included
    };
    const std::vector<Case> cases = {
        {"name unreadable", 12, 0, false, {}},
        {"capacity unreadable", 17, 0, false, {}},
        {"keyword unreadable", 17, 2, false, {}},
        {"topic refused", 71, 0, true, {"(BStr(\"Topic\"), BStr(\"옛 주제\"))"}},
        {"capacity refused",
         71,
         1,
         true,
         {"(BStr(\"Topic\"), BStr(\"옛 주제\"))", "(BStr(\"MaxMemberCount\"), I4(4))"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room().ResetRoom();
        fake.ClearScripts();
        // Modes of 1 make the room private, which the keyword case needs: its third read of dispid
        // 17 does not happen for a public room.
        HostRoom(4, 1, "abcd");
        // The first calls of that dispid pass as the channel would answer them.
        int passes = c.failAfter;
        // With 2 passes the reads of the limit and the modes succeed and the keyword read throws.
        // With 71 and 1 pass the topic write succeeds and the capacity write throws, so modes and
        // keyword are never sent.
        fake.OnCall(Kind::Channel, c.failing,
                    [&](fake::FakeObject& self, std::vector<Variant>& args) -> Variant {
                        if (passes-- <= 0) {
                            throw automation::DispatchError::Raised(1, KO("거부"));
                        }
                        // A passing write needs no result. A passing property read does: the room
                        // expects a collection, so the answer below builds one with a single item
                        // under the requested name, filled from the channel's own properties.
                        if (c.failing != 17) {
                            return {};
                        }
                        const std::string name = args.at(0).ToCp949();
                        return Variant(fake.NewItems({{name, self.properties[name]}}).get());
                    });
        if (c.dialogShown) {
            runner.ExpectDialog(IDD_CREATE_ROOM, {Click(ui::IDOK)});
        }
        room().ChangeProperty();
        EXPECT_EQ(runner.Dialogs().size(), c.dialogShown ? 1u : 0u);
        // A call is recorded even when it fails, so the refused write is the last entry of the
        // expected list.
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{KO("거부"), "ChangeProperty"}}));
    }
}

}  // namespace
