#include "platform/ui/HistoryView.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/detail/WindowState.h"

namespace {

using ui::COLORREF;
using ui::CRect;
using ui::RGB;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The room's history: child, visible, vertical scroll bar, multi-line, automatic scrolling.
constexpr unsigned kHistoryStyle = 0x50200044;

QAbstractScrollArea* Widget(ui::CWnd& w) {
    return static_cast<QAbstractScrollArea*>(w.State()->widget.data());
}

// Counts the repaints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

class HistoryViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        ASSERT_TRUE(
            view.CreateEx(ui::WS_EX_CLIENTEDGE, kHistoryStyle, CRect(0, 0, 400, 200), &top, -1));
        view.SetTabStops({1300});
        ui::CApplication::ProcessPendingEvents();
    }
    void Lines(int from, int to) {
        for (int i = from; i < to; ++i) {
            view.Append("line " + std::to_string(i) + "\n", kBlack);
        }
    }
    // Whether the last line with text is on screen, wholly.
    bool ShowsNewest() {
        CRect client;
        view.GetClientRect(client);
        const long last = view.GetTextLength() - 1;  // the last line's break
        const ui::CPoint at = view.GetCharPos(last);
        return at.y >= 0 && at.y + 12 <= client.bottom;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(Widget(view), &press);
    }

    ui::CHistoryView view;
};

TEST_F(HistoryViewTest, EachAppendedPieceKeepsItsColourAndLinesTheirTime) {
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    view.Append(KO("김철수"), kRed);
    view.Append("\t:  ", kRed);
    view.Append(KO("안녕하세요") + "\n", kRed);
    view.Append(KO("'영희'님이 들어오셨습니다."), kBlue);
    view.Append("\n", kBlack);
    view.Append("", kBlue);  // nothing
    const std::vector<ui::CTextRun> expected = {
        {KO("김철수") + "\t:  " + KO("안녕하세요") + "\n", kRed},
        {KO("'영희'님이 들어오셨습니다."), kBlue},
        {"\n", kBlack},
    };
    EXPECT_EQ(view.GetRuns(), expected);
    EXPECT_EQ(view.GetText(), KO("김철수") + "\t:  " + KO("안녕하세요") + "\n" +
                                  KO("'영희'님이 들어오셨습니다.") + "\n");
    // Positions count characters: three syllables, a tab, a colon and two blanks, five
    // syllables, a line break; fifteen, a line break.
    EXPECT_EQ(view.GetTextLength(), 3 + 4 + 5 + 1 + 15 + 1);
    ASSERT_EQ(view.GetLineCount(), 3);
    const ui::CHistoryLine second = view.GetLine(1);
    EXPECT_EQ(second.text, KO("'영희'님이 들어오셨습니다.") + "\n");
    EXPECT_EQ(second.runs, (std::vector<ui::CTextRun>{{KO("'영희'님이 들어오셨습니다."), kBlue},
                                                      {"\n", kBlack}}));
    EXPECT_GE(second.time, before);
    EXPECT_LE(second.time, QDateTime::currentMSecsSinceEpoch());
    EXPECT_EQ(view.GetLine(2).text, "");
    EXPECT_EQ(view.GetLine(3).text, "");  // out of range: an empty line
}

TEST_F(HistoryViewTest, TabStopAt1300Twips) {
    view.Append("A\tB\n", kBlack);
    EXPECT_EQ(view.GetTabStops(), (std::vector<int>{1300}));
    const double expected = 1300.0 * ui::GetScreenDeviceCaps(ui::LOGPIXELSX) / 1440.0;
    EXPECT_NEAR(view.GetCharPos(2).x - view.GetCharPos(0).x, expected, 1.0);
}

