/*
 * Drives the room dialog through scripted user actions and checks which controls are enabled,
 * where the focus is and what the dialog hands back. A script has to be queued with the runner
 * before DoModal, which plays it; the tests then read the dialog's public members and the errors
 * the runner gathered. The second constructor argument selects the mode: false creates a room,
 * true changes an existing one, whose name is then read-only. OK follows one rule throughout: a
 * name is needed, and for a private room a password too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialogs/CreateRoomDlg.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DropList.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "resources/ResourceSet.h"

namespace {

using ui::IDCANCEL;
using ui::IDOK;
namespace step = ui::step;

// The driver finds controls by these numbers alone, so they have to equal the ids in the dialog
// template.
constexpr int kName = 131;
constexpr int kCapacity = 132;
constexpr int kPublic = 133;
constexpr int kPrivate = 134;
constexpr int kKindGroup = 135;
constexpr int kPassword = 136;
constexpr int kPasswordLabel = 137;
constexpr int kTopic = 138;

// What the user sees after a step; unset parts are not checked.
struct Expect {
    // The one part compared at every check. The steps fill this struct by position, so the order
    // of the fields matters: {false, kPassword, true, ""} means OK disabled, focus in the password
    // box, box enabled and empty. std::nullopt skips a part in the middle.
    bool ok;
    std::optional<int> focus = std::nullopt;
    std::optional<bool> passwordEnabled = std::nullopt;
    std::optional<std::string> password = std::nullopt;
    std::optional<bool> passwordReadOnly = std::nullopt;
};

// One user action with the state it should leave. `what` becomes the trace text that tells failing
// steps apart.
struct Step {
    const char* what;
    ui::CDialogStep action;
    Expect expect;
};

// Turns an expectation into a script step. The lambda copies both arguments because it runs later,
// inside DoModal, when this function has long returned; the trace is set inside it for the same
// reason.
ui::CDialogStep Check(std::string what, Expect e) {
    return step::Inspect([what, e](ui::CDialogDriver& d) {
        SCOPED_TRACE(what);
        EXPECT_EQ(d.IsEnabled(IDOK), e.ok);
        if (e.focus) {
            EXPECT_EQ(d.FocusedId(), *e.focus);
        }
        // The label has to follow the box, so one flag covers both controls.
        if (e.passwordEnabled) {
            EXPECT_EQ(d.IsEnabled(kPassword), *e.passwordEnabled);
            EXPECT_EQ(d.IsEnabled(kPasswordLabel), *e.passwordEnabled);
        }
        if (e.password) {
            EXPECT_EQ(d.Text(kPassword), *e.password);
        }
        if (e.passwordReadOnly) {
            EXPECT_EQ(d.IsReadOnly(kPassword), *e.passwordReadOnly);
        }
    });
}

class CreateRoomDlgTest : public testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no dialog is opened on a
    // parent window that was not created.
    void SetUp() override {
        ui::EnsureApplication();
        resources::RegisterAll();
        ASSERT_TRUE(room.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 300, 200), nullptr, 0));
    }

    // Runs the steps, each followed by the check of what it should leave, then ends
    // the dialog with the last button.
    int Run(CCreateRoomDlg& dlg, Expect opened, const std::vector<Step>& steps, int end) {
        // Two steps make a script of six entries: the opening check, an action and a check for
        // each step, and the closing click.
        std::vector<ui::CDialogStep> script = {Check("opened", opened)};
        for (const Step& s : steps) {
            script.push_back(s.action);
            script.push_back(Check(s.what, s.expect));
        }
        script.push_back(step::Click(end));
        runner.ExpectDialog(CCreateRoomDlg::IDD, script);
        int result = dlg.DoModal();
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        // The id of the button that closed the dialog, which callers compare with the one they
        // passed as `end`.
        return result;
    }

    ui::CWnd room;
    // Holds the queued scripts and keeps errors and message boxes, so they can still be checked
    // after the dialog has closed.
    ui::CScriptedModalRunner runner;
};

TEST_F(CreateRoomDlgTest, CreateModeOpensWithOkAndPasswordDisabledAndFourSelected) {
    CCreateRoomDlg dlg(&room, false);
    // The script is written out here because Check does not look at the radio buttons, the
    // capacity list or the text limits.
    runner.ExpectDialog(CCreateRoomDlg::IDD,
                        {
                            step::Inspect([](ui::CDialogDriver& d) {
                                EXPECT_FALSE(d.IsEnabled(IDOK));
                                EXPECT_FALSE(d.IsEnabled(kPassword));
                                EXPECT_FALSE(d.IsEnabled(kPasswordLabel));
                                EXPECT_TRUE(d.IsEnabled(kKindGroup));
                                EXPECT_EQ(d.CheckState(kPublic), ui::BST_CHECKED);
                                EXPECT_EQ(d.CheckState(kPrivate), ui::BST_UNCHECKED);
                                EXPECT_EQ(d.FocusedId(), kName);
                                EXPECT_FALSE(d.IsReadOnly(kName));
                                // The selection is an index, not a number of people. The list
                                // starts at 2, so index 2 is the entry "4" and index 18 the entry
                                // "20".
                                EXPECT_EQ(d.Selection(kCapacity), 2);
                                ui::CDropList* list = d.Dialog().GetDropList(kCapacity);
                                // A failed ASSERT returns from this lambda, before the null
                                // pointer would be used.
                                ASSERT_NE(list, nullptr);
                                ASSERT_EQ(list->GetCount(), 19);
                                for (int i = 0; i < 19; ++i) {
                                    EXPECT_EQ(list->GetLBText(i), std::to_string(i + 2));
                                }
                                EXPECT_EQ(list->GetLBText(2), "4");
                                EXPECT_EQ(d.Dialog().GetTemplate()->caption, KO("대화방 창"));
                                ui::CEditBox* password = d.Dialog().GetEditBox(kPassword);
                                ASSERT_NE(password, nullptr);
                                EXPECT_TRUE(password->GetStyle() & ui::ES_PASSWORD);
                                EXPECT_EQ(password->GetLimitText(), 4);
                                EXPECT_EQ(d.Dialog().GetEditBox(kName)->GetLimitText(), 20);
                                EXPECT_EQ(d.Dialog().GetEditBox(kTopic)->GetLimitText(), 50);
                            }),
                            step::Click(IDCANCEL),
                        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(runner.Errors().empty());
}

// Choosing private turns OK off until the password has at least one character, and emptying the
// box turns it off again. Going back to public clears the "ab" typed before, so the password
// handed back is empty although the user never deleted it.
TEST_F(CreateRoomDlgTest, NameThenPrivateThenPasswordThenPublic) {
    CCreateRoomDlg dlg(&room, false);
    const std::vector<Step> steps = {
        {"name typed", step::Type(kName, "room"), {true, kName, false}},
        {"private", step::Click(kPrivate), {false, kPassword, true, ""}},
        {"one character", step::Type(kPassword, "1"), {true, kPassword, true, "1"}},
        {"deleted", step::ClearText(kPassword), {false, kPassword, true, ""}},
        {"typed again", step::Type(kPassword, "ab"), {true, kPassword, true, "ab"}},
        {"public", step::Click(kPublic), {true, std::nullopt, false, ""}},
    };
    EXPECT_EQ(Run(dlg, {false, kName, false}, steps, IDOK), IDOK);
    EXPECT_EQ(dlg.m_strName, "room");
    // 0 stands for a public room and 1 for a private one.
    EXPECT_EQ(dlg.m_nKind, 0);
    EXPECT_EQ(dlg.m_strPassword, "");
    // The capacity was not touched, so this is the index selected at opening, meaning four people.
    EXPECT_EQ(dlg.m_nCapacity, 2);
}

// The frame is still enabled when the dialog opens, although public is already checked. It is the
// click on public that disables it, so the script clicks the button that is already chosen.
TEST_F(CreateRoomDlgTest, PublicDisablesTheKindFrameAndPrivateEnablesIt) {
    CCreateRoomDlg dlg(&room, false);
    runner.ExpectDialog(CCreateRoomDlg::IDD, {
                                                 step::Click(kPublic),
                                                 step::Inspect([](ui::CDialogDriver& d) {
                                                     EXPECT_FALSE(d.IsEnabled(kKindGroup));
                                                     // The radio buttons stay usable under the
                                                     // disabled frame.
                                                     EXPECT_TRUE(d.IsEnabled(kPrivate));
                                                 }),
                                                 step::Click(kPrivate),
                                                 step::Inspect([](ui::CDialogDriver& d) {
                                                     EXPECT_TRUE(d.IsEnabled(kKindGroup));
                                                     EXPECT_EQ(d.CheckState(kPrivate),
                                                               ui::BST_CHECKED);
                                                 }),
                                                 step::Click(IDCANCEL),
                                             });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(runner.Errors().empty());
}

// Name and password count separately: with "12" still in the password box, deleting the name is
// enough to turn OK off, and a new name turns it on again without the password being touched.
TEST_F(CreateRoomDlgTest, PrivateWithPasswordThenNameDeletedAndTypedAgain) {
    CCreateRoomDlg dlg(&room, false);
    const std::vector<Step> steps = {
        {"name", step::Type(kName, "r"), {true}},
        {"private", step::Click(kPrivate), {false, kPassword}},
        {"password", step::Type(kPassword, "12"), {true}},
        {"name deleted", step::ClearText(kName), {false, kName}},
        {"name typed again", step::Type(kName, KO("방")), {true, kName}},
        {"capacity 20", step::SelectItem(kCapacity, 18), {true}},
    };
    EXPECT_EQ(Run(dlg, {false}, steps, IDOK), IDOK);
    EXPECT_EQ(dlg.m_strName, KO("방"));
    EXPECT_EQ(dlg.m_nKind, 1);
    EXPECT_EQ(dlg.m_strPassword, "12");
    EXPECT_EQ(dlg.m_nCapacity, 18);
}

// Meets the two conditions in the opposite order, so neither box may assume that the other was
// filled first.
TEST_F(CreateRoomDlgTest, PasswordBeforeNameWaitsForTheName) {
    CCreateRoomDlg dlg(&room, false);
    // Typing adds to what a box holds, so the name is "rx" when public is clicked. OK comes on at
    // once there, because a public room needs no password.
    const std::vector<Step> steps = {
        {"private", step::Click(kPrivate), {false, kPassword}},
        {"password without a name", step::Type(kPassword, "1"), {false}},
        {"name", step::Type(kName, "r"), {true}},
        {"password deleted", step::ClearText(kPassword), {false}},
        // Private with no password: the name alone changes nothing.
        {"more name", step::Type(kName, "x"), {false}},
        {"public", step::Click(kPublic), {true, std::nullopt, false, ""}},
        {"name deleted while public", step::ClearText(kName), {false}},
    };
    EXPECT_EQ(Run(dlg, {false}, steps, IDCANCEL), IDCANCEL);
}

// Edited text reaches the members when OK is accepted, not while typing. After Cancel the name is
// still empty and the topic is "before", although its box had been cleared.
TEST_F(CreateRoomDlgTest, CancelLeavesTheFieldsAsTheCallerSetThem) {
    CCreateRoomDlg dlg(&room, false);
    dlg.m_strTopic = "before";
    const std::vector<Step> steps = {
        {"name", step::Type(kName, "typed"), {true}},
        {"topic", step::ClearText(kTopic), {true}},
    };
    EXPECT_EQ(Run(dlg, {false}, steps, IDCANCEL), IDCANCEL);
    EXPECT_EQ(dlg.m_strName, "");
    EXPECT_EQ(dlg.m_strTopic, "before");
}

TEST_F(CreateRoomDlgTest, ChangeModeForAPublicRoom) {
    CCreateRoomDlg dlg(&room, true);
    dlg.m_strName = KO("수다방");
    dlg.m_strTopic = KO("아무 얘기");
    dlg.m_nKind = 0;
    // Again an index: 6 selects the entry "8".
    dlg.m_nCapacity = 6;
    runner.ExpectDialog(CCreateRoomDlg::IDD,
                        {
                            step::Inspect([](ui::CDialogDriver& d) {
                                // The name cannot be edited in this mode, but its box still takes
                                // the focus at opening.
                                EXPECT_TRUE(d.IsReadOnly(kName));
                                EXPECT_EQ(d.Text(kName), KO("수다방"));
                                EXPECT_EQ(d.Text(kTopic), KO("아무 얘기"));
                                EXPECT_EQ(d.Selection(kCapacity), 6);
                                EXPECT_EQ(d.FocusedId(), kName);
                            }),
                            Check("opened", {true, std::nullopt, false, "", false}),
                            step::Click(kPrivate),
                            Check("private", {false, kPassword, true, "", false}),
                            step::Type(kPassword, "12345"),
                            Check("password", {true, kPassword, true, "1234", false}),
                            step::Type(kTopic, KO(" 새 주제")),
                            step::SelectItem(kCapacity, 0),
                            step::Click(IDOK),
                        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(runner.Errors().empty());
    EXPECT_EQ(dlg.m_strName, KO("수다방"));
    // The caller's topic was put in the box first and the typed text was added behind it.
    EXPECT_EQ(dlg.m_strTopic, KO("아무 얘기 새 주제"));
    EXPECT_EQ(dlg.m_nKind, 1);
    // The box takes four characters, so the "5" of "12345" was refused.
    EXPECT_EQ(dlg.m_strPassword, "1234");
    EXPECT_EQ(dlg.m_nCapacity, 0);
}

// Whether the password box is read-only depends on the kind the room had at opening, not on the
// button chosen now: it stays read-only here even on public, while the room opened as public above
// kept a writable one. Clicking public wipes "pw12", and since it cannot be typed again, public is
// the one choice left that OK accepts.
TEST_F(CreateRoomDlgTest, ChangeModeForAPrivateRoom) {
    CCreateRoomDlg dlg(&room, true);
    dlg.m_strName = "secret";
    dlg.m_nKind = 1;
    dlg.m_strPassword = "pw12";
    const std::vector<Step> steps = {
        {"public", step::Click(kPublic), {true, std::nullopt, false, "", true}},
        // The read-only password box can no longer be filled.
        {"private again", step::Click(kPrivate), {false, kPassword, true, "", true}},
        {"public again", step::Click(kPublic), {true, std::nullopt, false, ""}},
    };
    EXPECT_EQ(Run(dlg, {true, kName, true, "pw12", true}, steps, IDOK), IDOK);
    EXPECT_EQ(dlg.m_nKind, 0);
    EXPECT_EQ(dlg.m_strPassword, "");
    EXPECT_EQ(dlg.m_strName, "secret");
    EXPECT_TRUE(runner.Errors().empty());
}

// The counterpart without any click: the password given by the caller meets the private rule, so
// OK is enabled from the start and the values come back unchanged. With no steps the script is
// just the opening check and the click.
TEST_F(CreateRoomDlgTest, ChangeModeKeepsOkForThePrivateRoomAsOpened) {
    CCreateRoomDlg dlg(&room, true);
    dlg.m_strName = "secret";
    dlg.m_nKind = 1;
    dlg.m_strPassword = "pw12";
    EXPECT_EQ(Run(dlg, {true, kName, true, "pw12", true}, {}, IDOK), IDOK);
    EXPECT_EQ(dlg.m_nKind, 1);
    EXPECT_EQ(dlg.m_strPassword, "pw12");
}

TEST_F(CreateRoomDlgTest, CapacityOutsideTwoToTwentySelectsNothing) {
    // Valid indexes run from 0 to 18, so 19 is the first one past the end. The numbers in the
    // test's name are people, not indexes.
    for (int capacity : {19, -1, 100}) {
        SCOPED_TRACE(capacity);
        CCreateRoomDlg dlg(&room, true);
        dlg.m_strName = "room";
        dlg.m_nCapacity = capacity;
        runner.ExpectDialog(
            CCreateRoomDlg::IDD,
            {
                step::Inspect([](ui::CDialogDriver& d) { EXPECT_EQ(d.Selection(kCapacity), -1); }),
                step::Click(IDOK),
            });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // With nothing selected OK still closes the dialog, and the member is overwritten with -1
        // instead of keeping the caller's number, so 19 and 100 do not survive.
        EXPECT_EQ(dlg.m_nCapacity, -1);
    }
    // The last item is still in range.
    CCreateRoomDlg dlg(&room, true);
    dlg.m_strName = "room";
    dlg.m_nCapacity = 18;
    runner.ExpectDialog(CCreateRoomDlg::IDD, {step::Click(IDOK)});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nCapacity, 18);
    EXPECT_TRUE(runner.Errors().empty());
}

// The limit counts bytes, and a Hangul syllable takes two. Eleven syllables are 22 bytes, so ten
// are kept. "a" with ten syllables is 21 bytes; after nine syllables the box holds 19, and the
// tenth would need two more where one is left.
TEST_F(CreateRoomDlgTest, NameHoldsTwentyBytes) {
    struct Case {
        std::string typed;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {KO("가나다라마바사아자차카"), KO("가나다라마바사아자차")},  // 11 syllables: 10 kept
        {std::string(21, 'a'), std::string(20, 'a')},
        // An odd byte left over: the syllable that does not fit is refused whole.
        {"a" + KO("가나다라마바사아자차"), "a" + KO("가나다라마바사아자")},
    };
    for (const Case& c : cases) {
        CCreateRoomDlg dlg(&room, false);
        runner.ExpectDialog(CCreateRoomDlg::IDD, {step::Type(kName, c.typed), step::Click(IDOK)});
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // The typed bytes are in code page 949, so they are converted to keep the failure message
        // readable.
        EXPECT_EQ(dlg.m_strName, c.kept) << text::Cp949ToUtf8(c.typed);
    }
    EXPECT_TRUE(runner.Errors().empty());
}

// The limit of the box stops typing but not a topic set by the caller, so the length is checked
// again on OK. The 51 characters bring up a notice, the dialog stays open and the focus moves to
// the topic. After the text is replaced by exactly 50 characters, the second click goes through.
TEST_F(CreateRoomDlgTest, TooLongTopicFromTheCallerIsRefusedOnOk) {
    CCreateRoomDlg dlg(&room, true);
    dlg.m_strName = "room";
    dlg.m_strTopic = std::string(51, 't');
    runner.ExpectDialog(CCreateRoomDlg::IDD, {
                                                 step::Click(IDOK),
                                                 step::Inspect([](ui::CDialogDriver& d) {
                                                     EXPECT_TRUE(d.IsOpen());
                                                     EXPECT_EQ(d.FocusedId(), kTopic);
                                                 }),
                                                 step::ClearText(kTopic),
                                                 step::Type(kTopic, std::string(50, 's')),
                                                 step::Click(IDOK),
                                             });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(runner.Errors().empty());
    // One box for two clicks on OK: the accepted one shows nothing.
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].text, ui::CDataExchange::TooLongNotice(50));
    EXPECT_EQ(dlg.m_strTopic, std::string(50, 's'));
}

// In change mode the name, and a private room's password, are read-only: the user
// cannot shorten what the channel gave, so the limits that stop typing must not stop OK.
TEST_F(CreateRoomDlgTest, ReadOnlyBoxesLongerThanTheirLimitsDoNotHoldUpOk) {
    struct Case {
        const char* what;
        std::string name;
        int kind;
        std::string password;
    };
    // Each value is over its limit of 20 bytes for the name or 4 for the password. The Hangul name
    // has 12 syllables, which is 24 bytes, and "12345" is one character too long.
    const std::vector<Case> cases = {
        {"a long name", std::string(30, 'n'), 0, ""},
        {"a long Hangul name", KO("가나다라마바사아자차카타"), 0, ""},
        {"a long password", "room", 1, "secret"},
        {"both", std::string(21, 'n'), 1, "12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The runner is shared by all cases, so what the previous one left is dropped; the errors
        // and message boxes checked below then belong to this case alone.
        runner.Clear();
        CCreateRoomDlg dlg(&room, true);
        dlg.m_strName = c.name;
        dlg.m_strTopic = "topic";
        dlg.m_nKind = c.kind;
        dlg.m_strPassword = c.password;
        runner.ExpectDialog(CCreateRoomDlg::IDD, {
                                                     step::Inspect([&](ui::CDialogDriver& d) {
                                                         EXPECT_TRUE(d.IsReadOnly(kName));
                                                         // Capturing `c` by reference is fine here, unlike in
                                                         // Check, because DoModal plays the script within the
                                                         // same pass of the loop.
                                                         EXPECT_EQ(d.Text(kName), c.name);
                                                         EXPECT_EQ(d.Text(kPassword), c.password);
                                                     }),
                                                     step::Click(IDOK),
                                                 });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        // No notice may appear, in contrast to the topic, which the user can shorten.
        EXPECT_TRUE(runner.MessageBoxes().empty());
        // The long values come back whole, not cut down to the limits of their boxes.
        EXPECT_EQ(dlg.m_strName, c.name);
        EXPECT_EQ(dlg.m_strPassword, c.password);
        EXPECT_EQ(dlg.m_nKind, c.kind);
    }
}

}  // namespace
