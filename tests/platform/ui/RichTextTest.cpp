#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/text/Cp949.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UserInput.h"

namespace {

using ui::COLORREF;
using ui::CRect;
using ui::RGB;

class RichTextTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        ASSERT_TRUE(
            view.CreateEx(ui::WS_EX_CLIENTEDGE, 0x50200044, CRect(0, 0, 400, 200), &top, -1));
        view.HideSelection(true, true);
    }
    // The append of the history view: caret to the end, insert, colour the piece,
    // one tab stop, caret after it.
    void Append(const std::string& text, COLORREF colour) {
        // Read before the insertion, because n serves twice: as the insertion point and later as
        // the start of the piece to format.
        long n = view.GetTextLength();
        view.SetSel(n, n);
        view.ReplaceSel(text, false);
        long start = 0;
        long end = 0;
        view.GetSel(start, end);
        // After ReplaceSel the caret sits behind the inserted text, so end marks the end of the
        // new piece. Colour and tab stops apply to the selection, so the piece has to be selected
        // again first.
        view.SetSel(n, end);
        view.SetSelectionColor(colour);
        view.SetSelectionTabStops({1300});
        view.SetSel(end, end);
    }
    ui::CRichText view;
};

TEST_F(RichTextTest, EachAppendedPieceKeepsItsColour) {
    Append(KO("김철수"), RGB(255, 0, 0));
    Append("\t:  ", RGB(255, 0, 0));
    Append(KO("안녕하세요"), RGB(255, 0, 0));
    Append("\n", RGB(255, 0, 0));
    Append(KO("'영희'님이 들어오셨습니다."), RGB(0, 0, 255));
    Append("\n", RGB(0, 0, 0));
    // Neighbouring pieces of equal colour come back as one run: the four red appends form one
    // entry, while the black line break stays apart from the blue text.
    std::vector<ui::CTextRun> expected = {
        {KO("김철수") + "\t:  " + KO("안녕하세요") + "\n", RGB(255, 0, 0)},
        {KO("'영희'님이 들어오셨습니다."), RGB(0, 0, 255)},
        {"\n", RGB(0, 0, 0)},
    };
    EXPECT_EQ(view.GetRuns(), expected);
    EXPECT_EQ(view.GetText(), KO("김철수") + "\t:  " + KO("안녕하세요") + "\n" +
                                  KO("'영희'님이 들어오셨습니다.") + "\n");
    // Positions count characters: three syllables, a tab, a colon and two blanks, five syllables, a
    // line break.
    EXPECT_EQ(view.GetTextLength(), 3 + 4 + 5 + 1 + 15 + 1);
}

TEST_F(RichTextTest, TabStopAt1300Twips) {
    Append("A\tB\n", RGB(0, 0, 0));
    EXPECT_EQ(view.GetTabStopsAt(0), (std::vector<int>{1300}));
    double expected = 1300.0 * ui::GetScreenDeviceCaps(ui::LOGPIXELSX) / 1440.0;  // 86.67 at 96
    int lineStart = view.GetCharPos(0).x;
    // Index 0 is A, 1 the tab and 2 the B, so this is where text resumes after the tab.
    int afterTab = view.GetCharPos(2).x;
    EXPECT_NEAR(afterTab - lineStart, expected, 1.0);
}

TEST_F(RichTextTest, ScrollIsRelativeAndAppendingDoesNotJump) {
    for (int i = 0; i < 60; ++i) {
        Append("line " + std::to_string(i) + "\n", RGB(0, 0, 0));
    }
    EXPECT_EQ(view.GetFirstVisibleLine(), 0);  // appends alone do not scroll
    view.LineScroll(3);
    EXPECT_EQ(view.GetFirstVisibleLine(), 3);
    view.LineScroll(2);
    // The argument is a distance, not a target line: 3 + 2 gives 5, and -1 then gives 4.
    EXPECT_EQ(view.GetFirstVisibleLine(), 5);
    view.LineScroll(-1);
    EXPECT_EQ(view.GetFirstVisibleLine(), 4);
}

