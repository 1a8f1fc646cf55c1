/*
 * Checks how chat tabs are added, looked up by text and tied to a number. Two fixed tabs with the
 * datum -1 are inserted before each test, so room tabs begin at index 2. A room tab carries a
 * datum of zero or more, independent of its position, and lookup by text passes over the fixed
 * tabs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewFixture.h"
#include "platform/text/Cp949.h"
#include "views/ChatTabCtrl.h"

namespace {

class ChatTabCtrlTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        viewtest::ViewTest::SetUp();
        ASSERT_TRUE(
            tabs.Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::CRect(0, 0, 600, 400), &owner, 1001));
        ASSERT_EQ(tabs.InsertTab(KO("대화방 목록"), -1), 0);
        ASSERT_EQ(tabs.InsertTab(KO("사용자 목록"), -1), 1);
    }
    CChatTabCtrl tabs;
};

TEST_F(ChatTabCtrlTest, InsertTabAppendsAndReturnsTheCountBefore) {
    // The result is the index of the new tab, while the second argument is its datum: "room b"
    // sits at index 3 and holds 0.
    EXPECT_EQ(tabs.InsertTab("room a", 2), 2);
    EXPECT_EQ(tabs.InsertTab("room b", 0), 3);
    EXPECT_EQ(tabs.GetItemCount(), 4);
    EXPECT_EQ(tabs.GetItemText(3), "room b");
    EXPECT_EQ(tabs.GetTabData(2), 2);
    EXPECT_EQ(tabs.GetTabData(3), 0);
    EXPECT_EQ(tabs.GetTabData(0), -1);
}

TEST_F(ChatTabCtrlTest, SelectedTabDatumOnlyForRoomTabs) {
    tabs.InsertTab("room", 1);
    struct Case {
        int selected;
        int datum;
    };
    for (const Case& c : std::vector<Case>{{0, -1}, {1, -1}, {2, 1}}) {
        tabs.SetCurSel(c.selected);
        // An index of -1 asks for the selected tab, so the result follows SetCurSel.
        EXPECT_EQ(tabs.GetTabData(-1), c.datum) << "tab " << c.selected;
    }
    EXPECT_EQ(tabs.GetTabData(9), -1);  // no such tab
    tabs.DeleteAllItems();
    EXPECT_EQ(tabs.GetTabData(-1), -1);  // none selected
}

TEST_F(ChatTabCtrlTest, FindTabLooksAtRoomTabsOnly) {
    EXPECT_EQ(tabs.FindTab(KO("대화방 목록")), -1);  // only the two fixed tabs
    tabs.InsertTab("Lobby", 0);
    tabs.InsertTab(KO("한글 방"), 1);
    tabs.InsertTab("Lobby", 2);
    struct Case {
        std::string text;
        int index;
    };
    // A match needs the whole text in the same case. Index 2 for "Lobby" shows that the search
    // goes from the left and stops at the first hit, although index 4 has the same text.
    const std::vector<Case> cases = {
        {"Lobby", 2},  // the first of two
        {"lobby", -1},    {"LOBBY", -1},           {KO("한글 방"), 3},
        {KO("한글"), -1}, {KO("사용자 목록"), -1}, {"", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tabs.FindTab(c.text), c.index) << c.text;
    }
}

TEST_F(ChatTabCtrlTest, TabTextsOverThirtyNineBytesAreNeverFound) {
    const std::string fits(39, 'a');
    const std::string tooLong(40, 'b');
    // Twenty syllables of two bytes each: the limit counts bytes, not characters.
    const std::string hangulTooLong = KO("가나다라마바사아자차카타파하가나다라마바");  // 40 bytes
    ASSERT_EQ(hangulTooLong.size(), 40u);
    tabs.InsertTab(fits, 0);
    tabs.InsertTab(tooLong, 1);
    tabs.InsertTab(hangulTooLong, 2);
    // The longest text that can be found has 39 bytes; one byte more and the tab exists but is not
    // matched.
    EXPECT_EQ(tabs.FindTab(fits), 2);
    EXPECT_EQ(tabs.FindTab(tooLong), -1);
    EXPECT_EQ(tabs.FindTab(hangulTooLong), -1);
    // Nor by the part that would have fitted.
    EXPECT_EQ(tabs.FindTab(tooLong.substr(0, 39)), -1);
    // Cut at 38, not 39, bytes because 38 is 19 whole syllables, while 39 would split the
    // twentieth.
    EXPECT_EQ(tabs.FindTab(hangulTooLong.substr(0, 38)), -1);
}

}  // namespace
