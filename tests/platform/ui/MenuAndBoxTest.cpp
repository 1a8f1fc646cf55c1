/*
 * Checks popup menus and message boxes with a scripted runner in place of a user. The fixture
 * registers a menu template with two popups and creates a child window whose message map turns
 * command ids into entries in a vector. A test queues a pick on the runner, calls Track, then
 * compares the commands that arrived, the errors counted and the menu recorded. The pick has to be
 * queued before Track, because a menu that nobody expected counts as an error. Runners nest: the
 * newest one is current, and the one before it takes over again when it is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/text/Cp949.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedModalRunner.h"

namespace {

class CCommandTarget : public ui::CWnd {
public:
    static const ui::CMessageMap<CCommandTarget> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    std::vector<int> commands;

protected:
    void OnWhisper() { commands.push_back(410); }
    void OnKick() { commands.push_back(411); }
    void OnGrant() { commands.push_back(421); }
};

// Rows are found by id, so their order need not follow the menu's. The pointer to the base map is
// where a message goes when no row here fits.
const ui::CMessageMap<CCommandTarget> CCommandTarget::kMessageMap{
    &ui::CWnd::kMessageMap,
    {
        ui::OnCommandRow(411, &CCommandTarget::OnKick),
        ui::OnCommandRow(410, &CCommandTarget::OnWhisper),
        ui::OnCommandRow(421, &CCommandTarget::OnGrant),
    }};

class MenuAndBoxTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        ui::CMenuTemplate menu;
        menu.id = 400;
        // The position in this list is the index given to Load: 0 loads "_Member_", 1 loads
        // "_User_" and 2 fails.
        menu.popups = {
            {"_Member_",
             {{410, KO("귓말하기 ..."), false},
              {0, "", true},
              {411, KO("추방하기"), false},
              {421, KO("방장권한부여"), false}}},
            {"_User_", {{420, KO("쪽지 보내기 ..."), false}}},
        };
        ui::CResources::RegisterMenu(menu);
        ASSERT_TRUE(
            target.Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::CRect(0, 0, 100, 100), &top, 3));
    }
    // Constructing the runner installs it, and as it is declared before target it also outlives
    // target.
    ui::CScriptedModalRunner runner;
    CCommandTarget target;
};

TEST_F(MenuAndBoxTest, GreyedItemsAreShownAndCannotBePicked) {
    struct Case {
        bool host;
        int pick;
        std::vector<int> commands;
        std::size_t errors;
    };
    const std::vector<Case> cases = {
        {true, 411, {411}, 0},
        {false, 410, {410}, 0},
        {false, 411, {}, 1},  // greyed
        {true, 0, {}, 0},     // dismissed
    };
    for (const Case& c : cases) {
        // Forgets the previous round's menus and errors, so the counts below are for one case.
        runner.Clear();
        target.commands.clear();
        ui::CPopupMenu menu;
        ASSERT_TRUE(menu.Load(400, 0));
        unsigned state = c.host ? ui::MF_ENABLED : (ui::MF_GRAYED | ui::MF_DISABLED);
        // EnableItem returns the state before the change. It is enabled in every round because
        // each round loads the menu afresh from the template.
        EXPECT_EQ(menu.EnableItem(411, ui::MF_BYCOMMAND | state), static_cast<int>(ui::MF_ENABLED));
        menu.EnableItem(421, ui::MF_BYCOMMAND | state);
        runner.ExpectMenu(c.pick);
        menu.Track(ui::TPM_LEFTALIGN | ui::TPM_RIGHTBUTTON, ui::CPoint{40, 50}, &target);
        EXPECT_EQ(target.commands, c.commands) << c.pick;
        EXPECT_EQ(runner.Errors().size(), c.errors) << c.pick;
        ASSERT_EQ(runner.Menus().size(), 1u);
        const ui::CMenuRecord& shown = runner.Menus()[0];
        EXPECT_EQ(shown.caption, "_Member_");
        EXPECT_EQ(shown.point, (ui::CPoint{40, 50}));
        // Greying 411 and 421 leaves the separator and 410 enabled.
        std::vector<ui::CMenuItemState> expected = {{410, KO("귓말하기 ..."), false, true},
                                                    {0, "", true, true},
                                                    {411, KO("추방하기"), false, c.host},
                                                    {421, KO("방장권한부여"), false, c.host}};
        EXPECT_EQ(shown.items, expected);
    }
}

TEST_F(MenuAndBoxTest, LoadingAndUnexpectedMenus) {
    ui::CPopupMenu menu;
    EXPECT_FALSE(menu.Load(400, 2));
    EXPECT_FALSE(menu.Load(401, 0));
    ASSERT_TRUE(menu.Load(400, 1));
    EXPECT_EQ(menu.EnableItem(999, ui::MF_GRAYED), -1);
    // The result 0 is also what a dismissed menu gives, so only the error count tells the two
    // apart.
    EXPECT_EQ(menu.Track(0, ui::CPoint{1, 1}, &target), 0);  // nothing queued
    EXPECT_EQ(runner.Errors().size(), 1u);
    EXPECT_TRUE(target.commands.empty());
}

TEST_F(MenuAndBoxTest, MessageBoxesAreRecordedWithOwnerTextAndCaption) {
    // Unlike a menu, a message box needs nothing queued: it is answered with OK and adds no error.
    EXPECT_EQ(target.MessageBox(KO("서버에 로그인 되었습니다."), KO("로그인")), ui::IDOK);
    EXPECT_EQ(ui::ShowMessageBox(nullptr, "Failed to create tab control", "CConfab::OnCreate"),
              ui::IDOK);
    ASSERT_EQ(runner.MessageBoxes().size(), 2u);
    EXPECT_EQ(runner.MessageBoxes()[0].owner, &target);
    EXPECT_EQ(runner.MessageBoxes()[0].text, KO("서버에 로그인 되었습니다."));
    EXPECT_EQ(runner.MessageBoxes()[0].caption, KO("로그인"));
    EXPECT_EQ(runner.MessageBoxes()[1].owner, nullptr);
    EXPECT_TRUE(runner.Errors().empty());
}

TEST_F(MenuAndBoxTest, RunnerInstallsAndRestores) {
    ui::CModalRunner* outer = &ui::CModalRunner::Current();
    EXPECT_EQ(outer, &runner);
    {
        ui::CScriptedModalRunner inner;
        EXPECT_EQ(&ui::CModalRunner::Current(), &inner);
        target.MessageBox("inner", "c");
        EXPECT_EQ(inner.MessageBoxes().size(), 1u);
    }
    EXPECT_EQ(&ui::CModalRunner::Current(), &runner);
    EXPECT_TRUE(runner.MessageBoxes().empty());
}

}  // namespace
