/*
 * Tests a list of members: which row a member lands in, which icon it shows, and how rows are
 * found, renamed and removed. The fixture creates a real list window with two columns, and Rows()
 * or Nicknames() turn its contents into strings that are compared whole. Adding a member or
 * changing modes also runs a pass that trades a host with the top row, so the order of calls
 * decides the expected row order. The row pressed last is followed through those trades.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UserInput.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"
#include "views/MemberListCtrl.h"

namespace {

using ui::CRect;

// The icon number doubles as the host mark in the expected strings: a row ending in 0 is a host,
// one ending in 1 an ordinary member.
constexpr int kHost = CMemberListCtrl::kHostImage;
constexpr int kMember = CMemberListCtrl::kMemberImage;

class MemberListCtrlTest : public testing::Test {
protected:
    // Resources are registered before the list is created, because creation fails without the icon
    // bitmap, and the parent window must exist before its child. The two columns are added here
    // since Rows() reads columns 0 and 1.
    void SetUp() override {
        ui::EnsureApplication();
        resources::RegisterAll();
        ASSERT_TRUE(top.Create(ui::WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(list.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 200, 280), &top, 5));
        list.AddColumn(KO("대화명"), 88);
        list.AddColumn(KO("아이디"), 88);
    }

    // Each row as "nickname|user id|icon".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            rows.push_back(list.GetItemText(i, 0) + "|" + list.GetItemText(i, 1) + "|" +
                           std::to_string(list.GetRowImage(i)));
        }
        return rows;
    }
    std::vector<std::string> Nicknames() const {
        std::vector<std::string> names;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            names.push_back(list.GetItemText(i, 0));
        }
        return names;
    }

    // Members are destroyed in reverse order, so the child list goes before its parent window.
    ui::CWnd top;
    CMemberListCtrl list;
};

using Names = std::vector<std::string>;

// The fixture asks just for WS_CHILD and WS_VISIBLE, so the other styles come from the control
// itself. A sorted list would read alpha, mu, zeta and undo any order set by row position.
TEST_F(MemberListCtrlTest, KeepsTheListStylesButNotTheSorting) {
    EXPECT_FALSE(list.GetStyle() & ui::LVS_SORTASCENDING);
    EXPECT_TRUE(list.GetStyle() & ui::LVS_SINGLESEL);
    EXPECT_TRUE(list.GetExStyle() & ui::WS_EX_CLIENTEDGE);
    EXPECT_TRUE(list.GetExtendedStyle() & ui::LVS_EX_FULLROWSELECT);
    list.AddMember("zeta", false);
    list.AddMember("alpha", false);
    list.AddMember("mu", false);
    EXPECT_EQ(Nicknames(), (Names{"zeta", "alpha", "mu"}));
    EXPECT_EQ(list.m_nLastRow, 2);
}

TEST_F(MemberListCtrlTest, IconsComeFromBitmap401WithBlackMasked) {
    EXPECT_EQ(list.m_imlMemberIcons.GetImageCount(), 2);
    EXPECT_EQ(list.m_imlMemberIcons.GetImageSize(), (ui::CSize{16, 16}));
    ui::CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(IDB_MEMBER_ICONS));
    EXPECT_EQ(bitmap.GetSize(), (ui::CSize{32, 16}));
    // White background in both images' corners, shown, not masked.
    for (int image : {kHost, kMember}) {
        // Starts as true so that the check fails if GetPixel leaves it unset.
        bool transparent = true;
        EXPECT_EQ(list.m_imlMemberIcons.GetPixel(image, 0, 15, &transparent),
                  ui::RGB(255, 255, 255));
        EXPECT_FALSE(transparent);
    }
    // The crown: gold above the face in the host image only.
    auto isGold = [](ui::COLORREF c) {
        // Thresholds let shades of gold count: 230, 180, 40 passes, while white fails on its blue
        // of 255.
        return ui::GetRValue(c) > 200 && ui::GetGValue(c) > 120 && ui::GetBValue(c) < 80;
    };
    int hostGold = 0;
    int memberGold = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 16; ++x) {
            hostGold += isGold(list.m_imlMemberIcons.GetPixel(kHost, x, y)) ? 1 : 0;
            memberGold += isGold(list.m_imlMemberIcons.GetPixel(kMember, x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(hostGold, 10);
    EXPECT_EQ(memberGold, 0);
    // Pure black would be masked out; the outline is drawn dark enough to look black
    // but stays visible.
    bool transparent = true;
    ui::COLORREF outline = list.m_imlMemberIcons.GetPixel(kMember, 3, 9, &transparent);
    EXPECT_FALSE(transparent);
    // The three channels are summed: 30, 30, 30 gives 90 and still counts as dark.
    EXPECT_LT(ui::GetRValue(outline) + ui::GetGValue(outline) + ui::GetBValue(outline), 100);
}

// The control's toolbox picture comes with the same embedded images.
TEST(ResourceBitmapsTest, ToolboxPictureIsSixteenByFifteen) {
    // No fixture is used here, so the test prepares the application and the resources itself.
    ui::EnsureApplication();
    resources::RegisterAll();
    ui::CBitmap toolbox;
    ASSERT_TRUE(toolbox.LoadBitmap(1));
    EXPECT_EQ(toolbox.GetSize(), (ui::CSize{16, 15}));
}

TEST_F(MemberListCtrlTest, CreationFailsWithoutBitmap401) {
    // A copy of the data, taken before the entry is replaced. The checks below use EXPECT, not
    // ASSERT, so that a failure still reaches the line that puts the bitmap back.
    const std::string saved = *ui::CResources::FindBitmap(IDB_MEMBER_ICONS);
    ui::CResources::RegisterBitmap(IDB_MEMBER_ICONS, "");
    CMemberListCtrl other;
    EXPECT_FALSE(other.Create(ui::WS_CHILD, CRect(0, 0, 100, 100), &top, 6));
    EXPECT_FALSE(other.HasWindow());
    ui::CResources::RegisterBitmap(IDB_MEMBER_ICONS, saved);
}

// C arrives in row 2 and trades places with A in row 0. B keeps row 1, because nothing is shifted
// down. Making A a host trades rows 2 and 0 again.
TEST_F(MemberListCtrlTest, HostsMoveUpOneSwapAtATime) {
    list.AddMember("A", false);
    list.AddMember("B", false);
    list.AddMember("C", true);
    EXPECT_EQ(Rows(), (Names{"C||0", "B||1", "A||1"}));
    list.UpdateMemberModes("A", 0x100);
    EXPECT_EQ(Rows(), (Names{"A||0", "B||1", "C||0"}));
}

// A host below the top trades with row 0 even when that row already holds a host. H1, m1, H2
// becomes H2, m1, H1, and the next pass turns it back, although the call that started it added an
// ordinary member.
TEST_F(MemberListCtrlTest, WithTwoHostsTheTopRowAlternates) {
    list.AddMember("H1", true);
    list.AddMember("m1", false);
    list.AddMember("H2", true);
    EXPECT_EQ(Nicknames(), (Names{"H2", "m1", "H1"}));
    list.AddMember("m2", false);
    EXPECT_EQ(Nicknames(), (Names{"H1", "m1", "H2", "m2"}));
    list.UpdateMemberModes("nobody", 0x100);  // no such row: the pass still runs
    EXPECT_EQ(Nicknames(), (Names{"H2", "m1", "H1", "m2"}));
}

// Bit 0x100 decides the icon: 0x200 lacks it, 0x301 contains it. Losing the bit moves nothing, so
// A stays on top until B becomes a host.
TEST_F(MemberListCtrlTest, ModesSetTheIconAndClearingTheHostBitKeepsThePlace) {
    list.AddMember("A", true);
    list.AddMember("B", false);
    list.UpdateMemberModes("A", 0x200);  // gave the rights away
    EXPECT_EQ(Rows(), (Names{"A||1", "B||1"}));
    list.UpdateMemberModes("B", 0x301);
    EXPECT_EQ(Rows(), (Names{"B||0", "A||1"}));
}

// RenameMember takes the new name first and the old one second. Names that match no row leave the
// list as it was.
TEST_F(MemberListCtrlTest, RenameKeepsIconUserIdAndPlace) {
    list.AddMember("A", false);
    list.AddMember("Host", true);
    list.AddMember("B", false);
    list.SetMemberUserId("Host", "host@example");
    list.SetMemberUserId("B", "b@example");
    ASSERT_EQ(Rows(), (Names{"Host|host@example|0", "A||1", "B|b@example|1"}));
    list.RenameMember(KO("방장"), "Host");
    list.RenameMember("Bee", "B");
    EXPECT_EQ(Rows(), (Names{KO("방장") + "|host@example|0", "A||1", "Bee|b@example|1"}));
    list.RenameMember("X", "nobody");
    list.SetMemberUserId("nobody", "x");
    EXPECT_EQ(Rows(), (Names{KO("방장") + "|host@example|0", "A||1", "Bee|b@example|1"}));
}

// The whole nickname must match, so Ki and Kimm both miss Kim. Case is folded by character, not by
// byte: lowering the second byte of 81 41 to 61 would give a different syllable.
TEST_F(MemberListCtrlTest, FindMemberIgnoresOnlyTheCaseOfLatinLetters) {
    list.AddMember("Kim", false);
    list.AddMember(KO("철수") + "Abc", false);
    list.AddMember("\x81\x41", false);  // a Hangul syllable whose second byte is 'A'
    struct Case {
        std::string asked;
        int row;
    };
    const std::vector<Case> cases = {
        {"Kim", 0},       {"kim", 0},      {"KIM", 0},
        {"Ki", -1},       {"Kimm", -1},    {KO("철수") + "aBC", 1},
        {KO("철수"), -1}, {"\x81\x41", 2}, {"\x81\x61", -1},  // another syllable, not another case
        {"", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.FindMember(c.asked), c.row) << text::Cp949ToUtf8(c.asked);
    }
}

// Nicknames that differ just in case may coexist. The lowest row wins, and removal picks the same
// row, leaving KIM.
TEST_F(MemberListCtrlTest, FindMemberTakesTheFirstOfEqualRows) {
    list.AddMember("kim", false);
    list.AddMember("KIM", false);
    EXPECT_EQ(list.FindMember("Kim"), 0);
    list.RemoveMember("Kim");
    EXPECT_EQ(Nicknames(), (Names{"KIM"}));
}

// With B and C left, D goes to row 2, so m_nLastRow follows the present rows and not the number of
// additions made.
TEST_F(MemberListCtrlTest, RemoveMemberAndLaterAdditionsStillLandAtTheEnd) {
    list.AddMember("A", false);
    list.AddMember("B", false);
    list.AddMember("C", false);
    list.RemoveMember("a");
    list.RemoveMember("nobody");
    EXPECT_EQ(Nicknames(), (Names{"B", "C"}));
    list.AddMember("D", false);
    EXPECT_EQ(Nicknames(), (Names{"B", "C", "D"}));
    EXPECT_EQ(list.m_nLastRow, 2);
}

TEST_F(MemberListCtrlTest, EmptyNicknameAddsNothing) {
    list.AddMember("A", false);
    list.AddMember("", true);
    EXPECT_EQ(Rows(), (Names{"A||1"}));
}

// SetRowImage does not start the host-first pass: B gets the host icon and stays in row 1 until
// SwapRows, which carries nickname, user id and icon together.
TEST_F(MemberListCtrlTest, RowImagesAndSwaps) {
    list.AddMember("A", false);
    list.AddMember("B", false);
    list.SetMemberUserId("A", "ida");
    EXPECT_EQ(list.GetRowImage(5), -1);
    EXPECT_EQ(list.GetRowImage(-1), -1);
    list.SetRowImage(1, kHost);
    EXPECT_EQ(list.GetRowImage(1), kHost);
    list.SwapRows(0, 1);
    EXPECT_EQ(Rows(), (Names{"B||0", "A|ida|1"}));
}

// The member pressed in the list stays the member a whisper or a kick goes to, while the
// host-first pass swaps rows and members come and go.
TEST_F(MemberListCtrlTest, ClickedMemberMovesWithItsRow) {
    list.AddMember("A", false);
    list.AddMember("B", false);
    list.AddMember("C", false);
    CRect r = list.GetItemRect(0);
    // The columns are 88 wide, so an offset of 100 falls in the second one and still counts as a
    // press on the row.
    ui::CUserInput::RightClick(list, ui::CPoint{r.left + 100, (r.top + r.bottom) / 2});
    ASSERT_EQ(list.GetClickedRowText(0), "A");

    list.AddMember("H", true);  // H and A trade places
    EXPECT_EQ(Nicknames(), (Names{"H", "B", "C", "A"}));
    EXPECT_EQ(list.m_nClickedRow, 3);
    EXPECT_EQ(list.GetClickedRowText(0), "A");

    list.UpdateMemberModes("A", 0x100);  // two hosts: A comes back to the top
    EXPECT_EQ(list.GetClickedRowText(0), "A");
    EXPECT_EQ(list.m_nClickedRow, 0);

    list.RemoveMember("B");
    list.RenameMember("Anna", "A");
    EXPECT_EQ(list.GetClickedRowText(0), "Anna");

    // Once the pressed member is gone, the index must become -1, or it would point at whoever
    // moved into that row.
    list.RemoveMember("Anna");
    EXPECT_EQ(list.m_nClickedRow, -1);
    EXPECT_EQ(list.GetClickedRowText(0), "");
}

TEST_F(MemberListCtrlTest, ClearRowsEmptiesAndTheNextMemberIsRowZero) {
    list.AddMember("A", true);
    list.AddMember("B", false);
    list.ClearRows();
    EXPECT_EQ(list.GetItemCount(), 0);
    list.AddMember("C", false);
    EXPECT_EQ(Rows(), (Names{"C||1"}));
    EXPECT_EQ(list.m_nLastRow, 0);
}

}  // namespace
