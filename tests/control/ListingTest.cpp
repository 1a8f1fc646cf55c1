// Tab switching and the listing requests of the control.
#include <gtest/gtest.h>

#include "platform/text/Cp949.h"
#include "platform/ui/UserInput.h"
#include "tests/control/ConfabFixture.h"

namespace {

namespace dispid = mschatpr::dispid;

using automation::Variant;
using fake::Kind;

// Drives tab selection and the two listing requests against a fake component, then compares the
// control's fields and lists with the calls the fake recorded and the events the host sink logged.
// Tests act through the control's methods or through simulated clicks, and a click is followed by
// Deliver() before its effects are checked. SelectTab() itself sends a listing request and logs an
// event, so the records are cleared between arranging and acting. Room listings go out under
// dispid 95, user listings under 98.
ui::CPoint Center(const ui::CRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class ListingTest : public confabtest::ConfabTest {
protected:
    // A failed ASSERT in SetUp() makes gtest skip the test body, so no test here runs without a
    // control.
    void SetUp() override {
        confabtest::ConfabTest::SetUp();
        ASSERT_TRUE(CreateControl());
    }

    // The item collection handed to the last listing request of that dispid.
    fake::FakeObject* LastQuery(automation::DispId id) {
        // Returns null when there was no such call, when it had other than one argument, or when
        // that argument is no FakeObject, so callers assert on the result first. The raw pointer
        // holds no reference; read it before the next ClearCalls().
        auto calls = fake.CallsOf(Kind::Control, id);
        if (calls.empty() || calls.back().args.size() != 1)
            return nullptr;
        return dynamic_cast<fake::FakeObject*>(calls.back().args[0].ToDispatch().get());
    }

    // Goes through simulated input, so unlike SelectTab() it depends on the control being enabled.
    void ClickTab(int index) {
        ui::CUserInput::Click(ctrl->m_tabChat, Center(ctrl->m_tabChat.GetItemRect(index)));
        Deliver();
    }

    bool Shown(const ui::CWnd& w) { return w.IsWindowVisible(); }
};

// Filter names match exactly and with case: "Topic" gives filter 2 on the room tab, while "topic"
// in any other spelling, or a user field such as "Nickname", counts as no filter. No filter sets
// the number to 0 but leaves the stored key alone.
TEST_F(ListingTest, RequestsStoreTheirFilter) {
    const struct {
        bool rooms;
        const char* item;
        int filter;
        bool keyStored;
    } cases[] = {
        {true, "Name", 1, true},       {true, "Topic", 2, true},     {true, "", 0, false},
        {true, "name", 0, false},      {true, "Nickname", 0, false}, {false, "Nickname", 1, true},
        {false, "UserName", 2, true},  {false, "", 0, false},        {false, "name", 0, false},
        {false, "username", 0, false}, {false, "Name", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rooms ? "rooms " : "users ") + c.item);
        // The listing's own tab must be current beforehand; on the other tab the call would switch
        // and ignore the filter.
        ctrl->SelectTab(c.rooms ? 0 : 1);
        // Marker values no case expects as a filter: reading 0 afterwards proves the number was
        // written, and "old" proves the key was not.
        ctrl->m_strChannelKey = ctrl->m_strUserKey = "old";
        ctrl->m_nChannelFilter = ctrl->m_nUserFilter = -5;
        auto& list = c.rooms ? static_cast<CChatListCtrl&>(ctrl->m_lstChannel)
                             : static_cast<CChatListCtrl&>(ctrl->m_lstUser);
        // Added after SelectTab(), whose own listing would have removed it, so its absence later
        // is the work of the listing call.
        list.AddRow("stale");
        fake.ClearCalls();
        host->log.clear();

        if (c.rooms) {
            ctrl->ListChannels(c.item, KO("방"));
        } else {
            ctrl->ListUsers(c.item, KO("방"));
        }

        EXPECT_EQ(c.rooms ? ctrl->m_nChannelFilter : ctrl->m_nUserFilter, c.filter);
        EXPECT_EQ(c.rooms ? ctrl->m_strChannelKey : ctrl->m_strUserKey,
                  c.keyStored ? KO("방") : std::string("old"));
        EXPECT_EQ(list.GetItemCount(), 0);
        fake::FakeObject* query = LastQuery(c.rooms ? 95 : 98);
        ASSERT_NE(query, nullptr) << fake.Transcript();
        EXPECT_EQ(query->itemsKind, "Query");
        EXPECT_TRUE(query->items.empty()) << "the filter stays on the control's side";
        EXPECT_TRUE(host->log.empty()) << "the tab did not change";
    }
}

// Each step must run the whole routine: one event, the right views, one request, even when the tab
// is already current.
TEST_F(ListingTest, TabChangeRoutineSwitchesViewsAndTellsTheHost) {
    EXPECT_EQ(ctrl->m_nCurTab, -1);
    const struct {
        int to;
        const char* event;
        bool rooms;
        bool users;
        automation::DispId request;
    } steps[] = {
        {0, "1:0", true, false, 95},  // the first run, from no tab
        {1, "1:1", false, true, 98}, {1, "1:1", false, true, 98}, {0, "1:0", true, false, 95},
        {0, "1:0", true, false, 95},  // again on the same tab: hidden, shown, asked again
        {1, "1:1", false, true, 98},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.to);
        ctrl->m_lstChannelMember.AddRow("member");
        // Read before SelectTab() overwrites it; the check on the member list below depends on the
        // tab being left.
        const int before = ctrl->m_nCurTab;
        fake.ClearCalls();
        host->log.clear();
        ctrl->SelectTab(s.to);
        EXPECT_EQ(host->log, (std::vector<std::string>{s.event}));
        EXPECT_EQ(ctrl->m_nCurTab, s.to);
        EXPECT_EQ(Shown(ctrl->m_lstChannel), s.rooms);
        EXPECT_EQ(Shown(ctrl->m_lstChannelMember), s.rooms);
        EXPECT_EQ(Shown(ctrl->m_lstUser), s.users);
        EXPECT_EQ(fake.CallsOf(Kind::Control, s.request).size(), 1u);
        // Picks the other listing's dispid, so a step that asked for both lists would fail.
        EXPECT_EQ(fake.CallsOf(Kind::Control, s.request == 95 ? 98 : 95).size(), 0u);
        // Leaving tab 0 always empties the list of the picked room's members.
        if (before == 0) {
            // Reached in the second, fifth and sixth steps, the ones that start on tab 0; the
            // fifth shows that selecting tab 0 again also counts as leaving it.
            EXPECT_EQ(ctrl->m_lstChannelMember.GetItemCount(), 0);
        }
    }
}

