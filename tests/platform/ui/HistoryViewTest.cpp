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
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/text/Cp949.h"
#include "platform/ui/DesktopServices.h"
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

// The desktop, as the view's links reach it: every address it was asked to open.
class RecordingDesktop : public ui::CDesktopServices {
public:
    RecordingDesktop() : m_previous(Install(this)) {}
    ~RecordingDesktop() override { Install(m_previous); }
    void OpenWebAddress(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;

private:
    ui::CDesktopServices* m_previous;
};

// An environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        ::setenv(name, value.c_str(), 1);
        ::tzset();
    }
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
        ::tzset();
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class HistoryLinksTest : public HistoryViewTest {
protected:
    // Inside the character at a position: between its edges, below its row's top.
    ui::CPoint On(long position) {
        const ui::CPoint left = view.GetCharPos(position);
        const ui::CPoint right = view.GetCharPos(position + 1);
        const int x = right.y == left.y && right.x > left.x ? (left.x + right.x) / 2 : left.x + 2;
        return {x, left.y + 5};
    }
    // What clicking each character of the first line opens, the address by the character.
    std::vector<std::string> ClickEveryCharacter(long length) {
        std::vector<std::string> opened;
        for (long i = 0; i < length; ++i) {
            desktop.opened.clear();
            ui::CUserInput::Click(view, On(i));
            opened.push_back(desktop.opened.empty() ? "" : desktop.opened.front());
            EXPECT_LE(desktop.opened.size(), 1u);
        }
        return opened;
    }
    Qt::CursorShape PointerAt(ui::CPoint p) {
        ui::CUserInput::Hover(view, p);
        return Widget(view)->viewport()->cursor().shape();
    }
    // Pixels of a colour in the view as it is drawn.
    int PixelsOf(const QColor& colour) {
        const QImage image = Widget(view)->viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += image.pixelColor(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }

    RecordingDesktop desktop;
};

// Which characters of a line open what: an address ends at a blank, at Hangul, before
// trailing punctuation and before a bracket that closes nothing of its own; only http and
// https with a host are ever opened.
TEST_F(HistoryLinksTest, AClickOnAWebAddressOpensItAndNothingElseOpens) {
    struct Case {
        const char* text;    // UTF-8
        const char* link;    // the address as written there; nullptr: none
        const char* opened;  // as the browser gets it
    };
    const Case cases[] = {
        {"see https://example.com/a?b=1#c now", "https://example.com/a?b=1#c",
         "https://example.com/a?b=1#c"},
        {"http://example.com.", "http://example.com", "http://example.com"},
        {"go: https://example.com/x?!;:,", "https://example.com/x", "https://example.com/x"},
        {"(http://example.com/wiki/A_(b))", "http://example.com/wiki/A_(b)",
         "http://example.com/wiki/A_(b)"},
        {"[https://example.com/]", "https://example.com/", "https://example.com/"},
        {"https://naver.com에서 봐", "https://naver.com", "https://naver.com"},
        {"https://ko.wikipedia.org/wiki/한글", "https://ko.wikipedia.org/wiki/",
         "https://ko.wikipedia.org/wiki/"},
        {"주제: 'http://x.org'로", "http://x.org", "http://x.org"},
        {"<http://example.com/>", "http://example.com/", "http://example.com/"},
        {"HTTPS://Example.COM/Path", "HTTPS://Example.COM/Path", "https://example.com/Path"},
        {"http://127.0.0.1:8080/a|b", "http://127.0.0.1:8080/a|b", "http://127.0.0.1:8080/a%7Cb"},
        // Nothing else is a link.
        {"javascript:alert(1)", nullptr, nullptr},
        {"file:///etc/passwd", nullptr, nullptr},
        {"ftp://example.com/", nullptr, nullptr},
        {"mailto:kim@example.com", nullptr, nullptr},
        {"http://", nullptr, nullptr},
        {"https:///etc/passwd", nullptr, nullptr},
        {"http://:80/", nullptr, nullptr},
        {"http://javascript:alert(1)", nullptr, nullptr},
        {"xhttp://example.com", nullptr, nullptr},
        {"https//example.com", nullptr, nullptr},
        {"www.example.com", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view.SetWindowText("");
        const std::string text = text::Utf8ToCp949(c.text);
        view.Append(text + "\n", kBlack);
        const QString line = QString::fromUtf8(c.text);
        std::vector<std::string> expected(static_cast<std::size_t>(line.size()));
        if (c.link != nullptr) {
            const qsizetype at = line.indexOf(QString::fromUtf8(c.link));
            ASSERT_GE(at, 0);
            for (qsizetype i = at; i < at + QString::fromUtf8(c.link).size(); ++i) {
                expected[std::size_t(i)] = c.opened;
            }
        }
        EXPECT_EQ(ClickEveryCharacter(line.size()), expected);
        // What the view reads back is the text as it came, one run, whatever is a link.
        EXPECT_EQ(view.GetRuns(), (std::vector<ui::CTextRun>{{text + "\n", kBlack}}));
    }
}

TEST_F(HistoryLinksTest, LinksAreUnderlinedInTheLinkColourInAnyLineAndSeveralInOne) {
    const QColor link(0, 102, 204);
    view.Append(KO("김철수") + "\t:  ", kRed);
    view.Append("http://a.example/ and https://b.example/x\n", kRed);
    view.Append(KO("대화방 주제가 'https://c.example'로 변경되었습니다."), kBlue);
    view.Append("\n", kBlack);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_GT(PixelsOf(link), 50);
    const long first = 3 + 4;  // after the nickname and its separator
    const long second = first + long(std::string("http://a.example/ and ").size());
    const long third = view.GetLine(0).text.size() - 3 + 1 + 12;  // Hangul is one each
    ui::CUserInput::Click(view, On(first));
    ui::CUserInput::Click(view, On(second + 3));
    ui::CUserInput::Click(view, On(second - 2));  // "and"
    ui::CUserInput::Click(view, On(third));
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"http://a.example/", "https://b.example/x",
                                                        "https://c.example"}));

    // Off: plain text in the colours that came, and nothing opens.
    view.ShowLinks(false);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(PixelsOf(link), 0);
    desktop.opened.clear();
    ui::CUserInput::Click(view, On(first));
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_EQ(PointerAt(On(first)), Qt::IBeamCursor);
}

