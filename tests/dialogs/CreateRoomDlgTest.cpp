/*
 * Drives the room dialog through scripted user input and checks which controls it enables, where
 * the focus goes and what its fields hold afterwards. A test sets the dialog's fields, hands the
 * runner a script and calls DoModal, which plays the script and returns the closing button's id;
 * the fields are read after that. Run builds such a script from a table of steps and puts a Check
 * after each, while other tests write the script out. The constructor's flag picks the mode: false
 * creates a room, true changes one, with the name read-only and the fields preset by the caller.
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
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

using ui::IDCANCEL;
using ui::IDOK;
namespace step = ui::step;

// What the user sees after a step; unset parts are not checked.
struct Expect {
    // Whether the OK button is enabled. It has no default meaning "not checked", so every table
    // row has to state it.
    bool ok;
    // Control id. The tables fill these members by position, so a row that skips the focus but
    // checks the password puts std::nullopt here: {true, std::nullopt, false, ""} means OK on,
    // focus unchecked, password box disabled and empty.
    std::optional<int> focus = std::nullopt;
    // Covers the password box and its label together; Check expects both to be in the same state.
    std::optional<bool> passwordEnabled = std::nullopt;
    std::optional<std::string> password = std::nullopt;
    std::optional<bool> passwordReadOnly = std::nullopt;
};

// One row of a test's table: the action is played first, then the dialog is compared with expect.
// The text in what only names the row in a failure message.
struct Step {
    const char* what;
    ui::CDialogStep action;
    Expect expect;
};

// Turns an expectation into a script step. The lambda copies what and e because it runs later,
// inside DoModal, when the arguments of this call are long gone. The trace inside it names the
// step, since many checks share these same lines.
ui::CDialogStep Check(std::string what, Expect e) {
    return step::Inspect([what, e](ui::CDialogDriver& d) {
        SCOPED_TRACE(what);
        EXPECT_EQ(d.IsEnabled(IDOK), e.ok);
        if (e.focus) {
            EXPECT_EQ(d.FocusedId(), *e.focus);
        }
        if (e.passwordEnabled) {
            EXPECT_EQ(d.IsEnabled(IDC_ROOM_PASSWORD), *e.passwordEnabled);
            EXPECT_EQ(d.IsEnabled(IDC_ROOM_PASSWORD_LABEL), *e.passwordEnabled);
        }
        if (e.password) {
            EXPECT_EQ(d.Text(IDC_ROOM_PASSWORD), *e.password);
        }
        if (e.passwordReadOnly) {
            EXPECT_EQ(d.IsReadOnly(IDC_ROOM_PASSWORD), *e.passwordReadOnly);
        }
    });
}

// gtest builds a new fixture for each test, so scripts, errors and message boxes held by the
// runner do not carry over between tests. Within one test they are shared by every dialog it
// opens.
class CreateRoomDlgTest : public testing::Test {
protected:
    void SetUp() override {
        ui::EnsureApplication();
        resources::RegisterAll();
        // The parent window of the dialogs in these tests. A fatal failure here makes gtest skip
        // the test body, so no dialog is opened on a window that was not created.
        ASSERT_TRUE(room.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 300, 200), nullptr, 0));
    }

    // Runs the steps, each followed by the check of what it should leave, then ends
    // the dialog with the last button.
    int Run(CCreateRoomDlg& dlg, Expect opened, const std::vector<Step>& steps, int end) {
        // The opening state is checked before any action. Six steps thus give 14 entries: this
        // one, six pairs of action and check, and the closing click, which has no check after it
        // because the dialog is expected to end there.
        std::vector<ui::CDialogStep> script = {Check("opened", opened)};
        for (const Step& s : steps) {
            script.push_back(s.action);
            script.push_back(Check(s.what, s.expect));
        }
        script.push_back(step::Click(end));
        // The script has to be registered before DoModal, which does not return until the dialog
        // ends.
        runner.ExpectDialog(CCreateRoomDlg::IDD, script);
        int result = dlg.DoModal();
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        return result;
    }

    ui::CWnd room;
    ui::CScriptedModalRunner runner;
};

TEST_F(CreateRoomDlgTest, CreateModeOpensWithOkAndPasswordDisabledAndFourSelected) {
    CCreateRoomDlg dlg(&room, false);
    runner.ExpectDialog(CCreateRoomDlg::IDD,
                        {
                            step::Inspect([](ui::CDialogDriver& d) {
                                // Create mode starts without a name, and that alone keeps OK off:
                                // the room is public, so no password is wanted.
                                EXPECT_FALSE(d.IsEnabled(IDOK));
                                EXPECT_FALSE(d.IsEnabled(IDC_ROOM_PASSWORD));
                                EXPECT_FALSE(d.IsEnabled(IDC_ROOM_PASSWORD_LABEL));
                                EXPECT_TRUE(d.IsEnabled(IDC_ROOM_KIND));
                                EXPECT_EQ(d.CheckState(IDC_ROOM_PUBLIC), ui::BST_CHECKED);
                                EXPECT_EQ(d.CheckState(IDC_ROOM_PRIVATE), ui::BST_UNCHECKED);
                                EXPECT_EQ(d.FocusedId(), IDC_ROOM_NAME);
                                EXPECT_FALSE(d.IsReadOnly(IDC_ROOM_NAME));
                                // The selection is an index, not the number shown. Items run from
                                // "2" to "20", so index i shows i + 2 and the preselected index 2
                                // shows "4".
                                EXPECT_EQ(d.Selection(IDC_ROOM_CAPACITY), 2);
                                ui::CDropList* list = d.Dialog().GetDropList(IDC_ROOM_CAPACITY);
                                // An ASSERT in a lambda leaves that lambda only, not the test. It
                                // is used here because the lines below dereference the pointer.
                                ASSERT_NE(list, nullptr);
                                ASSERT_EQ(list->GetCount(), 19);
                                for (int i = 0; i < 19; ++i) {
                                    EXPECT_EQ(list->GetLBText(i), std::to_string(i + 2));
                                }
                                EXPECT_EQ(list->GetLBText(2), "4");
                                EXPECT_EQ(d.Dialog().GetTemplate()->caption, KO("대화방 창"));
                                ui::CEditBox* password = d.Dialog().GetEditBox(IDC_ROOM_PASSWORD);
                                ASSERT_NE(password, nullptr);
                                EXPECT_TRUE(password->GetStyle() & ui::ES_PASSWORD);
                                EXPECT_EQ(password->GetLimitText(), 4);
                                EXPECT_EQ(d.Dialog().GetEditBox(IDC_ROOM_NAME)->GetLimitText(), 20);
                                EXPECT_EQ(d.Dialog().GetEditBox(IDC_ROOM_TOPIC)->GetLimitText(),
                                          50);
                            }),
                            step::Click(IDCANCEL),
                        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(runner.Errors().empty());
}

// Follows OK through a change of kind. Private moves the focus to the empty password box and turns
// OK off until one character is there; Public empties and disables the box and turns OK on again,
// as the name is still filled.
TEST_F(CreateRoomDlgTest, NameThenPrivateThenPasswordThenPublic) {
    CCreateRoomDlg dlg(&room, false);
    const std::vector<Step> steps = {
        {"name typed", step::Type(IDC_ROOM_NAME, "room"), {true, IDC_ROOM_NAME, false}},
        {"private", step::Click(IDC_ROOM_PRIVATE), {false, IDC_ROOM_PASSWORD, true, ""}},
        {"one character", step::Type(IDC_ROOM_PASSWORD, "1"), {true, IDC_ROOM_PASSWORD, true, "1"}},
        {"deleted", step::ClearText(IDC_ROOM_PASSWORD), {false, IDC_ROOM_PASSWORD, true, ""}},
        {"typed again", step::Type(IDC_ROOM_PASSWORD, "ab"), {true, IDC_ROOM_PASSWORD, true, "ab"}},
        {"public", step::Click(IDC_ROOM_PUBLIC), {true, std::nullopt, false, ""}},
    };
    EXPECT_EQ(Run(dlg, {false, IDC_ROOM_NAME, false}, steps, IDOK), IDOK);
    EXPECT_EQ(dlg.m_strName, "room");
    EXPECT_EQ(dlg.m_nKind, 0);
    // The "ab" typed while private does not reach the caller, because the click on Public emptied
    // the box before OK read it.
    EXPECT_EQ(dlg.m_strPassword, "");
    // The list was not touched, so this is still the preselected index, shown as "4".
    EXPECT_EQ(dlg.m_nCapacity, 2);
}

// The frame is enabled when the dialog opens although Public is already checked. It takes a click
// on Public to disable it, which is why the script clicks a button that is already set.
TEST_F(CreateRoomDlgTest, PublicDisablesTheKindFrameAndPrivateEnablesIt) {
    CCreateRoomDlg dlg(&room, false);
    runner.ExpectDialog(CCreateRoomDlg::IDD, {
                                                 step::Click(IDC_ROOM_PUBLIC),
                                                 step::Inspect([](ui::CDialogDriver& d) {
                                                     EXPECT_FALSE(d.IsEnabled(IDC_ROOM_KIND));
                                                     // The radio buttons stay usable under the
                                                     // disabled frame.
                                                     EXPECT_TRUE(d.IsEnabled(IDC_ROOM_PRIVATE));
                                                 }),
                                                 step::Click(IDC_ROOM_PRIVATE),
                                                 step::Inspect([](ui::CDialogDriver& d) {
                                                     EXPECT_TRUE(d.IsEnabled(IDC_ROOM_KIND));
                                                     EXPECT_EQ(d.CheckState(IDC_ROOM_PRIVATE),
                                                               ui::BST_CHECKED);
                                                 }),
                                                 step::Click(IDCANCEL),
                                             });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(runner.Errors().empty());
}

// With a private room OK needs both name and password: deleting the name turns it off even though
// "12" is still in the password box, and a new name turns it on without the password being
// touched.
TEST_F(CreateRoomDlgTest, PrivateWithPasswordThenNameDeletedAndTypedAgain) {
    CCreateRoomDlg dlg(&room, false);
    const std::vector<Step> steps = {
        {"name", step::Type(IDC_ROOM_NAME, "r"), {true}},
        {"private", step::Click(IDC_ROOM_PRIVATE), {false, IDC_ROOM_PASSWORD}},
        {"password", step::Type(IDC_ROOM_PASSWORD, "12"), {true}},
        {"name deleted", step::ClearText(IDC_ROOM_NAME), {false, IDC_ROOM_NAME}},
        {"name typed again", step::Type(IDC_ROOM_NAME, KO("방")), {true, IDC_ROOM_NAME}},
        {"capacity 20", step::SelectItem(IDC_ROOM_CAPACITY, 18), {true}},
    };
    EXPECT_EQ(Run(dlg, {false}, steps, IDOK), IDOK);
    EXPECT_EQ(dlg.m_strName, KO("방"));
    EXPECT_EQ(dlg.m_nKind, 1);
    EXPECT_EQ(dlg.m_strPassword, "12");
    // Index 18 is the last item, shown as "20".
    EXPECT_EQ(dlg.m_nCapacity, 18);
}

// The order of filling does not matter: OK is worked out from both boxes after each change. A
// password without a name leaves it off, and so does a name without a password while the room is
// private.
TEST_F(CreateRoomDlgTest, PasswordBeforeNameWaitsForTheName) {
    CCreateRoomDlg dlg(&room, false);
    const std::vector<Step> steps = {
        {"private", step::Click(IDC_ROOM_PRIVATE), {false, IDC_ROOM_PASSWORD}},
        {"password without a name", step::Type(IDC_ROOM_PASSWORD, "1"), {false}},
        {"name", step::Type(IDC_ROOM_NAME, "r"), {true}},
        {"password deleted", step::ClearText(IDC_ROOM_PASSWORD), {false}},
        // Private with no password: the name alone changes nothing.
        {"more name", step::Type(IDC_ROOM_NAME, "x"), {false}},
        {"public", step::Click(IDC_ROOM_PUBLIC), {true, std::nullopt, false, ""}},
        {"name deleted while public", step::ClearText(IDC_ROOM_NAME), {false}},
    };
    // Ends with Cancel because the last step deleted the name, which leaves OK disabled.
    EXPECT_EQ(Run(dlg, {false}, steps, IDCANCEL), IDCANCEL);
}

// The boxes are copied to the fields on OK, not on Cancel. So the typed name is dropped, and the
// topic emptied in its box is still "before" for the caller. The steps also show that OK does not
// depend on the topic.
TEST_F(CreateRoomDlgTest, CancelLeavesTheFieldsAsTheCallerSetThem) {
    CCreateRoomDlg dlg(&room, false);
    dlg.m_strTopic = "before";
    const std::vector<Step> steps = {
        {"name", step::Type(IDC_ROOM_NAME, "typed"), {true}},
        {"topic", step::ClearText(IDC_ROOM_TOPIC), {true}},
    };
    EXPECT_EQ(Run(dlg, {false}, steps, IDCANCEL), IDCANCEL);
    EXPECT_EQ(dlg.m_strName, "");
    EXPECT_EQ(dlg.m_strTopic, "before");
}

TEST_F(CreateRoomDlgTest, ChangeModeForAPublicRoom) {
    CCreateRoomDlg dlg(&room, true);
    // The fields are set before DoModal, as the dialog fills its boxes from them on opening.
    dlg.m_strName = KO("수다방");
    dlg.m_strTopic = KO("아무 얘기");
    dlg.m_nKind = 0;
    dlg.m_nCapacity = 6;
    runner.ExpectDialog(CCreateRoomDlg::IDD,
                        {
                            step::Inspect([](ui::CDialogDriver& d) {
                                // The name cannot be edited in change mode, yet its box still has
                                // the focus at the start.
                                EXPECT_TRUE(d.IsReadOnly(IDC_ROOM_NAME));
                                EXPECT_EQ(d.Text(IDC_ROOM_NAME), KO("수다방"));
                                EXPECT_EQ(d.Text(IDC_ROOM_TOPIC), KO("아무 얘기"));
                                EXPECT_EQ(d.Selection(IDC_ROOM_CAPACITY), 6);
                                EXPECT_EQ(d.FocusedId(), IDC_ROOM_NAME);
                            }),
                            Check("opened", {true, std::nullopt, false, "", false}),
                            step::Click(IDC_ROOM_PRIVATE),
                            Check("private", {false, IDC_ROOM_PASSWORD, true, "", false}),
                            step::Type(IDC_ROOM_PASSWORD, "12345"),
                            Check("password", {true, IDC_ROOM_PASSWORD, true, "1234", false}),
                            step::Type(IDC_ROOM_TOPIC, KO(" 새 주제")),
                            step::SelectItem(IDC_ROOM_CAPACITY, 0),
                            step::Click(IDOK),
                        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(runner.Errors().empty());
    EXPECT_EQ(dlg.m_strName, KO("수다방"));
    // Typing adds to the end of the text that is already in the box, so the result is the caller's
    // topic followed by the typed part.
    EXPECT_EQ(dlg.m_strTopic, KO("아무 얘기 새 주제"));
    EXPECT_EQ(dlg.m_nKind, 1);
    // Five characters were typed; the limit of four refused the last one.
    EXPECT_EQ(dlg.m_strPassword, "1234");
    EXPECT_EQ(dlg.m_nCapacity, 0);
}

// For a room that opens as private the password box is read-only. A click on Public empties it for
// good, so going back to Private leaves OK off, and only Public makes it available again.
TEST_F(CreateRoomDlgTest, ChangeModeForAPrivateRoom) {
    CCreateRoomDlg dlg(&room, true);
    dlg.m_strName = "secret";
    dlg.m_nKind = 1;
    dlg.m_strPassword = "pw12";
    const std::vector<Step> steps = {
        {"public", step::Click(IDC_ROOM_PUBLIC), {true, std::nullopt, false, "", true}},
        // The read-only password box can no longer be filled.
        {"private again",
         step::Click(IDC_ROOM_PRIVATE),
         {false, IDC_ROOM_PASSWORD, true, "", true}},
        {"public again", step::Click(IDC_ROOM_PUBLIC), {true, std::nullopt, false, ""}},
    };
    EXPECT_EQ(Run(dlg, {true, IDC_ROOM_NAME, true, "pw12", true}, steps, IDOK), IDOK);
    EXPECT_EQ(dlg.m_nKind, 0);
    EXPECT_EQ(dlg.m_strPassword, "");
    EXPECT_EQ(dlg.m_strName, "secret");
    EXPECT_TRUE(runner.Errors().empty());
}

// No steps at all: the preset name and password are enough for OK from the start, and kind and
// password come back as they were given.
TEST_F(CreateRoomDlgTest, ChangeModeKeepsOkForThePrivateRoomAsOpened) {
    CCreateRoomDlg dlg(&room, true);
    dlg.m_strName = "secret";
    dlg.m_nKind = 1;
    dlg.m_strPassword = "pw12";
    EXPECT_EQ(Run(dlg, {true, IDC_ROOM_NAME, true, "pw12", true}, {}, IDOK), IDOK);
    EXPECT_EQ(dlg.m_nKind, 1);
    EXPECT_EQ(dlg.m_strPassword, "pw12");
}

TEST_F(CreateRoomDlgTest, CapacityOutsideTwoToTwentySelectsNothing) {
    // Valid indexes are 0 to 18. 19 is the first one past the end, -1 is the value for no
    // selection, and 100 is far outside.
    for (int capacity : {19, -1, 100}) {
        SCOPED_TRACE(capacity);
        CCreateRoomDlg dlg(&room, true);
        dlg.m_strName = "room";
        dlg.m_nCapacity = capacity;
        runner.ExpectDialog(CCreateRoomDlg::IDD, {
                                                     step::Inspect([](ui::CDialogDriver& d) {
                                                         EXPECT_EQ(d.Selection(IDC_ROOM_CAPACITY),
                                                                   -1);
                                                     }),
                                                     step::Click(IDOK),
                                                 });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // The field is written back from the list's selection, so an index of 19 or 100 is not
        // preserved: the caller gets -1. OK works without a selected capacity, so callers have to
        // expect this value.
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

// The limit counts CP949 bytes, where a Hangul syllable takes two. Eleven syllables are 22 bytes,
// so ten remain. In the last case "a" and nine syllables make 19 bytes; the tenth would make 21
// and is left out, rather than cut in half to fill byte 20.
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
        runner.ExpectDialog(CCreateRoomDlg::IDD,
                            {step::Type(IDC_ROOM_NAME, c.typed), step::Click(IDOK)});
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // The strings are CP949, so the typed text is converted to UTF-8 to be readable in a
        // failure message.
        EXPECT_EQ(dlg.m_strName, c.kept) << text::Cp949ToUtf8(c.typed);
    }
    EXPECT_TRUE(runner.Errors().empty());
}

// The limit of 50 stops typing but does not cut a text set by the caller, so the length is checked
// again on OK. The topic stays editable in change mode, which lets the user shorten it and press
// OK once more.
TEST_F(CreateRoomDlgTest, TooLongTopicFromTheCallerIsRefusedOnOk) {
    CCreateRoomDlg dlg(&room, true);
    dlg.m_strName = "room";
    dlg.m_strTopic = std::string(51, 't');
    runner.ExpectDialog(CCreateRoomDlg::IDD, {
                                                 step::Click(IDOK),
                                                 step::Inspect([](ui::CDialogDriver& d) {
                                                     // The refused OK leaves the dialog open and puts the
                                                     // focus on the box that is too long.
                                                     EXPECT_TRUE(d.IsOpen());
                                                     EXPECT_EQ(d.FocusedId(), IDC_ROOM_TOPIC);
                                                 }),
                                                 step::ClearText(IDC_ROOM_TOPIC),
                                                 step::Type(IDC_ROOM_TOPIC, std::string(50, 's')),
                                                 step::Click(IDOK),
                                             });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(runner.Errors().empty());
    // Exactly one notice: the second OK, with 50 characters, passes without another. The fatal
    // check also guards the access to element 0 below.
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
    // Each case exceeds a limit of 20 bytes for the name or 4 for the password: 30 letters, 12
    // syllables of two bytes (24), the six letters of "secret", and finally 21 and 5 together.
    const std::vector<Case> cases = {
        {"a long name", std::string(30, 'n'), 0, ""},
        {"a long Hangul name", KO("가나다라마바사아자차카타"), 0, ""},
        {"a long password", "room", 1, "secret"},
        {"both", std::string(21, 'n'), 1, "12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The runner is shared by the cases, so it is emptied first; the errors and message boxes
        // checked below then belong to this case.
        runner.Clear();
        CCreateRoomDlg dlg(&room, true);
        dlg.m_strName = c.name;
        dlg.m_strTopic = "topic";
        dlg.m_nKind = c.kind;
        dlg.m_strPassword = c.password;
        runner.ExpectDialog(CCreateRoomDlg::IDD, {
                                                     step::Inspect([&](ui::CDialogDriver& d) {
                                                         EXPECT_TRUE(d.IsReadOnly(IDC_ROOM_NAME));
                                                         EXPECT_EQ(d.Text(IDC_ROOM_NAME), c.name);
                                                         EXPECT_EQ(d.Text(IDC_ROOM_PASSWORD),
                                                                   c.password);
                                                     }),
                                                     step::Click(IDOK),
                                                 });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        EXPECT_TRUE(runner.MessageBoxes().empty());
        // The long texts come back whole: they are neither cut when the boxes are filled nor when
        // OK copies them to the fields.
        EXPECT_EQ(dlg.m_strName, c.name);
        EXPECT_EQ(dlg.m_strPassword, c.password);
        EXPECT_EQ(dlg.m_nKind, c.kind);
    }
}

}  // namespace