TEST_F(ListingTest, AUsersClickOnATabRunsTheRoutine) {
    ctrl->SelectTab(0);
    host->log.clear();
    ClickTab(1);  // the control is disabled until a login: the click does nothing
    EXPECT_EQ(ctrl->m_tabChat.GetCurSel(), 0);
    EXPECT_TRUE(host->log.empty());

    // Enabled by hand in place of a login, to show that the same click now takes effect.
    ctrl->EnableWindow(true);
    ClickTab(1);
    EXPECT_EQ(ctrl->m_tabChat.GetCurSel(), 1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"1:1"}));
    EXPECT_TRUE(Shown(ctrl->m_lstUser));
    EXPECT_FALSE(Shown(ctrl->m_lstChannel));
}

// When the listing's tab is not current, the switch to it already sends a listing, and that
// unfiltered request is the only one. The name and key passed in are dropped.
TEST_F(ListingTest, ListingOnTheOtherTabSwitchesAndIgnoresTheFilter) {
    ctrl->SelectTab(1);
    ctrl->m_strChannelKey = "old";
    host->log.clear();
    fake.ClearCalls();
    ctrl->ListChannels("Name", "abc");
    EXPECT_EQ(ctrl->m_tabChat.GetCurSel(), 0);
    EXPECT_EQ(host->log, (std::vector<std::string>{"1:0"}));
    EXPECT_EQ(ctrl->m_nChannelFilter, 0);
    EXPECT_EQ(ctrl->m_strChannelKey, "old");
    EXPECT_EQ(fake.CallsOf(Kind::Control, dispid::kListChannels).size(), 1u);

    // The first half ended on tab 0, so the user listing is again the one on the other tab.
    host->log.clear();
    ctrl->ListUsers("Nickname", "kim");
    EXPECT_EQ(ctrl->m_tabChat.GetCurSel(), 1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"1:1"}));
    EXPECT_EQ(ctrl->m_nUserFilter, 0);
    EXPECT_EQ(ctrl->m_strUserKey, "");
}

