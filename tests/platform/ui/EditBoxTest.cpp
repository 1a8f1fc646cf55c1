/*
 * Checks how single-line and multi-line edit boxes hold their text to a limit counted in bytes of
 * code page 949, where a Hangul syllable takes two bytes and an ASCII letter one. Both edits are
 * children of a window that counts the change notifications reaching it, so a test can tell
 * accepted input from refused input. Text arrives by program call, by typed keys, straight through
 * the Qt widget or as input method events, and the limit governs all of these but the first. The
 * remaining tests cover read-only mode, background colour and the enabled state.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/text/Cp949.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/detail/WindowState.h"

namespace {

using ui::COLORREF;
using ui::CRect;
using ui::RGB;

// Parent of both edits. Each edit has its own counter, so a notification routed to the wrong row
// shows up as a wrong count.
class CEditOwner : public ui::CWnd {
public:
    static const ui::CMessageMap<CEditOwner> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    int singleChanges = 0;
    int multiChanges = 0;

protected:
    void OnSingle() { ++singleChanges; }
    void OnMulti() { ++multiChanges; }
};
// The ids 11 and 12 must match those given to Create in SetUp, or the counters stay at zero. The
// handlers are protected, but the initialiser of a static member may name them.
const ui::CMessageMap<CEditOwner> CEditOwner::kMessageMap{
    &ui::CWnd::kMessageMap,
    {
        ui::OnEnChangeRow(11, &CEditOwner::OnSingle),
        ui::OnEnChangeRow(12, &CEditOwner::OnMulti),
    }};

class EditBoxTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use all three
        // windows without checking them again.
        ASSERT_TRUE(owner.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 400, 200), &top, 1));
        ASSERT_TRUE(
            single.Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::ES_AUTOHSCROLL,
                          CRect(0, 0, 200, 24), &owner, 11));
        ASSERT_TRUE(
            multi.Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::ES_MULTILINE | ui::ES_WANTRETURN,
                         CRect(0, 30, 200, 130), &owner, 12));
    }
    // Declared before the edits, so it is destroyed after them: the children go first.
    CEditOwner owner;
    ui::CEditBox single;
    ui::CEditBox multi;
};

TEST_F(EditBoxTest, ProgramTextNotifiesOnlyInSingleLineEdits) {
    single.SetWindowText("abc");
    // Program text leaves the multi-line counter at 0, while the same call on the single-line edit
    // counts once. The CR LF pair is read back as a single LF.
    multi.SetWindowText("abc\r\ndef");
    EXPECT_EQ(owner.singleChanges, 1);
    EXPECT_EQ(owner.multiChanges, 0);
    EXPECT_EQ(multi.GetWindowText(), "abc\ndef");
    EXPECT_TRUE(multi.IsMultiLine());
    ui::CUserInput::TypeText(multi, "x");
    EXPECT_EQ(owner.multiChanges, 1);
}

// Each row starts from an empty edit and types past or up to the limit. With a limit of 4, three
// syllables need 6 bytes and two are kept; with 5, "ab", a break and "cd" fill the room, so the
// second break and "ef" are refused. The mixed row, 2 + 3 bytes, just fits.
TEST_F(EditBoxTest, LimitRefusesGrowthButLetsAnOverlongTextShrink) {
    struct Case {
        ui::CEditBox* edit;
        std::string typed;
        std::string kept;
    };
    single.SetLimitText(4);
    multi.SetLimitText(5);
    const std::vector<Case> cases = {
        {&single, KO("가나다"), KO("가나")},
        {&multi, "ab\ncd\nef", "ab\ncd"},  // a line break counts one byte
        {&multi, KO("한") + "abc", KO("한") + "abc"},
    };
    for (const Case& c : cases) {
        c.edit->SetWindowText("");
        ui::CUserInput::TypeText(*c.edit, c.typed);
        EXPECT_EQ(c.edit->GetWindowText(), c.kept);
    }

    // A text set by the program may stand over the limit; typing cannot add to it,
    // deleting from it works.
    single.SetWindowText("abcdef");
    // Read after SetWindowText, which itself notifies in a single-line edit. The text is 6 bytes
    // against a limit of 4, and the 5 left after Backspace are still over it, yet the deletion is
    // accepted and notifies.
    int before = owner.singleChanges;
    ui::CUserInput::PressKey(single, ui::CUserInput::Key::End);
    ui::CUserInput::TypeText(single, "g");
    EXPECT_EQ(single.GetWindowText(), "abcdef");
    EXPECT_EQ(owner.singleChanges, before);
    ui::CUserInput::PressKey(single, ui::CUserInput::Key::Backspace);
    EXPECT_EQ(single.GetWindowText(), "abcde");
    EXPECT_EQ(owner.singleChanges, before + 1);
}

TEST_F(EditBoxTest, APasteIsCutToTheLimitAtACharacterBoundary) {
    single.SetLimitText(7);
    single.SetWindowText("ab");
    int before = owner.singleChanges;
    // The cast yields null if the edit is built on another widget class, so it is asserted before
    // use. Going to the QLineEdit directly passes the whole string in one insertion, unlike
    // typing.
    auto* line = qobject_cast<QLineEdit*>(single.State()->widget.data());
    ASSERT_NE(line, nullptr);
    line->setCursorPosition(1);
    line->insert(QString::fromUtf8("가나다"));  // what a paste does: 6 bytes into room for 5
    // Two syllables take 4 of the 5 free bytes; a third would need 6, so one byte stays unused
    // instead of holding half a character. The cursor counts UTF-16 units, not bytes: 1 + 2 = 3.
    // The cut insertion still gives one notification.
    EXPECT_EQ(single.GetWindowText(), "a" + KO("가나") + "b");
    EXPECT_EQ(line->cursorPosition(), 3);
    EXPECT_EQ(owner.singleChanges, before + 1);
}

TEST_F(EditBoxTest, ReadOnlyRefusesTyping) {
    single.SetWindowText("fixed");
    single.SetReadOnly(true);
    EXPECT_TRUE(single.IsReadOnly());
    ui::CUserInput::TypeText(single, "x");
    EXPECT_EQ(single.GetWindowText(), "fixed");
    single.SetReadOnly(false);
    // The caret has to be at the end, or the typed "!" would land elsewhere in the text.
    ui::CUserInput::PressKey(single, ui::CUserInput::Key::End);
    ui::CUserInput::TypeText(single, "!");
    EXPECT_EQ(single.GetWindowText(), "fixed!");
}

// What an input method (ibus, fcitx) sends while Hangul is typed: a syllable being
// composed (the preedit), and the text it commits, in one event each step.
struct ImeStep {
    const char* preedit;  // UTF-8
    const char* commit;
};

// Delivers one composition step synchronously, so text, caret and counters can be read as soon as
// it returns.
void SendIme(QWidget* widget, const ImeStep& s) {
    QString pre = QString::fromUtf8(s.preedit);
    QList<QInputMethodEvent::Attribute> attrs;
    // Puts a visible cursor behind the preedit. Without it CaretX would have no reliable shift to
    // measure when the preedit is taken.
    attrs.append({QInputMethodEvent::Cursor, static_cast<int>(pre.size()), 1, QVariant()});
    QInputMethodEvent e(pre, attrs);
    e.setCommitString(QString::fromUtf8(s.commit));
    QCoreApplication::sendEvent(widget, &e);
}

// Where the caret is drawn: it stands after a preedit the widget took.
int CaretX(QWidget* widget) {
    return widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
}

TEST_F(EditBoxTest, InputMethodCompositionStaysWithinTheByteLimit) {
    struct Case {
        const char* name;
        ui::CEditBox* edit;
        const char* start;  // UTF-8, caret at its end
        std::vector<ImeStep> steps;
        const char* kept;
        int changes;            // EN_CHANGE from the steps
        // Compared only in rows that expect no change, because committed text moves the caret as
        // well.
        bool lastPreeditShown;  // the syllable of the last step is drawn
    };
    single.SetLimitText(4);
    multi.SetLimitText(4);
    const std::vector<Case> cases = {
        {"two syllables fill it",
         &single,
         "",
         {{"ㄱ", ""}, {"가", ""}, {"ㄴ", "가"}, {"나", ""}},
         "가",
         1,
         true},
        {"the second commits", &single, "가", {{"나", ""}, {"", "나"}}, "가나", 1, false},
        {"full: the next syllable is not even shown",
         &single,
         "가나",
         {{"ㄷ", ""}, {"다", ""}},
         "가나",
         0,
         false},
        {"full: its commit is refused", &single, "가나", {{"", "다"}}, "가나", 0, false},
        {"one byte left takes a letter, not a syllable",
         &single,
         "가a",
         {{"ㄴ", ""}, {"", "b"}},
         "가ab",
         1,
         false},
        {"a long commit is cut at a syllable", &single, "", {{"", "다라마"}}, "다라", 1, false},
        {"multi-line edits keep it too",
         &multi,
         "가나",
         {{"ㄷ", ""}, {"", "다"}},
         "가나",
         0,
         false},
    };
    // The rows share two edits, so each one sets its own start text and ends its composition
    // before the next begins. In the first row 가 is committed with 2 bytes and 나 is still being
    // composed, so only 가 is in the text and one change is counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit->SetWindowText(text::Utf8ToCp949(c.start));
        ui::CUserInput::PressKey(*c.edit, ui::CUserInput::Key::End);
        QWidget* w = c.edit->State()->widget.data();
        // Events sent by hand reach the widget without this attribute, but a real input method
        // would not serve it, so it is checked separately.
        ASSERT_TRUE(w->testAttribute(Qt::WA_InputMethodEnabled));
        // The sum serves rows for either edit, since the one not under test adds nothing.
        int changesBefore = owner.singleChanges + owner.multiChanges;
        int caretBefore = CaretX(w);
        for (const ImeStep& s : c.steps) {
            SendIme(w, s);
        }
        EXPECT_EQ(c.edit->GetWindowText(), text::Utf8ToCp949(c.kept));
        EXPECT_EQ(owner.singleChanges + owner.multiChanges - changesBefore, c.changes);
        if (c.changes == 0) {
            EXPECT_EQ(CaretX(w) > caretBefore, c.lastPreeditShown);
        }
        // The composition ends; whatever it still holds is gone.
        SendIme(w, {"", ""});
    }

    // The selection a commit replaces makes room for it.
    single.SetWindowText(KO("가나"));
    // The text fills all 4 bytes, so the 2-byte commit fits only because the selected text is not
    // counted against it.
    single.SetSel(0, -1);
    SendIme(single.State()->widget.data(), {"", "다"});
    EXPECT_EQ(single.GetWindowText(), KO("다"));
}

// The fixture is built anew for each test, so no limit set elsewhere applies here and the commit
// of 13 bytes goes in whole.
TEST_F(EditBoxTest, WithoutALimitInputMethodTextPassesAsItIs) {
    single.SetWindowText("");
    QWidget* w = single.State()->widget.data();
    SendIme(w, {"ㅎ", ""});
    SendIme(w, {"", "한국어 입력기"});
    EXPECT_EQ(single.GetWindowText(), KO("한국어 입력기"));
}

// Read-only edits, made so or set so later, are drawn on the face colour of dialogs.
TEST_F(EditBoxTest, ReadOnlyEditsShowTheFaceColour) {
    ui::CEditBox prompt;
    ASSERT_TRUE(prompt.Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::ES_MULTILINE | ui::ES_READONLY,
                              CRect(210, 0, 380, 60), &owner, 13));
    auto background = [](ui::CEditBox& edit) {
        std::string path =
            testing::TempDir() + "/ui_edit_" + std::to_string(edit.GetDlgCtrlID()) + ".png";
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot stand
        // in a lambda that returns one.
        EXPECT_TRUE(edit.SaveScreenshot(path));
        QImage img(QString::fromStdString(path));
        // A point near the bottom right corner, 6 pixels in, is clear of the border and of text
        // starting at the left.
        QColor c = img.pixelColor(img.width() - 6, img.height() - 6);
        return RGB(c.red(), c.green(), c.blue());
    };
    const COLORREF face = ui::GetSysColor(ui::COLOR_3DFACE);
    const COLORREF window = ui::GetSysColor(ui::COLOR_WINDOW);
    // If both system colours were equal, the comparisons below could not tell the two states
    // apart.
    ASSERT_NE(face, window);
    EXPECT_EQ(background(prompt), face);
    EXPECT_EQ(background(single), window);
    EXPECT_EQ(background(multi), window);
    single.SetReadOnly(true);
    multi.SetReadOnly(true);
    prompt.SetReadOnly(false);
    EXPECT_EQ(background(single), face);
    EXPECT_EQ(background(multi), face);
    EXPECT_EQ(background(prompt), window);
}

// Qt itself reports a widget as disabled while its parent is; IsWindowEnabled on the child must
// still answer for the child alone.
TEST_F(EditBoxTest, DisabledParentLeavesTheChildsOwnState) {
    owner.EnableWindow(false);
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_TRUE(single.IsWindowEnabled());
    owner.EnableWindow(true);
}

}  // namespace