// A press on a link that moves on selects, as anywhere else; only a click opens.
TEST_F(HistoryLinksTest, ADragThatStartsOnALinkSelectsText) {
    view.Append("look https://example.com/page here\n", kBlack);
    ui::CApplication::ProcessPendingEvents();
    const long start = 5 + 3;
    const long end = 5 + long(std::string("https://example.com/page here").size());
    ui::CUserInput::Drag(view, On(start), view.GetCharPos(end));
    EXPECT_TRUE(desktop.opened.empty());
    long from = -1;
    long to = -1;
    view.GetSel(from, to);
    EXPECT_EQ(from, start);
    EXPECT_EQ(to, end);
    // A drag from a link back onto itself selects that part and opens nothing either.
    ui::CUserInput::Drag(view, On(start + 12), On(start));
    view.GetSel(from, to);
    EXPECT_EQ(from, start);
    EXPECT_EQ(to, start + 12);
    EXPECT_TRUE(desktop.opened.empty());
    // A press on one link released on another opens neither.
    view.Append("http://one.example http://two.example\n", kBlack);
    const long line = view.GetLine(0).text.size();
    ui::CUserInput::Drag(view, On(line + 3), On(line + 22));
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(HistoryLinksTest, ThePointerIsAHandOverALinkOnly) {
    view.Append("go https://example.com now\n", kBlack);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(PointerAt(On(0)), Qt::IBeamCursor);
    EXPECT_EQ(PointerAt(On(3)), Qt::PointingHandCursor);
    EXPECT_EQ(PointerAt(On(3 + 18)), Qt::PointingHandCursor);
    EXPECT_EQ(PointerAt(On(3 + 19)), Qt::IBeamCursor);
    // Past the end of the row, on the same height.
    EXPECT_EQ(PointerAt({390, On(3).y}), Qt::IBeamCursor);
}

// The services the application opens with are the desktop's, and they too only ever get
// an http or https address with a host.
TEST_F(HistoryLinksTest, OnlyWebAddressesReachTheDesktop) {
    for (const char* refused :
         {"javascript:alert(1)", "file:///etc/passwd", "http://", "https:///x", "data:text/html,x",
          "HTTP", "", "http://exa mple.com"}) {
        EXPECT_FALSE(ui::CDesktopServices::OpenLink(refused)) << refused;
    }
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(ui::CDesktopServices::OpenLink("https://example.com/a b"));
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"https://example.com/a%20b"}));
}