// The newest line stays on screen while the view shows the end, whatever came at once:
// many lines, several lines in one piece, a line long enough to wrap.
TEST_F(HistoryViewTest, AViewAtTheEndShowsTheNewestLine) {
    Lines(0, 40);
    EXPECT_TRUE(ShowsNewest());
    EXPECT_TRUE(view.IsFollowingEnd());
    view.Append("a\nb\nc\nd\ne\n", kBlue);
    EXPECT_TRUE(ShowsNewest());
    view.Append(std::string(600, 'w') + " " + std::string(300, 'x') + "\n", kRed);
    EXPECT_TRUE(ShowsNewest());
    view.Append("short\n", kBlack);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_TRUE(ShowsNewest());
    EXPECT_GT(view.GetFirstVisibleLine(), 30);
}

TEST_F(HistoryViewTest, AUserScrolledUpStaysWhereTheyAreUntilBackAtTheEnd) {
    Lines(0, 60);
    QScrollBar* bar = Widget(view)->verticalScrollBar();
    ui::CApplication::ProcessPendingEvents();
    bar->setValue(10);  // what the wheel or the scroll bar does
    ASSERT_EQ(view.GetFirstVisibleLine(), 10);
    EXPECT_FALSE(view.IsFollowingEnd());
    Lines(60, 200);
    view.Append("x\ny\nz\n", kRed);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(view.GetFirstVisibleLine(), 10);
    EXPECT_FALSE(ShowsNewest());
    // Scrolled to the bottom again: the view follows the end once more.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(view.IsFollowingEnd());
    Lines(200, 210);
    EXPECT_TRUE(ShowsNewest());
}

