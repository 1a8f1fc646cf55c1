/*
 * Runs the whisper dialog with a list of steps through Show, which returns how the dialog ended,
 * and then reads m_strMessage. That field works both ways: it fills the box when the dialog opens
 * and takes the box's text only when the dialog ends with OK. Whether OK is enabled depends on the
 * box holding text, so the tests look at the button after each change and also try the Enter key.
 * Texts are CP949, and the length limit counts bytes, not characters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "dialogs/WhisperDlg.h"
#include "platform/text/Cp949.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/EditBox.h"
#include "resources/ResourceIds.h"

namespace {

using ui::IDCANCEL;
using ui::IDOK;
namespace step = ui::step;

using WhisperDlgTest = dialogtest::DialogFixture;

// The label goes into the failure message, since one test uses this check several times. Both
// values are captured by copy because the step runs after this function has returned.
ui::CDialogStep OkEnabled(std::string what, bool enabled) {
    return step::Inspect(
        [what, enabled](ui::CDialogDriver& d) { EXPECT_EQ(d.IsEnabled(IDOK), enabled) << what; });
}

TEST_F(WhisperDlgTest, OpensWithThePromptAndOkDisabled) {
    CWhisperDlg dlg(&owner);
    dlg.m_strPrompt = KO(" 'kim'님에게 귓말하기");
    EXPECT_EQ(
        Show(dlg, {step::Inspect([](ui::CDialogDriver& d) {
                       EXPECT_EQ(d.Dialog().GetWindowText(), KO("귓말하기"));
                       EXPECT_EQ(dialogtest::ClientRect(d), dialogtest::Pixels(d, {0, 0, 259, 69}));
                       EXPECT_EQ(d.Text(IDC_WHISPER_PROMPT), KO(" 'kim'님에게 귓말하기"));
                       EXPECT_EQ(d.Text(IDC_WHISPER_MESSAGE), "");
                       EXPECT_EQ(d.Text(IDOK), KO("전송하기"));
                       EXPECT_EQ(d.Text(IDCANCEL), KO("취소"));
                       EXPECT_FALSE(d.IsEnabled(IDOK));
                       EXPECT_EQ(d.FocusedId(), IDC_WHISPER_MESSAGE);
                       // Counted in bytes: room for 60 Latin letters or 30 Hangul syllables.
                       EXPECT_EQ(d.Dialog().GetEditBox(IDC_WHISPER_MESSAGE)->GetLimitText(), 60);
                   }),
                   step::Click(IDCANCEL)}),
        IDCANCEL);
}

// OK follows the text box, whatever the user does to it.
TEST_F(WhisperDlgTest, OkEnabledExactlyWhileTheBoxHoldsText) {
    CWhisperDlg dlg(&owner);
    EXPECT_EQ(Show(dlg,
                   {
                       OkEnabled("opened", false),
                       step::Type(IDC_WHISPER_MESSAGE, "a"),
                       OkEnabled("one character", true),
                       step::ClearText(IDC_WHISPER_MESSAGE),
                       OkEnabled("deleted", false),
                       step::Type(IDC_WHISPER_MESSAGE, KO("안녕")),
                       OkEnabled("Hangul", true),
                       step::Type(IDC_WHISPER_MESSAGE, KO(" 하세요")),
                       step::Click(IDOK),
                   }),
              IDOK);
    // Typing adds to what is there, so the two typed pieces arrive as one text with the space
    // between them.
    EXPECT_EQ(dlg.m_strMessage, KO("안녕 하세요"));
}

TEST_F(WhisperDlgTest, AtMostSixtyBytesCanBeTyped) {
    struct Case {
        std::string typed;
        std::string kept;
    };
    std::string thirty;  // 30 syllables, 60 bytes
    for (int i = 0; i < 3; ++i) {
        // Ten syllables of two bytes, so three rounds give 3 * 20 = 60 bytes.
        thirty += KO("가나다라마바사아자차");
    }
    // In the third case the letter and 29 syllables take 1 + 58 = 59 bytes, and the 30th would
    // make 61. Hence substr(0, 58), which cuts between syllables and not inside one.
    const std::vector<Case> cases = {
        {std::string(61, 'a'), std::string(60, 'a')},
        {thirty + KO("카"), thirty},
        // One byte left: the syllable that does not fit is refused whole.
        {"a" + thirty, "a" + thirty.substr(0, 58)},
        // The last byte still takes a Latin letter typed after the refused syllable.
        {std::string(59, 'a') + KO("가") + "b", std::string(59, 'a') + "b"},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so that every text is typed into an empty box.
        CWhisperDlg dlg(&owner);
        EXPECT_EQ(Show(dlg, {step::Type(IDC_WHISPER_MESSAGE, c.typed), step::Click(IDOK)}), IDOK);
        // The bytes are CP949, so they are converted to UTF-8 to be readable in the test output.
        EXPECT_EQ(dlg.m_strMessage, c.kept) << text::Cp949ToUtf8(c.typed);
    }
}

TEST_F(WhisperDlgTest, HowTheDialogEnds) {
    struct Case {
        const char* what;
        std::vector<ui::CDialogStep> steps;
        int result;
        // What m_strMessage holds afterwards: the typed text after OK, or the caller's own text
        // after any other ending.
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({"OK", {step::Type(IDC_WHISPER_MESSAGE, "hi"), step::Click(IDOK)}, IDOK, "hi"});
    cases.push_back({"Enter sends",
                     {step::Type(IDC_WHISPER_MESSAGE, "hi"), step::PressEnter(IDC_WHISPER_MESSAGE)},
                     IDOK,
                     "hi"});
    // With nothing in the box OK is disabled, so Enter must neither send nor close. The dialog is
    // checked to be still open and then has to be cancelled by a step of its own.
    cases.push_back({"Enter in the empty box does nothing",
                     {step::PressEnter(IDC_WHISPER_MESSAGE),
                      step::Inspect([](ui::CDialogDriver& d) { EXPECT_TRUE(d.IsOpen()); }),
                      step::Click(IDCANCEL)},
                     IDCANCEL,
                     "before"});
    cases.push_back({"Cancel",
                     {step::Type(IDC_WHISPER_MESSAGE, "hi"), step::Click(IDCANCEL)},
                     IDCANCEL,
                     "before"});
    cases.push_back({"Escape",
                     {step::Type(IDC_WHISPER_MESSAGE, "hi"), step::PressEscape()},
                     IDCANCEL,
                     "before"});
    cases.push_back({"close box",
                     {step::Type(IDC_WHISPER_MESSAGE, "hi"), step::CloseBox()},
                     IDCANCEL,
                     "before"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWhisperDlg dlg(&owner);
        // What the caller left in the field stays there unless the dialog ends with OK.
        dlg.m_strMessage = "before";
        // The box opens with the preset text in it. Clearing it first makes the typed hi the whole
        // text, and makes the box really empty for the Enter case.
        std::vector<ui::CDialogStep> steps = {step::ClearText(IDC_WHISPER_MESSAGE)};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        EXPECT_EQ(Show(dlg, steps), c.result);
        EXPECT_EQ(dlg.m_strMessage, c.message);
    }
}

// Callers leave the text empty; a text given beforehand counts as typed, so OK is
// never disabled while the box holds text.
TEST_F(WhisperDlgTest, AGivenTextEnablesOk) {
    CWhisperDlg dlg(&owner);
    dlg.m_strMessage = KO("미리");
    EXPECT_EQ(Show(dlg, {OkEnabled("opened", true), step::Click(IDOK)}), IDOK);
    EXPECT_EQ(dlg.m_strMessage, KO("미리"));
}

}  // namespace