// The local time a line came, as "2026-12-31 23:59:07", when the pointer rests on it.
TEST_F(HistoryLinksTest, RestingOnALineShowsWhenItCame) {
    const ScopedEnv seoul("TZ", "Asia/Seoul");
    view.Append("first\n", kBlack);
    view.Append("second\n", kBlue);
    ui::CApplication::ProcessPendingEvents();
    auto local = [&](int line) {
        const std::time_t seconds = static_cast<std::time_t>(view.GetLine(line).time / 1000);
        std::tm tm{};
        localtime_r(&seconds, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
        return std::string(text);
    };
    EXPECT_EQ(ui::CUserInput::Hover(view, On(2)), local(0));
    EXPECT_EQ(ui::CUserInput::Hover(view, On(6 + 3)), local(1));
    // Nothing below the last line.
    EXPECT_EQ(ui::CUserInput::Hover(view, {50, 190}), "");
}

// Times before the lines are drawn in a column of their own and are no part of the text.
TEST_F(HistoryLinksTest, TimesShowBeforeEveryLineAndTheTextStaysAsItCame) {
    view.Append(KO("김철수") + "\t:  hello\n", kRed);
    view.Append(std::string(120, 'w') + " " + std::string(80, 'x') + "\n", kBlack);
    ui::CApplication::ProcessPendingEvents();
    const std::string text = view.GetText();
    const std::vector<ui::CTextRun> runs = view.GetRuns();
    const ui::CPoint before = view.GetCharPos(0);
    const long second = 3 + 4 + 6;
    const long wrapped = second + 121;  // the first x, on the next row

    view.ShowTimes(true);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(view.GetText(), text);
    EXPECT_EQ(view.GetRuns(), runs);
    const int stamp = Widget(view)->fontMetrics().horizontalAdvance(QStringLiteral("[00:00] "));
    EXPECT_EQ(view.GetCharPos(0).x, before.x + stamp);
    EXPECT_EQ(view.GetCharPos(second).x, before.x + stamp);
    // Wrapped rows line up with the text, not with the time.
    EXPECT_EQ(view.GetCharPos(wrapped).x, view.GetCharPos(second).x);
    EXPECT_GT(view.GetCharPos(wrapped).y, view.GetCharPos(second).y);

    view.ShowTimes(false);
    EXPECT_EQ(view.GetCharPos(0).x, before.x);
}

// The time before a line reads [HH:MM], the local hour and minute it came, drawn as those
// characters in grey would be; the empty line after the last has none, as a line without
// them.
TEST_F(HistoryLinksTest, TheTimeBeforeALineReadsItsHourAndMinute) {
    const ScopedEnv seoul("TZ", "Asia/Seoul");
    view.ShowTimes(true);
    view.Append("hello\n", kBlack);
    view.Append(KO("안녕") + "\n", kBlue);
    ui::CApplication::ProcessPendingEvents();
    auto stampOf = [&](int line) {
        const std::time_t seconds = static_cast<std::time_t>(view.GetLine(line).time / 1000);
        std::tm tm{};
        localtime_r(&seconds, &tm);
        char stamp[16];
        std::strftime(stamp, sizeof stamp, "[%H:%M]", &tm);
        return std::string(stamp);
    };

    ui::CHistoryView plain;
    ASSERT_TRUE(
        plain.CreateEx(ui::WS_EX_CLIENTEDGE, kHistoryStyle, CRect(0, 0, 400, 200), &top, -1));
    for (int line = 0; line < 2; ++line) {
        plain.Append(stampOf(line) + " ", RGB(112, 112, 112));
        plain.Append("x\n", kBlack);
    }
    ui::CApplication::ProcessPendingEvents();
    const QImage shown = Widget(view)->viewport()->grab().toImage();
    const QImage expected = Widget(plain)->viewport()->grab().toImage();
    const QFontMetrics metrics = Widget(view)->fontMetrics();
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        const int y = view.GetCharPos(line == 0 ? 0 : line == 1 ? 6 : 9).y;
        ASSERT_EQ(plain.GetCharPos(line == 0 ? 0 : line == 1 ? 10 : 20).y, y);
        const QRect gutter(0, y, metrics.horizontalAdvance(QStringLiteral("[00:00]")),
                           metrics.height());
        EXPECT_EQ(shown.copy(gutter), expected.copy(gutter));
    }
}

// "links = off" and "times = on" in the user's settings hold for the views made after.
TEST_F(HistoryLinksTest, TheSettingsFileTurnsLinksOffAndTimesOn) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string folder = home.path().toStdString();
    const ScopedEnv config("XDG_CONFIG_HOME", folder);
    std::filesystem::create_directories(folder + "/confab");
    std::ofstream(folder + "/confab/confab.conf") << "links = off\ntimes = on\n";

    ui::CHistoryView made;
    ASSERT_TRUE(
        made.CreateEx(ui::WS_EX_CLIENTEDGE, kHistoryStyle, CRect(0, 0, 400, 200), &top, -1));
    made.Append("https://example.com\n", kBlack);
    ui::CApplication::ProcessPendingEvents();
    ui::CUserInput::Click(made, made.GetCharPos(3));
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_GT(made.GetCharPos(0).x, view.GetCharPos(0).x + 20);
}

}  // namespace
