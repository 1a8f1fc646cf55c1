/*
 * Plays scripted sessions of the note dialog, which either sends a note or shows a received one
 * and can turn into a reply. The constructor's flag picks the mode, and OK in read mode switches
 * the open dialog to sending instead of closing it. Looks compares the whole visible state with a
 * Look, built by Reading or Replying for the two states after a read-mode start. The steps run
 * inside Show; m_strMessage and m_bSendMode are checked after it returns.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "dialogs/NoteDlg.h"
#include "platform/text/Cp949.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/UserInput.h"
#include "resources/ResourceIds.h"

namespace {

using ui::IDCANCEL;
using ui::IDOK;
namespace step = ui::step;

// What the user sees in one of the two states.
struct Look {
    std::string label;
    std::string ok;
    std::string cancel;
    bool messageReadOnly;
    std::string message;
    // The id of the control that has the focus.
    int focus;
};

// The message is given as the control returns it, with "\n" for a line break even where
// m_strMessage holds "\r\n". The focus starts on the reply button and needs naming only once a
// step has moved it.
Look Reading(std::string message, int focus = IDOK) {
    return {KO("님이 보내신 쪽지"), KO("회신하기"), KO("확인"), true, std::move(message), focus};
}
// Switching to a reply empties the text, makes it editable and moves the focus into it, so that
// typing can start at once.
Look Replying() {
    return {KO("님에게 쪽지 보내기"), KO("보내기"), KO("취소"), false, "", IDC_NOTE_MESSAGE};
}

class NoteDlgTest : public dialogtest::DialogFixture {
protected:
    static ui::CDialogStep Looks(const char* what, Look want, std::string nickname) {
        return step::Inspect([what, want, nickname](ui::CDialogDriver& d) {
            SCOPED_TRACE(what);
            EXPECT_TRUE(d.IsOpen());
            EXPECT_EQ(d.Dialog().GetWindowText(), KO("쪽지 보내기"));
            EXPECT_EQ(d.Text(IDC_NOTE_LABEL), want.label);
            EXPECT_EQ(d.Text(IDOK), want.ok);
            EXPECT_EQ(d.Text(IDCANCEL), want.cancel);
            EXPECT_EQ(d.IsReadOnly(IDC_NOTE_MESSAGE), want.messageReadOnly);
            EXPECT_EQ(d.Text(IDC_NOTE_MESSAGE), want.message);
            EXPECT_EQ(d.FocusedId(), want.focus);
            EXPECT_EQ(d.Text(IDC_NOTE_NICKNAME), nickname);
            EXPECT_TRUE(d.IsReadOnly(IDC_NOTE_NICKNAME));
            EXPECT_TRUE(d.IsEnabled(IDOK));
            // The limit is the same in both modes, yet a received note of 300 bytes is shown
            // whole: it binds what is typed, not what the dialog puts in.
            EXPECT_EQ(d.Dialog().GetEditBox(IDC_NOTE_MESSAGE)->GetLimitText(), 200);
        });
    }
};

TEST_F(NoteDlgTest, SendModeKeepsTheTemplatesTexts) {
    CNoteDlg dlg(&owner, true);
    dlg.m_strNickname = KO("영희");
    // Unlike Replying, the label here is the template's own, with a leading space, and the focus
    // starts on the send button instead of the text.
    const Look sending = {KO(" 님에게 쪽지 보내기"), KO("보내기"), KO("취소"), false, "", IDOK};
    EXPECT_EQ(
        Show(dlg,
             {Looks("opened", sending, KO("영희")), step::Inspect([](ui::CDialogDriver& d) {
                  EXPECT_EQ(dialogtest::ClientRect(d), dialogtest::Pixels(d, {0, 0, 187, 123}));
                  EXPECT_TRUE(d.Dialog().GetEditBox(IDC_NOTE_MESSAGE)->IsMultiLine());
              }),
              step::Type(IDC_NOTE_MESSAGE, KO("안녕")), step::Click(IDOK)}),
        IDOK);
    EXPECT_EQ(dlg.m_strMessage, KO("안녕"));
    EXPECT_EQ(dlg.m_strNickname, KO("영희"));
    EXPECT_TRUE(dlg.m_bSendMode);
}

// The Tab key follows the template's order: send, text, cancel, nickname, and round.
TEST_F(NoteDlgTest, TabOrderIsTheTemplateOrder) {
    CNoteDlg dlg(&owner, true);
    dlg.m_strNickname = "lee";
    std::vector<int> seen;
    // The focus is recorded before Tab is pressed, so five runs give the starting control and four
    // moves; the fifth Tab is not recorded. The copies of the step all write to the one vector
    // through the reference. Reaching IDCANCEL also shows that the multi-line text does not keep
    // the Tab key.
    auto tab = step::Inspect([&seen](ui::CDialogDriver& d) {
        seen.push_back(d.FocusedId());
        ui::CUserInput::PressKey(*d.Dialog().GetDlgItem(d.FocusedId()), ui::CUserInput::Key::Tab);
    });
    EXPECT_EQ(Show(dlg, {tab, tab, tab, tab, tab, step::Click(IDCANCEL)}), IDCANCEL);
    EXPECT_EQ(seen, (std::vector<int>{IDOK, IDC_NOTE_MESSAGE, IDCANCEL, IDC_NOTE_NICKNAME, IDOK}));
}

// Enter starts a new line, and each line break counts towards the 200 bytes.
TEST_F(NoteDlgTest, SendModeTextAndItsLimit) {
    struct Case {
        const char* what;
        std::string typed;
        std::string kept;
    };
    std::string hundred;  // 100 syllables, 200 bytes
    for (int i = 0; i < 10; ++i) {
        hundred += KO("가나다라마바사아자차");
    }
    // A line break takes one byte: 199 letters and a break make 200, so the "b" is lost, while
    // after 200 letters the break itself is lost. The 101st syllable would need bytes 201 and 202
    // and is dropped whole.
    const std::vector<Case> cases = {
        {"Enter is a new line", "one\ntwo\n\nthree", "one\ntwo\n\nthree"},
        {"201 letters", std::string(201, 'a'), std::string(200, 'a')},
        {"a line break in the last byte", std::string(199, 'a') + "\nb",
         std::string(199, 'a') + "\n"},
        {"no room for the line break", std::string(200, 'a') + "\n", std::string(200, 'a')},
        {"101 syllables", hundred + KO("카"), hundred},
        {"an empty note", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNoteDlg dlg(&owner, true);
        dlg.m_strNickname = "lee";
        // The check comes before OK is clicked, to show that a typed line break did not press the
        // default button and close the dialog.
        EXPECT_EQ(Show(dlg, {step::Type(IDC_NOTE_MESSAGE, c.typed),
                             step::Inspect([](ui::CDialogDriver& d) { EXPECT_TRUE(d.IsOpen()); }),
                             step::Click(IDOK)}),
                  IDOK);
        EXPECT_EQ(dlg.m_strMessage, c.kept);
    }
}

TEST_F(NoteDlgTest, ReadModeShowsTheNoteAndCannotEditIt) {
    CNoteDlg dlg(&owner, false);
    dlg.m_strNickname = "kim";
    dlg.m_strMessage = KO("첫 줄\r\n둘째 줄");
    EXPECT_EQ(
        Show(dlg, {Looks("opened", Reading(KO("첫 줄\n둘째 줄")), "kim"),
                   // Delete on the read-only text changes nothing.
                   step::ClearText(IDC_NOTE_MESSAGE),
                   Looks("after Delete", Reading(KO("첫 줄\n둘째 줄"), IDC_NOTE_MESSAGE), "kim"),
                   step::Click(IDCANCEL)}),
        IDCANCEL);
    EXPECT_FALSE(dlg.m_bSendMode);
    // Still with "\r\n": the control's form of the text is not written back when a note is only
    // read.
    EXPECT_EQ(dlg.m_strMessage, KO("첫 줄\r\n둘째 줄"));
}

// Read mode offers a reply; after it, the dialog is in send mode for good.
TEST_F(NoteDlgTest, ReadModeEnds) {
    struct Case {
        const char* what;
        std::vector<ui::CDialogStep> steps;
        int result;
        std::string message;
        bool sendMode;
    };
    const std::string received = KO("받은 쪽지");
    std::vector<Case> cases;
    cases.push_back({"확인", {step::Click(IDCANCEL)}, IDCANCEL, received, false});
    cases.push_back({"Escape", {step::PressEscape()}, IDCANCEL, received, false});
    cases.push_back({"close box", {step::CloseBox()}, IDCANCEL, received, false});
    cases.push_back(
        {"reply, then send",
         {step::Click(IDOK), Looks("replying", Replying(), "kim"),
          step::Type(IDC_NOTE_MESSAGE, KO("답장\n입니다")),
          step::Inspect([](ui::CDialogDriver& d) { EXPECT_TRUE(d.IsOpen()); }), step::Click(IDOK)},
         IDOK,
         KO("답장\n입니다"),
         true});
    cases.push_back({"Enter on 회신하기, then send",
                     {step::PressEnter(IDOK), Looks("replying", Replying(), "kim"),
                      step::Type(IDC_NOTE_MESSAGE, "ok"), step::Click(IDOK)},
                     IDOK,
                     "ok",
                     true});
    // The first OK only switches modes and the second one sends. The received text was cleared by
    // the switch, so an untouched reply is returned as an empty message.
    cases.push_back(
        {"reply, then send nothing", {step::Click(IDOK), step::Click(IDOK)}, IDOK, "", true});
    // Cancelling a reply keeps the received text and drops the "x", but m_bSendMode stays true. A
    // caller must go by the result to know whether there is a reply to send.
    cases.push_back({"reply, then cancel",
                     {step::Click(IDOK), step::Type(IDC_NOTE_MESSAGE, "x"), step::Click(IDCANCEL)},
                     IDCANCEL,
                     received,
                     true});
    cases.push_back({"reply, then the close box",
                     {step::Click(IDOK), step::Type(IDC_NOTE_MESSAGE, "x"), step::CloseBox()},
                     IDCANCEL,
                     received,
                     true});
    // Each case needs a new dialog, because the switch to send mode outlasts the showing.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNoteDlg dlg(&owner, false);
        dlg.m_strNickname = "kim";
        dlg.m_strMessage = received;
        EXPECT_EQ(Show(dlg, c.steps), c.result);
        EXPECT_EQ(dlg.m_strMessage, c.message);
        EXPECT_EQ(dlg.m_strNickname, "kim");
        EXPECT_EQ(dlg.m_bSendMode, c.sendMode);
    }
}

// A received note longer than a reply may be is shown whole; the reply is held to 200.
TEST_F(NoteDlgTest, ALongNoteIsShownWholeAndTheReplyIsLimited) {
    CNoteDlg dlg(&owner, false);
    dlg.m_strNickname = "kim";
    dlg.m_strMessage = std::string(300, 'n');
    EXPECT_EQ(Show(dlg, {Looks("opened", Reading(std::string(300, 'n')), "kim"), step::Click(IDOK),
                         Looks("replying", Replying(), "kim"),
                         step::Type(IDC_NOTE_MESSAGE, std::string(201, 'r')), step::Click(IDOK)}),
              IDOK);
    // None of the 300 old letters is left, and the last of the 201 new ones is cut off.
    EXPECT_EQ(dlg.m_strMessage, std::string(200, 'r'));
}

}  // namespace
