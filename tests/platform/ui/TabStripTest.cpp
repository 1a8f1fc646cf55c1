/*
 * Checks a tab strip together with the parent that receives its notifications. The owner holds the
 * strip and logs the selection it finds at each change, so the tests can tell program changes,
 * which must leave the log empty, from user clicks, which must add to it. A last test covers
 * stacking: a view that overlaps the strip as its sibling is on top or hidden depending on which
 * was raised last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/text/Cp949.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/detail/WindowState.h"

namespace {

using ui::CRect;

class CTabOwner : public ui::CWnd {
public:
    static const ui::CMessageMap<CTabOwner> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    ui::CTabStrip tabs;
    std::vector<int> seen;  // the selection each notification found

protected:
    // Reads the selection from the strip during the notification, so an entry in seen also proves
    // that the strip had already switched by then.
    void OnSelChange() { seen.push_back(tabs.GetCurSel()); }
};

// The row matches on the control id, so 1001 must equal the id given to tabs.Create; otherwise the
// handler would not run.
const ui::CMessageMap<CTabOwner> CTabOwner::kMessageMap{
    &ui::CWnd::kMessageMap, {ui::OnNotifyRow(ui::TCN_SELCHANGE, 1001, &CTabOwner::OnSelChange)}};

class TabStripTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        ASSERT_TRUE(owner.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 500, 300), &top, 1));
        ASSERT_TRUE(
            owner.tabs.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 500, 300), &owner, 1001));
        EXPECT_EQ(owner.tabs.InsertItem(0, KO("대화방 목록"), -1), 0);
        EXPECT_EQ(owner.tabs.InsertItem(1, KO("사용자 목록"), -1), 1);
        // An index past the end appends: 9 is asked for, but the tab lands at 2, the next free
        // place.
        EXPECT_EQ(owner.tabs.InsertItem(9, "room", 2), 2);
    }
    CTabOwner owner;
};

TEST_F(TabStripTest, ProgramChangesDoNotNotify) {
    EXPECT_EQ(owner.tabs.GetItemCount(), 3);
    EXPECT_EQ(owner.tabs.GetCurSel(), 0);
    // SetCurSel returns the previous selection, here 0, and -1 for an index that has no tab.
    EXPECT_EQ(owner.tabs.SetCurSel(2), 0);
    EXPECT_EQ(owner.tabs.GetCurSel(), 2);
    EXPECT_EQ(owner.tabs.SetCurSel(7), -1);
    EXPECT_EQ(owner.tabs.GetItemData(2), 2);
    // This -1 is the data value stored with the tab in SetUp, not an error result.
    EXPECT_EQ(owner.tabs.GetItemData(1), -1);
    EXPECT_EQ(owner.tabs.GetItemText(1), KO("사용자 목록"));
    EXPECT_EQ(owner.tabs.InsertItem(3, "R&B && soul", 1), 3);
    EXPECT_EQ(owner.tabs.GetItemText(3), "R&B && soul");
    EXPECT_TRUE(owner.tabs.DeleteItem(3));
    std::string text;
    long data = 0;
    EXPECT_FALSE(owner.tabs.GetItem(3, &text, &data));
    EXPECT_TRUE(owner.tabs.DeleteItem(2));  // the selected tab
    // Index 2 is gone, and with two tabs left only 0 and 1 are valid.
    EXPECT_FALSE(owner.tabs.DeleteItem(2));
    EXPECT_EQ(owner.tabs.GetItemCount(), 2);
    EXPECT_TRUE(owner.seen.empty());
}

TEST_F(TabStripTest, UsersClickNotifiesWithTheNewSelection) {
    CRect r = owner.tabs.GetItemRect(1);
    ASSERT_FALSE(r.IsRectEmpty());
    ui::CUserInput::Click(owner.tabs, ui::CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    EXPECT_EQ(owner.tabs.GetCurSel(), 1);
    EXPECT_EQ(owner.seen, (std::vector<int>{1}));
    // Clicking the tab that is already selected changes nothing.
    ui::CUserInput::Click(owner.tabs, ui::CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    EXPECT_EQ(owner.seen.size(), 1u);
}

TEST_F(TabStripTest, ViewsShownAboveTheStrip) {
    ui::CWnd view;
    ASSERT_TRUE(view.Create(ui::WS_CHILD, CRect(5, 25, 495, 295), &owner, 1002));
    view.ShowWindow(ui::SW_SHOW);
    view.BringWindowToTop();
    EXPECT_TRUE(view.IsWindowVisible());
    // The view, not the strip, is under a point inside it.
    QWidget* under = owner.State()->widget->childAt(100, 100);
    // The point (100, 100) lies inside both siblings, so the stacking order alone decides which
    // widget is found.
    EXPECT_EQ(under, view.State()->widget.data());
    owner.tabs.BringWindowToTop();
    EXPECT_NE(owner.State()->widget->childAt(100, 100), view.State()->widget.data());
    CRect client;
    owner.tabs.GetClientRect(client);
    EXPECT_EQ(client, CRect(0, 0, 500, 300));
}

}  // namespace
