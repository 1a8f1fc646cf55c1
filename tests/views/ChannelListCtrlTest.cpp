/*
 * Checks the columns a channel list gives itself: their headings, how they divide the client
 * width, and their count after a refused creation. The fixture creates the list as a child of the
 * owner window before each test, and the width test then resizes that child and reads the columns
 * back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ViewFixture.h"
#include "platform/text/Cp949.h"
#include "views/ChannelListCtrl.h"

namespace {

class ChannelListCtrlTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        viewtest::ViewTest::SetUp();
        ASSERT_TRUE(
            list.Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::CRect(0, 0, 400, 300), &owner, 1002));
    }
    std::vector<int> Widths() const {
        std::vector<int> w;
        for (int i = 0; i < list.GetColumnCount(); ++i) {
            w.push_back(list.GetColumnWidth(i));
        }
        return w;
    }
    CChannelListCtrl list;
};

TEST_F(ChannelListCtrlTest, FourColumnsOfItsOwn) {
    EXPECT_EQ(list.m_nColumnCount, 4);
    ASSERT_EQ(list.GetColumnCount(), 4);
    EXPECT_EQ(list.GetColumnHeading(0), KO("대화방명"));
    EXPECT_EQ(list.GetColumnHeading(1), KO("대화주제"));
    EXPECT_EQ(list.GetColumnHeading(2), KO("종류"));
    EXPECT_EQ(list.GetColumnHeading(3), KO("인원"));
    EXPECT_TRUE(list.GetStyle() & ui::LVS_SORTASCENDING);
}

TEST_F(ChannelListCtrlTest, WideColumnsShareTheWidthUntilTheNameColumnIsCapped) {
    struct Case {
        int cx;
        std::vector<int> widths;
    };
    // The last two columns keep 60 each and the first two share the rest as 2 to 3, rounded down.
    // At 420 that is 300, split into 120 and 180; at 622 it is 502, split into 200 and 301. At 623
    // the first share would be 201, so it stays at 200 and the second takes what is left, 503 -
    // 200 = 303.
    const std::vector<Case> cases = {
        {420, {120, 180, 60, 60}},
        {622, {200, 301, 60, 60}},
        {623, {200, 303, 60, 60}},  // the cap takes over where w0 first passes 200
        {800, {200, 480, 60, 60}},
        {170, {20, 30, 60, 60}},
        {120, {0, 0, 60, 60}},
        {100, {0, 0, 60, 60}},  // computed below zero: the list shows them closed
    };
    for (const Case& c : cases) {
        viewtest::SetClientSize(list, c.cx, 200);
        EXPECT_EQ(Widths(), c.widths) << "width " << c.cx;
    }
}

TEST_F(ChannelListCtrlTest, FailedCreationAddsNoColumns) {
    // A second creation of the same object is refused before any handler runs.
    EXPECT_FALSE(list.Create(ui::WS_CHILD, ui::CRect(), &owner, 1002));
    // Had the handler run again, four more columns would have been counted.
    EXPECT_EQ(list.m_nColumnCount, 4);

    CChannelListCtrl orphan;
    ui::CWnd noWindow;  // a parent without a window refuses its children
    EXPECT_FALSE(orphan.Create(ui::WS_CHILD, ui::CRect(), &noWindow, 1002));
    EXPECT_EQ(orphan.m_nColumnCount, 0);
}

}  // namespace
