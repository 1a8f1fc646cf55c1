// The control's three room slots: the free-slot search and the room tabs of the
// tab-change routine.
#include <gtest/gtest.h>

#include "platform/text/Cp949.h"
#include "platform/ui/UserInput.h"
#include "resources/ResourceIds.h"
#include "tests/control/ConfabFixture.h"

namespace {

namespace dispid = mschatpr::dispid;

using automation::Ref;
using fake::Kind;

class RoomSlotsTest : public confabtest::ConfabTest {
protected:
    void SetUp() override {
        confabtest::ConfabTest::SetUp();
        ASSERT_TRUE(CreateControl());
        ctrl->EnableWindow(true);
        g_strMyNickname = KO("나");
    }

    // Slot `slot` takes a channel object of the fake, as a join does.
    void Take(int slot) {
        Ref<fake::FakeObject> channel = fake.NewChannel();
        ASSERT_TRUE(ctrl->m_room[slot].JoinRoom(Ref<automation::Dispatch>(channel.get()),
                                                "#room" + std::to_string(slot), ""));
    }
    // A room tab for the slot, as the channel-open handler adds it; returns its index.
    int AddTab(int slot) {
        return ctrl->m_tabChat.InsertTab(KO("방 ") + std::to_string(slot), slot);
    }
    // Which windows are shown: room list, user list, rooms 0 to 2.
    std::string Shown() const {
        std::string s;
        s += ctrl->m_lstChannel.IsWindowVisible() ? 'C' : '-';
        s += ctrl->m_lstChannelMember.IsWindowVisible() ? 'M' : '-';
        s += ctrl->m_lstUser.IsWindowVisible() ? 'U' : '-';
        for (const CRoom& room : ctrl->m_room) {
            s += room.IsWindowVisible() ? 'R' : '-';
        }
        return s;
    }
};

TEST_F(RoomSlotsTest, TheFirstFreeSlotIsTaken) {
    struct Case {
        std::vector<int> taken;
        int free;
    };
    const std::vector<Case> cases = {
        {{}, 0}, {{0}, 1}, {{0, 2}, 1}, {{1, 2}, 0}, {{0, 1}, 2}, {{0, 1, 2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.taken));
        for (CRoom& room : ctrl->m_room) {
            room.ResetRoom();
        }
        for (int slot : c.taken) {
            Take(slot);
        }
        EXPECT_EQ(ctrl->FindFreeSlot(), c.free);
    }
    // A slot freed again is the next one taken.
    ctrl->m_room[1].ResetRoom();
    EXPECT_EQ(ctrl->FindFreeSlot(), 1);
}

TEST_F(RoomSlotsTest, RoomTabsHideAndShowTheirRoomWindows) {
    Take(0);
    Take(2);
    const int tabOfSlot2 = AddTab(2);
    const int tabOfSlot0 = AddTab(0);
    ASSERT_EQ(tabOfSlot2, 2);
    ASSERT_EQ(tabOfSlot0, 3);
    ctrl->SelectTab(0);
    host->log.clear();

    const struct {
        int tab;
        const char* shown;
        const char* event;
    } steps[] = {
        {tabOfSlot2, "-----R", "1:3"},  // the room list and its members go
        {tabOfSlot0, "---R--", "1:3"},  // room tab to room tab
        {1, "--U---", "1:1"},           // the room of the tab shown last goes
        {tabOfSlot2, "-----R", "1:3"},
        {tabOfSlot2, "-----R", "1:3"},  // again on the same tab: hidden and shown again
        {0, "CM----", "1:0"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tab);
        host->log.clear();
        ctrl->SelectTab(s.tab);
        EXPECT_EQ(Shown(), s.shown);
        EXPECT_EQ(host->log, (std::vector<std::string>{s.event}));
        EXPECT_EQ(ctrl->m_nCurTab, s.tab);
    }
}

TEST_F(RoomSlotsTest, TheValueFollowsHostRightsAtTheMomentOfSwitching) {
    Take(1);
    const int tab = AddTab(1);
    CRoom& room = ctrl->m_room[1];
    ctrl->SelectTab(0);

    const struct {
        std::int32_t myModes;  // reported before switching; -1 none
        const char* event;
    } steps[] = {
        {-1, "1:3"},    {0x100, "1:2"}, {0, "1:2"},  // neither bit: host rights stay
        {0x200, "1:3"},                              // given away
        {0x300, "1:2"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.myModes);
        ctrl->SelectTab(0);
        if (s.myModes >= 0) {
            room.OnMemberModes(KO("나"), s.myModes);
        }
        host->log.clear();
        ctrl->SelectTab(tab);
        EXPECT_EQ(host->log, (std::vector<std::string>{s.event}));
    }
    // A change while the tab is shown tells the host nothing by itself.
    host->log.clear();
    room.OnMemberModes(KO("나"), 0x200);
    EXPECT_TRUE(host->log.empty());
}

// Host calls still arrive while dialog 130 is open. The slot whose room asks for the new
// room's name is taken meanwhile: a join started then goes to the next slot, and neither
// room loses its channel object. A cancel gives the slot back.
TEST_F(RoomSlotsTest, TheSlotOfAnOpenCreateDialogIsTaken) {
    // The channel maker, as a completed login hands it over.
    ctrl->m_dispChannels.Attach(Ref<automation::Dispatch>(&fake.maker()));
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "created" : "cancelled");
        for (CRoom& room : ctrl->m_room) {
            room.ResetRoom();
        }
        fake.ClearCalls();
        int freeMeanwhile = -2;
        runner.ExpectDialog(IDD_CREATE_ROOM, {ui::step::Type(IDC_ROOM_NAME, "mine"),
                                              ui::step::Inspect([&](ui::CDialogDriver&) {
                                                  freeMeanwhile = ctrl->FindFreeSlot();
                                                  ctrl->JoinChannel("#theirs", "");
                                              }),
                                              ui::step::Click(ok ? ui::IDOK : ui::IDCANCEL)});
        ctrl->CreateChannel();
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        EXPECT_EQ(freeMeanwhile, 1);