// However many lines come in one turn of the event loop, the scroll bar moves once and
// the view is painted once.
TEST_F(HistoryViewTest, ABurstOfLinesScrollsAndPaintsOncePerTurn) {
    Lines(0, 30);
    ui::CApplication::ProcessPendingEvents();
    QScrollBar* bar = Widget(view)->verticalScrollBar();
    int moves = 0;
    QObject::connect(bar, &QScrollBar::valueChanged, [&moves] { ++moves; });
    PaintCounter painted(Widget(view)->viewport());
    Lines(30, 1030);
    EXPECT_EQ(moves, 0);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(painted.paints, 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(ShowsNewest());
}

TEST_F(HistoryViewTest, LongLinesWrapAndRewrapWhenTheViewIsResized) {
    const std::string words = "hello there " + KO("안녕하세요 반갑습니다 ");
    std::string text;
    for (int i = 0; i < 12; ++i) {
        text += words;
    }
    view.Append(text + "\n", kBlack);
    view.Append("next\n", kBlack);
    const long lastOfFirst = static_cast<long>(text::CharCount(text)) - 1;
    const int narrowRows = view.GetCharPos(lastOfFirst).y - view.GetCharPos(0).y;
    EXPECT_GT(narrowRows, 20);  // several rows
    // Every character of the wrapped line stays inside the view's width.
    CRect client;
    view.GetClientRect(client);
    for (long p = 0; p <= lastOfFirst; p += 7) {
        EXPECT_LT(view.GetCharPos(p).x, client.right) << p;
    }
    view.MoveWindow(0, 0, 590, 390, true);
    ui::CApplication::ProcessPendingEvents();
    const int wideRows = view.GetCharPos(lastOfFirst).y - view.GetCharPos(0).y;
    EXPECT_LT(wideRows, narrowRows);
    // The next line starts below the wrapped one.
    EXPECT_GT(view.GetCharPos(lastOfFirst + 2).y, view.GetCharPos(lastOfFirst).y);
}

TEST_F(HistoryViewTest, TypingGoesWhereTheCaretIsAndAppendsStillGoToTheEnd) {
    view.Append("first\n", kBlue);
    ui::CUserInput::Click(view, view.GetCharPos(2));
    ui::CUserInput::TypeText(view, "xy");
    long start = -1;
    long end = -1;
    view.GetSel(start, end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 4);
    view.Append("last\n", kRed);
    EXPECT_EQ(view.GetText(), "fixyrst\nlast\n");
    // Typed text takes the colour before it; the caret stayed where the user typed.
    EXPECT_EQ(view.GetRuns(), (std::vector<ui::CTextRun>{{"fixyrst\n", kBlue}, {"last\n", kRed}}));
    view.GetSel(start, end);
    EXPECT_EQ(start, 4);
    // Enter splits a line; Backspace joins it again.
    ui::CUserInput::PressKey(view, ui::CUserInput::Key::Enter);
    EXPECT_EQ(view.GetText(), "fixy\nrst\nlast\n");
    ui::CUserInput::PressKey(view, ui::CUserInput::Key::Backspace);
    ui::CUserInput::PressKey(view, ui::CUserInput::Key::Backspace);
    EXPECT_EQ(view.GetText(), "fixrst\nlast\n");
}

TEST_F(HistoryViewTest, ACaretAtTheEndStaysAtTheEnd) {
    view.Append("one\n", kBlack);
    long start = -1;
    long end = -1;
    view.GetSel(start, end);
    EXPECT_EQ(start, view.GetTextLength());
    view.Append("two\n", kBlack);
    view.GetSel(start, end);
    EXPECT_EQ(start, view.GetTextLength());
    EXPECT_EQ(end, view.GetTextLength());
}

TEST_F(HistoryViewTest, HangulComesInThroughTheInputMethod) {
    view.Append("a\n", kBlack);
    Widget(view)->setFocus();
    // A syllable being composed shows but is not text yet; the commit makes it text.
    QInputMethodEvent composing(QString::fromUtf8("ㅎ"), {});
    QApplication::sendEvent(Widget(view), &composing);
    EXPECT_EQ(view.GetText(), "a\n");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("한"));
    QApplication::sendEvent(Widget(view), &commit);
    EXPECT_EQ(view.GetText(), "a\n" + KO("한"));
    EXPECT_TRUE(Widget(view)->inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(HistoryViewTest, SelectionIsCopiedAndShownOnlyWithTheFocus) {
    view.HideSelection(true);
    view.Append(KO("복사할 글") + "\n", kRed);
    view.Append("more\n", kBlack);
    ui::CApplication::ProcessPendingEvents();
    Widget(view)->setFocus();
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("복사할 글\nmore\n"));
    // The highlight shows with the focus, and not without it.
    auto highlighted = [&] {
        QImage img = Widget(view)->viewport()->grab().toImage();
        const QColor h = Widget(view)->palette().color(QPalette::Active, QPalette::Highlight);
        int n = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                n += img.pixelColor(x, y) == h ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(highlighted(), 100);
    Widget(view)->clearFocus();
    EXPECT_EQ(highlighted(), 0);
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

TEST_F(HistoryViewTest, ContextMenuRequestsGoToTheParent) {
    CMenuParent room;
    ASSERT_TRUE(room.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 300, 200), &top, 1));
    ui::CHistoryView history;
    ASSERT_TRUE(history.Create(kHistoryStyle, CRect(0, 0, 200, 200), &room, -1));
    ui::CUserInput::RightClick(history, ui::CPoint{20, 20});
    ui::CUserInput::ContextMenuKey(history);
    ASSERT_EQ(room.requests.size(), 2u);
    ui::CPoint expected{20, 20};
    history.ClientToScreen(expected);
    EXPECT_EQ(room.requests[0], expected);
    EXPECT_EQ(room.requests[1], (ui::CPoint{-1, -1}));
}

TEST_F(HistoryViewTest, ClearEmptiesTheViewAndCountsAsAnEdit) {
    view.Append("something\n", RGB(0, 255, 0));
    const auto edits = view.GetEditCount();
    view.SetWindowText("");
    EXPECT_GT(view.GetEditCount(), edits);
    EXPECT_EQ(view.GetTextLength(), 0);
    EXPECT_TRUE(view.GetRuns().empty());
    EXPECT_TRUE(view.IsFollowingEnd());
    view.Append("again", RGB(0, 255, 0));
    EXPECT_EQ(view.GetRuns(), (std::vector<ui::CTextRun>{{"again", RGB(0, 255, 0)}}));
    EXPECT_EQ(view.GetWindowText(), "again");
}

}  // namespace