// The last line counts as in view exactly while the whole of it is, whatever becomes of
// the empty line after the final line break.
TEST_F(RichTextTest, LastLineVisibleAndScrollToEnd) {
    EXPECT_TRUE(view.IsLastLineVisible());  // nothing to show
    for (int i = 0; i < 60; ++i) {
        Append("line " + std::to_string(i) + "\n", RGB(0, 0, 0));
    }
    EXPECT_FALSE(view.IsLastLineVisible());
    auto wholeLastLineShows = [&] {
        CRect client;
        view.GetClientRect(client);
        const long end = view.GetTextLength();
        return view.GetCharPos(end - 1).y >= client.top && view.GetCharPos(end).y <= client.bottom;
    };
    view.ScrollToEnd();
    EXPECT_TRUE(view.IsLastLineVisible());
    const int atEnd = view.GetFirstVisibleLine();
    EXPECT_GT(atEnd, 40);
    // Up a line at a time: shown while the whole last line is, then no more.
    int shown = 0;
    for (int up = 0; up < 5; ++up) {
        SCOPED_TRACE(up);
        EXPECT_EQ(view.IsLastLineVisible(), wholeLastLineShows());
        shown += view.IsLastLineVisible() ? 1 : 0;
        view.LineScroll(-1);
    }
    EXPECT_GE(shown, 1);
    EXPECT_LT(shown, 5);
    view.ScrollToEnd();
    EXPECT_EQ(view.GetFirstVisibleLine(), atEnd);
    // A text that does not end with a line break.
    Append("tail", RGB(0, 0, 0));
    view.LineScroll(-20);
    EXPECT_FALSE(view.IsLastLineVisible());
    view.ScrollToEnd();
    EXPECT_TRUE(view.IsLastLineVisible());
}

TEST_F(RichTextTest, UserTypingStaysAndAppendsStillGoToTheEnd) {
    Append("first\n", RGB(0, 0, 255));
    view.SetFocus();
    ui::CUserInput::Click(view, view.GetCharPos(0));
    ui::CUserInput::TypeText(view, "xy");
    // The click left the caret near the start, but Append moves it to the current end first, so
    // the typed text is neither overwritten nor split.
    Append("last\n", RGB(255, 0, 0));
    std::string text = view.GetText();
    EXPECT_NE(text.find("xy"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 5), "last\n");
}

// A room-like parent: context-menu requests in its history view come to it.
class CMenuParent : public ui::CWnd {
public:
    static const ui::CMessageMap<CMenuParent> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    std::vector<ui::CPoint> requests;

protected:
    void OnContextMenu(ui::CWnd*, ui::CPoint p) { requests.push_back(p); }
};
const ui::CMessageMap<CMenuParent> CMenuParent::kMessageMap{
    &ui::CWnd::kMessageMap, {ui::OnContextMenuRow(&CMenuParent::OnContextMenu)}};

TEST_F(RichTextTest, ContextMenuRequestsGoToTheParent) {
    CMenuParent room;
    ASSERT_TRUE(room.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 300, 200), &top, 1));
    ui::CRichText history;
    ASSERT_TRUE(history.Create(0x50200044, CRect(0, 0, 200, 200), &room, -1));
    ui::CUserInput::RightClick(history, ui::CPoint{20, 20});
    ui::CUserInput::ContextMenuKey(history);
    ASSERT_EQ(room.requests.size(), 2u);
    // The click is given in client coordinates but the request arrives in screen coordinates,
    // hence the conversion. A request from the keyboard has no position and carries (-1, -1).
    ui::CPoint expected{20, 20};
    history.ClientToScreen(expected);
    EXPECT_EQ(room.requests[0], expected);
    EXPECT_EQ(room.requests[1], (ui::CPoint{-1, -1}));
}

TEST_F(RichTextTest, ClearEmptiesTheView) {
    Append("something\n", RGB(0, 255, 0));
    view.SetWindowText("");
    EXPECT_EQ(view.GetTextLength(), 0);
    EXPECT_TRUE(view.GetRuns().empty());
    Append("again", RGB(0, 255, 0));
    EXPECT_EQ(view.GetRuns(), (std::vector<ui::CTextRun>{{"again", RGB(0, 255, 0)}}));
}

}  // namespace