        const auto creates = fake.CallsOf(Kind::Channel, dispid::kCreateChannel);
        const auto joins = fake.CallsOf(Kind::Channel, dispid::kJoinChannel);
        ASSERT_EQ(joins.size(), 1u);
        ASSERT_EQ(creates.size(), ok ? 1u : 0u);
        // The fake channel a slot's room holds, by name; empty for none.
        auto held = [this](int slot) -> std::string {
            auto* object =
                dynamic_cast<fake::FakeObject*>(ctrl->m_room[slot].m_channel.object().get());
            return object != nullptr ? object->name() : "";
        };
        EXPECT_EQ(held(1), joins[0].object);
        EXPECT_EQ(ctrl->m_room[1].m_strRoomName, "theirs");
        if (ok) {
            EXPECT_EQ(held(0), creates[0].object);
            EXPECT_EQ(ctrl->m_room[0].m_strRoomName, "mine");
        } else {
            EXPECT_EQ(held(0), "");
            EXPECT_EQ(ctrl->FindFreeSlot(), 0);
        }
    }
}

// The tab strip spans the control: a room is seen, and takes clicks, only above it.
TEST_F(RoomSlotsTest, AShownRoomLiesAboveTheTabStrip) {
    Take(0);
    ctrl->SelectTab(AddTab(0));
    CRoom& room = ctrl->m_room[0];
    room.OnMemberAdded("kim", 0);
    const ui::CRect row = room.m_lstMember.GetItemRect(0);
    ASSERT_FALSE(row.IsRectEmpty());
    ui::CPoint p{row.left + 30, (row.top + row.bottom) / 2};
    room.m_lstMember.ClientToScreen(p);
    ctrl->ScreenToClient(p);
    ui::CUserInput::Click(*ctrl, p);
    EXPECT_EQ(room.m_lstMember.m_nClickedRow, 0);
    EXPECT_EQ(room.m_lstMember.GetClickedRowText(0), "kim");
}

}  // namespace
