/*
 * Tests a three-column user list: how the columns share the width, and when a right click opens
 * the note menu and informs the parent. A scripted runner plays the menu, so a test names the
 * choice first, then clicks, then runs the pending events that deliver the posted message. The
 * owner window records that message, and the chosen user is read back from the list's clicked row.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ViewFixture.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/UserInput.h"
#include "resources/ResourceIds.h"
#include "views/UserListCtrl.h"

namespace {

using ui::CPoint;
using ui::CRect;

class UserListCtrlTest : public viewtest::ViewTest {
protected:
    // The base set-up comes first because it creates the owner window, the parent of the list.
    void SetUp() override {
        viewtest::ViewTest::SetUp();
        ASSERT_TRUE(
            list.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 500, 300), &owner, 1004));
        for (const char* name : {"kim", "lee", "park"}) {
            list.AddRow(name);
            list.SetRowText(1, std::string("id-") + name);
        }
    }
    CPoint InRow(int row) const {
        CRect r = list.GetItemRect(row);
        return {r.left + 120, (r.top + r.bottom) / 2};
    }
    // Gives a point in the empty area under the last row, so at least one row must exist. For a
    // last row from 40 to 60, y is 60 + 3 * 20 = 120.
    CPoint BelowRows() const {
        CRect r = list.GetItemRect(list.GetItemCount() - 1);
        return {10, r.bottom + 3 * r.Height()};
    }
    ui::CScriptedModalRunner runner;
    CUserListCtrl list;
};

TEST_F(UserListCtrlTest, ThreeColumnsSizedByProportion) {
    ASSERT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnHeading(0), KO("대화명"));
    EXPECT_EQ(list.GetColumnHeading(1), KO("사용자 아이디"));
    EXPECT_EQ(list.GetColumnHeading(2), KO("대화방명"));
    struct Case {
        int cx;
        std::vector<int> widths;
    };
    // The shares are 30, 30 and 40 percent, rounded down: 623 gives 186.9, 186.9 and 249.2, hence
    // 186, 186 and 249, with 2 pixels left over.
    for (const Case& c : std::vector<Case>{{500, {150, 150, 200}}, {623, {186, 186, 249}}}) {
        viewtest::SetClientSize(list, c.cx, 200);
        std::vector<int> w;
        for (int i = 0; i < 3; ++i) {
            w.push_back(list.GetColumnWidth(i));
        }
        EXPECT_EQ(w, c.widths) << "width " << c.cx;
    }
}

TEST_F(UserListCtrlTest, ChosenNoteCommandPostsToTheParent) {
    runner.ExpectMenu(ID_USER_SEND_NOTE);
    ui::CUserInput::RightClick(list, InRow(1));
    ASSERT_EQ(runner.Menus().size(), 1u);
    EXPECT_EQ(runner.Menus()[0].caption, "_User_");
    EXPECT_EQ(
        runner.Menus()[0].items,
        (std::vector<ui::CMenuItemState>{{ID_USER_SEND_NOTE, KO("쪽지 보내기 ..."), false, true}}));
    EXPECT_TRUE(owner.sendNote.empty());  // posted, not sent
    ui::CApplication::ProcessPendingEvents();
    ASSERT_EQ(owner.sendNote.size(), 1u);
    EXPECT_EQ(owner.sendNote[0].wParam, 0u);
    EXPECT_EQ(owner.sendNote[0].lParam, 0);
    // The parent learns the recipient from the list.
    EXPECT_EQ(list.GetClickedRowText(0), "lee");
    EXPECT_TRUE(runner.Errors().empty());
}

TEST_F(UserListCtrlTest, MenuDismissedPostsNothing) {
    runner.ExpectMenu(0);
    ui::CUserInput::RightClick(list, InRow(0));
    // Run even though nothing is expected, since a posted message would otherwise wait in the
    // queue and the check below would miss it.
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(runner.Menus().size(), 1u);
    EXPECT_TRUE(owner.sendNote.empty());
}

TEST_F(UserListCtrlTest, NoMenuWithoutARowOrFromTheKeyboard) {
    ui::CUserInput::RightClick(list, BelowRows());
    EXPECT_EQ(list.m_nClickedRow, -1);
    EXPECT_TRUE(runner.Menus().empty());

    // A row was pressed before, but the request from the keyboard points outside.
    ui::CUserInput::Click(list, InRow(2));
    ASSERT_EQ(list.m_nClickedRow, 2);
    ui::CUserInput::ContextMenuKey(list);
    EXPECT_TRUE(runner.Menus().empty());

    // A request at a screen point outside the list, with a row pressed before.
    CRect screen;
    list.GetWindowRect(screen);
    // Sent directly, without a mouse press, so row 2 is still the clicked row and the point 20
    // pixels right of the window is what rules the menu out.
    list.SendMessage(ui::WM_CONTEXTMENU, reinterpret_cast<ui::WPARAM>(&list),
                     ui::MakeLParam(screen.right + 20, screen.top + 20));
    EXPECT_TRUE(runner.Menus().empty());
    EXPECT_TRUE(runner.Errors().empty());
}

}  // namespace
