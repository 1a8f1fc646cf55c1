/*
 * Drives a two-column report list that sorts its rows, and checks that cell texts and the clicked
 * row stay with the right row while the sort moves rows about. AddRow records where the new row
 * landed in m_nLastRow, and SetRowText writes to that row, so the two are called in that order. A
 * mouse press sets m_nClickedRow, which later insertions and deletions adjust and from which
 * GetClickedRowText reads. The fixture adds both columns before each test; simulated presses stand
 * in for the user.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "platform/text/Cp949.h"
#include "platform/ui/UserInput.h"
#include "views/ChatListCtrl.h"

namespace {

using ui::CPoint;
using ui::CRect;

class ChatListCtrlTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        viewtest::ViewTest::SetUp();
        ASSERT_TRUE(
            list.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 400, 300), &owner, 1003));
        // The width of 73 matters to InRow: 100 pixels from the left lies past the first column
        // and inside the second, which spans 73 to 146.
        list.AddColumn(KO("대화명"), 73);
        list.AddColumn(KO("아이디"), 73);
    }

    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            rows.push_back(list.GetItemText(i, 0) + "|" + list.GetItemText(i, 1));
        }
        return rows;
    }

    // A point in the second column of a row: only full-row selection hits it.
    CPoint InRow(int row) const {
        // The vertical middle of the row keeps the point clear of the borders with its neighbours.
        CRect r = list.GetItemRect(row);
        return {r.left + 100, (r.top + r.bottom) / 2};
    }

    CChatListCtrl list;
};

TEST_F(ChatListCtrlTest, CreationAddsTheListStylesAndFullRowSelection) {
    const unsigned style = list.GetStyle();
    // Create was given just the child and visible bits, so the four list styles have to come from
    // the control itself. Comparing with the whole bit, not with zero, also holds for a constant
    // of several bits.
    for (unsigned bit : {ui::LVS_REPORT, ui::LVS_SINGLESEL, ui::LVS_SHOWSELALWAYS,
                         ui::LVS_SORTASCENDING, ui::WS_CHILD, ui::WS_VISIBLE}) {
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    }
    EXPECT_TRUE(list.GetExStyle() & ui::WS_EX_CLIENTEDGE);
    EXPECT_TRUE(list.GetExtendedStyle() & ui::LVS_EX_FULLROWSELECT);
}

TEST_F(ChatListCtrlTest, ColumnsGoInAtTheirCount) {
    EXPECT_EQ(list.m_nColumnCount, 2);
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.GetColumnHeading(0), KO("대화명"));
    EXPECT_EQ(list.GetColumnHeading(1), KO("아이디"));
    EXPECT_EQ(list.GetColumnWidth(0), 73);
    EXPECT_EQ(list.GetColumnWidth(1), 73);
}

TEST_F(ChatListCtrlTest, SetRowTextFillsTheRowWhereTheSortPutIt) {
    list.AddRow("mike");
    list.SetRowText(1, "id-mike");
    // The row asked for and the row obtained differ under sorting. With "mike" and "zulu" present,
    // "alpha" asks for 2 and lands at 0; writing its id to row 2 would overwrite the id of "zulu".
    EXPECT_EQ(list.m_nLastRow, 0);
    list.AddRow("zulu");  // asks for 1, lands at 1
    list.SetRowText(1, "id-zulu");
    EXPECT_EQ(list.m_nLastRow, 1);
    list.AddRow("alpha");  // asks for 2, the sort puts it first
    EXPECT_EQ(list.m_nLastRow, 0);
    list.SetRowText(1, "id-alpha");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha|id-alpha", "mike|id-mike", "zulu|id-zulu"}));
}

TEST_F(ChatListCtrlTest, EmptyTextsAddAndChangeNothing) {
    list.AddRow("kim");
    list.SetRowText(1, "first");
    list.AddRow("");  // no row: later cells go to the row before
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.m_nLastRow, 0);
    // The refused empty row left m_nLastRow at 0, so this replaces "first" in the row of "kim".
    // The empty text after it leaves "second" standing.
    list.SetRowText(1, "second");
    list.SetRowText(1, "");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"kim|second"}));

    list.ClearRows();
    EXPECT_EQ(list.m_nLastRow, -1);
    list.SetRowText(1, "nowhere");  // no row after clearing
    EXPECT_EQ(list.GetItemCount(), 0);
    // Clearing takes the rows and keeps the columns, so the list can be filled again at once.
    EXPECT_EQ(list.GetColumnCount(), 2);
    list.AddRow("lee");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"lee|"}));
}

TEST_F(ChatListCtrlTest, PressesTrackTheRowUnderThem) {
    for (const char* name : {"a", "b", "c"}) {
        list.AddRow(name);
        list.SetRowText(1, std::string("id-") + name);
    }
    ui::CUserInput::Click(list, InRow(1));
    EXPECT_EQ(list.m_nClickedRow, 1);
    EXPECT_EQ(list.GetClickedRowText(0), "b");
    EXPECT_EQ(list.GetClickedRowText(1), "id-b");
    EXPECT_EQ(list.GetSelectedItem(), 1);

    ui::CUserInput::RightClick(list, InRow(2));
    EXPECT_EQ(list.m_nClickedRow, 2);

    CRect last = list.GetItemRect(2);
    // Three row heights below the last row there is no item to hit, and such a press must forget
    // the earlier row, not keep it.
    ui::CUserInput::RightClick(list, CPoint{10, last.bottom + 3 * last.Height()});
    EXPECT_EQ(list.m_nClickedRow, -1);
    EXPECT_EQ(list.GetClickedRowText(0), "");
}

// The pressed row is the row meant, wherever later rows push it: a note must reach the
// user who was clicked, not whoever sits at that place when the menu command comes.
TEST_F(ChatListCtrlTest, ClickedRowFollowsThePressedRow) {
    for (const char* name : {"b", "d", "f"}) {
        list.AddRow(name);
        list.SetRowText(1, std::string("id-") + name);
    }
    ui::CUserInput::Click(list, InRow(1));
    ASSERT_EQ(list.GetClickedRowText(0), "d");

    struct Step {
        const char* what;
        std::function<void()> change;
        int row;
        const char* text;  // column 1 of the clicked row
    };
    // The steps build on one another and must stay in this order. From b, d, f with "d" pressed,
    // the list becomes a b d f, then a b d e f, b d e f and b d f. The four rows of the fifth step
    // give a a b c d f z, which puts "d" at 4. Deleting row 4 removes "d" itself, and "ca" then
    // lands at that same index without becoming the clicked row.
    const std::vector<Step> steps = {
        {"a row sorts in before it", [&] { list.AddRow("a"); }, 2, "id-d"},
        {"a row sorts in after it", [&] { list.AddRow("e"); }, 2, "id-d"},
        {"a row before it goes", [&] { list.DeleteItem(0); }, 1, "id-d"},
        {"a row after it goes", [&] { list.DeleteItem(2); }, 1, "id-d"},
        {"rows arrive in one go",
         [&] {
             for (const char* name : {"c", "a", "z", "a"}) {
                 list.AddRow(name);
             }
         },
         4, "id-d"},
        {"it goes itself", [&] { list.DeleteItem(4); }, -1, ""},
        {"a row takes its old place", [&] { list.AddRow("ca"); }, -1, ""},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(list.m_nClickedRow, s.row) << s.what;
        EXPECT_EQ(list.GetClickedRowText(1), s.text) << s.what;
    }

    // A new press names a row again; clearing the list forgets it.
    ui::CUserInput::RightClick(list, InRow(0));
    EXPECT_EQ(list.m_nClickedRow, 0);
    list.ClearRows();
    EXPECT_EQ(list.m_nClickedRow, -1);
    // The new row takes index 0, the very index that was pressed, so a leftover index would show
    // up here as a clicked "b".
    list.AddRow("b");
    EXPECT_EQ(list.m_nClickedRow, -1);
    EXPECT_EQ(list.GetClickedRowText(0), "");
}

TEST_F(ChatListCtrlTest, AListTakenOverFromADialogKeepsItsOwnStyle) {
    // Subclassing runs neither the creation hook nor creation: a plain report list
    // stays unsorted and without full-row selection.
    ui::CReportList plain;
    // The id 151 is what SubclassDlgItem looks the child up by, so both calls must use the same
    // number and the same parent.
    ASSERT_TRUE(plain.Create(ui::WS_CHILD | ui::LVS_REPORT, CRect(0, 0, 200, 100), &owner, 151));
    CChatListCtrl taken;
    ASSERT_TRUE(taken.SubclassDlgItem(151, &owner));
    EXPECT_FALSE(taken.GetStyle() & ui::LVS_SORTASCENDING);
    EXPECT_FALSE(taken.GetExtendedStyle() & ui::LVS_EX_FULLROWSELECT);
}

}  // namespace
