/*
 * Plays scripted sessions of the invite dialog over a source list that is out of order, and checks
 * the rows, the buttons and the nickname it returns. Each test sets m_pUserList before the
 * showing, because the rows are copied as the dialog opens. Show plays the steps inside DoModal,
 * so checks on live controls sit in Inspect steps, while m_strNickname is checked after it
 * returns. Row numbers in the steps count in the dialog's sorted order, from Ahn at 0 to 최민수 at 3.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogFixture.h"
#include "dialogs/InviteDlg.h"
#include "platform/text/Cp949.h"
#include "platform/ui/ReportList.h"
#include "resources/ResourceIds.h"

namespace {

using ui::IDCANCEL;
using ui::IDOK;
namespace step = ui::step;

// A user list that keeps its rows in insertion order, so that the dialog's own sorting
// shows.
class CUnsortedUserList : public CChatListCtrl {
protected:
    // The flag is cleared after the base call, so that it stays off even if the base sets it. With
    // it on, the rows could arrive sorted and the sorting check would prove nothing.
    bool PreCreateWindow(ui::CCreateStruct& cs) override {
        bool ok = CChatListCtrl::PreCreateWindow(cs);
        cs.style &= ~ui::LVS_SORTASCENDING;
        return ok;
    }
};

// The defaulted comparison covers all three fields, so rows match only when nickname, id and room
// stayed together through copying and sorting.
struct Row {
    std::string nickname, userId, room;
    friend bool operator==(const Row&, const Row&) = default;
};

std::vector<Row> RowsOf(const ui::CReportList& list) {
    std::vector<Row> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        rows.push_back({list.GetItemText(i, 0), list.GetItemText(i, 1), list.GetItemText(i, 2)});
    }
    return rows;
}

class InviteDlgTest : public dialogtest::DialogFixture {
protected:
    // The base part must run first, since it creates the owner window that is the list's parent
    // here. The closing comparison confirms that the source really is unsorted, which the sorting
    // checks rest on.
    void SetUp() override {
        dialogtest::DialogFixture::SetUp();
        ASSERT_TRUE(
            users.Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::CRect(0, 0, 300, 200), &owner, 1004));
        for (const char* c : {"nickname", "user id", "room"}) {
            users.AddColumn(c, 100);
        }
        for (const Row& r : given) {
            // AddRow fills column 0. The SetRowText calls name only a column and so complete the
            // row just added; they must come before the next AddRow.
            users.AddRow(r.nickname);
            users.SetRowText(1, r.userId);
            users.SetRowText(2, r.room);
        }
        ASSERT_EQ(RowsOf(users), given);
    }

    ui::CDialogStep OkEnabled(std::string what, bool enabled) {
        // The values are captured by copy, as the step runs only later, inside Show.
        return step::Inspect([what, enabled](ui::CDialogDriver& d) {
            EXPECT_EQ(d.IsEnabled(IDOK), enabled) << what;
        });
    }
    ui::CDialogStep Rows(std::vector<Row> want) {
        return step::Inspect([want](ui::CDialogDriver& d) {
            EXPECT_EQ(RowsOf(*d.Dialog().GetReportList(IDC_INVITE_USERS)), want);
        });
    }

    // Must stay declared before sorted, whose initializer copies from it. In byte order 'A' (0x41)
    // comes before 'k' (0x6B) and 'p' (0x70), and Hangul, whose lead bytes are above 0x80, comes
    // last; hence 3, 2, 0, 1.
    const std::vector<Row> given = {
        {"park", "park01", KO("수다방")},
        {KO("최민수"), "choi", ""},
        {"kim", "", KO("대기실")},
        {"Ahn", "ahn7", "lobby"},
    };
    // The rows in the order the dialog shows them: by their CP949 bytes.
    const std::vector<Row> sorted = {given[3], given[2], given[0], given[1]};
    CUnsortedUserList users;
};

TEST_F(InviteDlgTest, OpensWithTheRowsCopiedAndSortedAndOkDisabled) {
    CInviteDlg dlg(&owner);
    dlg.m_pUserList = &users;
    EXPECT_EQ(
        Show(dlg,
             {step::Inspect([](ui::CDialogDriver& d) {
                  EXPECT_EQ(d.Dialog().GetWindowText(), KO("초대하기"));
                  EXPECT_EQ(dialogtest::ClientRect(d), dialogtest::Pixels(d, {0, 0, 273, 247}));
                  EXPECT_EQ(d.Text(IDOK), KO("초대하기"));
                  EXPECT_EQ(d.Text(IDCANCEL), KO("취소"));
                  ui::CReportList* list = d.Dialog().GetReportList(IDC_INVITE_USERS);
                  ASSERT_EQ(list->GetColumnCount(), 3);
                  const char* headings[] = {"대화명", "사용자 아이디", "대화방명"};
                  const int widths[] = {110, 110, 180};
                  for (int c = 0; c < 3; ++c) {
                      EXPECT_EQ(list->GetColumnHeading(c), text::Utf8ToCp949(headings[c]));
                      EXPECT_EQ(list->GetColumnWidth(c), widths[c]);
                  }
                  EXPECT_FALSE(d.IsEnabled(IDOK));
                  EXPECT_EQ(d.Selection(IDC_INVITE_USERS), -1);
              }),
              Rows(sorted), step::Click(IDCANCEL)}),
        IDCANCEL);
    EXPECT_EQ(dlg.m_strNickname, "");
    EXPECT_EQ(dlg.m_lstUsers.m_nColumnCount, 3);
    EXPECT_EQ(RowsOf(users), given);  // the user list itself is left alone
}

TEST_F(InviteDlgTest, OkFollowsTheClickedRow) {
    CInviteDlg dlg(&owner);
    dlg.m_pUserList = &users;
    // Row 2 is park, -1 is empty space and row 3 is 최민수. OK goes on, off and on again, and the
    // last click decides the nickname.
    EXPECT_EQ(Show(dlg,
                   {
                       step::ClickRow(IDC_INVITE_USERS, 2),
                       OkEnabled("a row", true),
                       step::ClickRow(IDC_INVITE_USERS, -1),
                       OkEnabled("empty space", false),
                       step::ClickRow(IDC_INVITE_USERS, 3),
                       OkEnabled("another row", true),
                       step::Click(IDOK),
                   }),
              IDOK);
    EXPECT_EQ(dlg.m_strNickname, KO("최민수"));
    EXPECT_TRUE(runner.MessageBoxes().empty());
}

TEST_F(InviteDlgTest, DoubleClicks) {
    struct Case {
        const char* what;
        std::vector<ui::CDialogStep> steps;
        int result;
        std::string nickname;
        std::size_t boxes;
    };
    std::vector<Case> cases;
    cases.push_back({"on a row", {step::DoubleClickRow(IDC_INVITE_USERS, 1)}, IDOK, "kim", 0});
    cases.push_back(
        {"on empty space, then on a row",
         {step::DoubleClickRow(IDC_INVITE_USERS, -1), step::Inspect([](ui::CDialogDriver& d) {
              EXPECT_TRUE(d.IsOpen());
              EXPECT_FALSE(d.IsEnabled(IDOK));
          }),
          step::DoubleClickRow(IDC_INVITE_USERS, 0)},
         IDOK,
         "Ahn",
         1});
    cases.push_back({"on empty space after a row was clicked",
                     {step::ClickRow(IDC_INVITE_USERS, 2),
                      step::DoubleClickRow(IDC_INVITE_USERS, -1), step::Click(IDCANCEL)},
                     IDCANCEL,
                     "",
                     1});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The runner serves all the cases but the boxes are counted for each one; uncleared, the
        // third case would also count the second one's box.
        runner.Clear();
        CInviteDlg dlg(&owner);
        dlg.m_pUserList = &users;
        EXPECT_EQ(Show(dlg, c.steps), c.result);
        EXPECT_EQ(dlg.m_strNickname, c.nickname);
        ASSERT_EQ(runner.MessageBoxes().size(), c.boxes);
        for (const ui::CMessageBoxRecord& box : runner.MessageBoxes()) {
            EXPECT_EQ(box.owner, &dlg);
            EXPECT_EQ(box.text, KO("초대하실 상대를 목록에서 선택하세요"));
            EXPECT_EQ(box.caption, KO("초대하기"));
        }
    }
}

// A right-button press moves the pressed row without a click notice, so OK can be
// enabled while no row is meant: OK then asks for a choice and stays open.
TEST_F(InviteDlgTest, OkWithoutAPressedRowAsksForAChoice) {
    CInviteDlg dlg(&owner);
    dlg.m_pUserList = &users;
    // Row 1 is kim; the right press on empty space drops that choice while OK stays on, so the
    // first OK shows the box. After the right press on row 2 the next OK returns park: the answer
    // comes from the pressed row, not from the last left click.
    EXPECT_EQ(Show(dlg,
                   {
                       step::ClickRow(IDC_INVITE_USERS, 1),
                       step::RightClickRow(IDC_INVITE_USERS, -1),
                       OkEnabled("after the right press", true),
                       step::Click(IDOK),
                       step::Inspect([](ui::CDialogDriver& d) { EXPECT_TRUE(d.IsOpen()); }),
                       step::RightClickRow(IDC_INVITE_USERS, 2),
                       step::Click(IDOK),
                   }),
              IDOK);
    EXPECT_EQ(dlg.m_strNickname, "park");
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].caption, KO("초대하기"));
}

TEST_F(InviteDlgTest, CancelReadsNothing) {
    // All three ways out give IDCANCEL. Row 0 is clicked first, so a dialog that stored its choice
    // on closing would leave Ahn in m_strNickname.
    for (auto close : {step::Click(IDCANCEL), step::PressEscape(), step::CloseBox()}) {
        CInviteDlg dlg(&owner);
        dlg.m_pUserList = &users;
        EXPECT_EQ(Show(dlg, {step::ClickRow(IDC_INVITE_USERS, 0), close}), IDCANCEL);
        EXPECT_EQ(dlg.m_strNickname, "");
    }
}

// The rows are taken once, as the dialog opens.
TEST_F(InviteDlgTest, LaterChangesToTheUserListDoNotReachTheDialog) {
    CInviteDlg dlg(&owner);
    dlg.m_pUserList = &users;
    // The source is emptied and refilled while the dialog is open; row 2 must still be park.
    EXPECT_EQ(Show(dlg, {step::Inspect([this](ui::CDialogDriver&) {
                             users.ClearRows();
                             users.AddRow("zed");
                         }),
                         Rows(sorted), step::DoubleClickRow(IDC_INVITE_USERS, 2)}),
              IDOK);
    EXPECT_EQ(dlg.m_strNickname, "park");
}

TEST_F(InviteDlgTest, AnEmptyOrMissingUserListGivesAnEmptyList) {
    // This list is given no columns, yet the dialog must show three: it makes its own instead of
    // copying the source's.
    CUnsortedUserList empty;
    ASSERT_TRUE(
        empty.Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::CRect(0, 0, 300, 200), &owner, 1005));
    // The casts give both entries one type, without which the braced list's type could not be
    // deduced.
    for (CChatListCtrl* list : {static_cast<CChatListCtrl*>(&empty), (CChatListCtrl*)nullptr}) {
        SCOPED_TRACE(list ? "empty" : "missing");
        runner.Clear();
        CInviteDlg dlg(&owner);
        dlg.m_pUserList = list;
        EXPECT_EQ(
            Show(dlg,
                 {step::Inspect([](ui::CDialogDriver& d) {
                      EXPECT_EQ(d.Dialog().GetReportList(IDC_INVITE_USERS)->GetColumnCount(), 3);
                  }),
                  Rows({}), OkEnabled("opened", false), step::DoubleClickRow(IDC_INVITE_USERS, -1),
                  OkEnabled("after the double click", false), step::PressEscape()}),
            IDCANCEL);
        // The double click on empty space asks for a choice even when there is nothing to choose
        // from.
        EXPECT_EQ(runner.MessageBoxes().size(), 1u);
    }
}

}  // namespace