// A picked room's members are fetched with the user-listing request, narrowed by a "Channels" item
// in the query and marked by filter 3.
TEST_F(ListingTest, ClickOnARoomAsksForItsMembers) {
    ctrl->SelectTab(0);
    ctrl->m_lstChannel.AddRow("big room");
    ctrl->m_lstChannel.AddRow(KO("우리 방"));
    Deliver();
    ctrl->m_lstChannelMember.AddRow("old member");
    fake.ClearCalls();
    // Set to 0 so that the 3 found later can only come from the click.
    ctrl->m_nUserFilter = 0;

    const int row = ctrl->m_lstChannel.FindItem("big room");
    ASSERT_GE(row, 0);
    ui::CUserInput::Click(ctrl->m_lstChannel, Center(ctrl->m_lstChannel.GetItemRect(row)));
    Deliver();

    EXPECT_EQ(ctrl->m_lstChannelMember.GetItemCount(), 0);
    EXPECT_EQ(ctrl->m_nUserFilter, 3);
    fake::FakeObject* query = LastQuery(98);
    ASSERT_NE(query, nullptr) << fake.Transcript();
    EXPECT_EQ(query->itemsKind, "Query");
    const Variant* channels = query->FindItem("Channels");
    ASSERT_NE(channels, nullptr);
    // The row text is turned into the component's form: a leading # and an underscore for the
    // blank, so "big room" becomes "#big_room".
    EXPECT_EQ(channels->ToCp949(), "#big_room");
    EXPECT_EQ(ctrl->m_tabChat.GetCurSel(), 0);

    // Below the last row: nothing at all.
    ctrl->m_lstChannelMember.AddRow("kept");
    fake.ClearCalls();
    ui::CRect client;
    ctrl->m_lstChannel.GetClientRect(client);
    // Three pixels above the bottom edge, which is below the two rows the list holds.
    ui::CUserInput::Click(ctrl->m_lstChannel, {client.Width() / 2, client.bottom - 3});
    Deliver();
    EXPECT_EQ(ctrl->m_lstChannelMember.GetItemCount(), 1);
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
}

// A listing first obtains its query collection (dispid 47), then stores the filter and empties the
// list, then sends the request. A failure at 47 therefore changes nothing, while one at 95 or 98
// leaves the new filter and an empty list.
TEST_F(ListingTest, FailuresLeaveDoneWhatRanBefore) {
    // Longer than the 254 bytes a message box shows, so the cut is visible.
    const std::string longText(300, 'x');
    const struct {
        const char* name;
        bool rooms;
        automation::DispId failing;
        const char* caption;
        bool filterStored;
    } cases[] = {
        {"rooms, no collection", true, 47, "List Channels", false},
        {"rooms, request refused", true, 95, "List Channels", true},
        {"users, no collection", false, 47, "CConfabCtrl::ListUsersInternal", false},
        {"users, request refused", false, 98, "CConfabCtrl::ListUsersInternal", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctrl->SelectTab(c.rooms ? 0 : 1);
        runner.Clear();
        auto& list = c.rooms ? static_cast<CChatListCtrl&>(ctrl->m_lstChannel)
                             : static_cast<CChatListCtrl&>(ctrl->m_lstUser);
        list.AddRow("stale");
        // Reset after SelectTab(), so a 0 at the end means the listing stored no filter.
        ctrl->m_nChannelFilter = ctrl->m_nUserFilter = 0;
        fake.FailCall(Kind::Control, c.failing, longText, 7, 1);

        if (c.rooms) {
            ctrl->ListChannels("Name", "k");
        } else {
            ctrl->ListUsers("UserName", "k");
        }

        ASSERT_EQ(runner.MessageBoxes().size(), 1u);
        const auto& box = runner.MessageBoxes()[0];
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.text, std::string(254, 'x')) << "the description is cut to 254 bytes";
        EXPECT_EQ(box.owner, ctrl.get());
        // "Name" is filter 1 for rooms and "UserName" is filter 2 for users.
        EXPECT_EQ(c.rooms ? ctrl->m_nChannelFilter : ctrl->m_nUserFilter,
                  c.filterStored ? (c.rooms ? 1 : 2) : 0);
        EXPECT_EQ(list.GetItemCount(), c.filterStored ? 0 : 1);
        // The "no collection" cases keep their stale row; dropping it keeps it out of the next
        // case's count.
        list.ClearRows();
    }
}

// The old members go even when the request fails, so the previous room's members are not left
// beside the newly picked room.
TEST_F(ListingTest, AFailedMemberRequestStillEmptiesTheMemberList) {
    ctrl->SelectTab(0);
    ctrl->m_lstChannel.AddRow("room");
    Deliver();
    ctrl->m_lstChannelMember.AddRow("old");
    runner.Clear();
    fake.FailCall(Kind::Control, dispid::kListUsers, KO("실패"), 3, 1);
    ui::CUserInput::Click(ctrl->m_lstChannel, Center(ctrl->m_lstChannel.GetItemRect(0)));
    Deliver();
    EXPECT_EQ(ctrl->m_lstChannelMember.GetItemCount(), 0);
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].caption, "OnClickLscChannels");
    EXPECT_EQ(runner.MessageBoxes()[0].text, KO("실패"));
}

}  // namespace
