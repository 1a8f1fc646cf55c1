#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UserInput.h"
#include "views/HistoryEdit.h"

namespace {

using ui::COLORREF;
using ui::CRect;
using ui::CTextRun;
using ui::RGB;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// The room window's style for its history: visible child, vertical scroll bar,
// automatic vertical scrolling, multi-line.
constexpr unsigned kRoomStyle =
    ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_VSCROLL | ui::ES_AUTOVSCROLL | ui::ES_MULTILINE;

class HistoryEditTest : public testing::Test {
protected:
    // The application is set up before any window, and the top window before its child.
    void SetUp() override {
        ui::EnsureApplication();
        ASSERT_TRUE(top.Create(ui::WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0));
        ASSERT_TRUE(history.Create(kRoomStyle, CRect(0, 0, 480, 120), &top, 1));
    }

    // Lines to scroll through.
    void Fill(int lines) {
        for (int i = 0; i < lines; ++i) {
            history.AppendText("line " + std::to_string(i) + "\n", kBlack);
        }
    }
    // Whether the newest line (the one before the empty last line) is wholly on screen.
    bool ShowsNewest() {
        CRect client;
        history.GetClientRect(client);
        const ui::CPoint at = history.GetCharPos(history.GetTextLength() - 1);
        return at.y >= 0 && at.y + 12 <= client.bottom;
    }

    ui::CWnd top;
    CHistoryEdit history;
};

TEST_F(HistoryEditTest, CreationAddsTheSunkenEdgeAndNoParentNotify) {
    EXPECT_TRUE(history.GetExStyle() & ui::WS_EX_CLIENTEDGE);
    EXPECT_TRUE(history.GetExStyle() & ui::WS_EX_NOPARENTNOTIFY);
    EXPECT_EQ(history.GetStyle() & kRoomStyle, kRoomStyle);
    EXPECT_EQ(history.GetTextLength(), 0);
}

TEST_F(HistoryEditTest, ColourFromNameKnowsOnlyTheSixLowerCaseNames) {
    struct Case {
        const char* name;
        COLORREF colour;
    };
    // The whole name has to match: shorter, longer, capitalised and space-ended forms give 0, as
    // an unknown name does. Since 0 is also black, the result alone cannot tell "black" from a
    // name that is not known.
    const Case cases[] = {
        {"blue", kBlue},
        {"green", kGreen},
        {"cyan", kCyan},
        {"red", kRed},
        {"magenta", kMagenta},
        {"yellow", kYellow},
        {"black", 0},
        {"", 0},
        {"Red", 0},
        {"BLUE", 0},
        {"re", 0},
        {"reds", 0},
        {"red ", 0},
        {"white", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHistoryEdit::ColourFromName(c.name), c.colour) << '"' << c.name << '"';
    }
}

// What a chat line shows for each message text: the runs read back from the view.
TEST_F(HistoryEditTest, ChatLinesShowTheirColourPrefixOrTheWholeText) {
    const std::string nick = KO("철수");
    struct Case {
        std::string text;
        COLORREF colour;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {KO("안녕하세요"), kBlack, KO("안녕하세요")},
        {"/red " + KO("안녕"), kRed, KO("안녕")},
        {"/blue hi there", kBlue, "hi there"},
        {"/green x", kGreen, "x"},
        {"/cyan x", kCyan, "x"},
        {"/magenta x", kMagenta, "x"},
        {"/yellow x", kYellow, "x"},
        // No space after the name: shown whole, in black.
        {"/blue", kBlack, "/blue"},
        // One trailing space: an empty blue message after the separator.
        {"/blue ", kBlue, ""},
        {"/Red hello", kBlack, "/Red hello"},
        {"/black hello", kBlack, "/black hello"},
        {"/purple hello", kBlack, "/purple hello"},
        {"/ hello", kBlack, "/ hello"},
        {"/", kBlack, "/"},
        // Only a leading slash counts.
        {"say /red hello", kBlack, "say /red hello"},
        {"red hello", kBlack, "red hello"},
        // Only the first space ends the name; the rest is the message.
        {"/red  two  spaces", kRed, " two  spaces"},
        {"", kBlack, ""},
    };
    // A view of its own for each case keeps the runs of one message from joining those of the one
    // before.
    for (const Case& c : cases) {
        CHistoryEdit view;
        ASSERT_TRUE(view.Create(kRoomStyle, CRect(0, 0, 480, 120), &top, 2));
        view.AddMessage(nick, c.text);
        // Nickname, separator, message and line break form one run, so the message colour covers
        // the nickname too. For "/red  two  spaces" the first space is used up and the second
        // stays, which leaves three spaces after the colon.
        const std::vector<CTextRun> expected = {{nick + "\t:  " + c.shown + "\n", c.colour}};
        EXPECT_EQ(view.GetRuns(), expected) << c.text;
    }
}

// An action line as IRC clients show one: a star, the nickname and the text, in the colour
// its prefix names.
TEST_F(HistoryEditTest, ActionLinesShowTheStarTheNicknameAndTheColourOfTheirPrefix) {
    const std::string nick = KO("김철수");
    struct Case {
        std::string text;
        COLORREF colour;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {KO("웃는다"), kBlack, "* " + nick + " " + KO("웃는다") + "\n"},
        {"/red " + KO("웃는다"), kRed, "* " + nick + " " + KO("웃는다") + "\n"},
        {"/yellow waves /blue", kYellow, "* " + nick + " waves /blue\n"},
        {"/Red waves", kBlack, "* " + nick + " /Red waves\n"},
        {"/red", kBlack, "* " + nick + " /red\n"},
        {"", kBlack, "* " + nick + " \n"},
    };
    for (const Case& c : cases) {
        CHistoryEdit view;
        ASSERT_TRUE(view.Create(kRoomStyle, CRect(0, 0, 480, 120), &top, 2));
        view.AddAction(nick, c.text);
        EXPECT_EQ(view.GetRuns(), (std::vector<CTextRun>{{c.shown, c.colour}})) << c.text;
    }
}

TEST_F(HistoryEditTest, WhispersAreRedWithTheArrowOfTheirDirection) {
    history.AddWhisper(KO("영희"), KO("비밀"), true);
    history.AddWhisper(KO("민수"), "psst", false);
    // Two whispers give one run because both are red, line breaks included. True marks a whisper
    // received, with the arrow pointing left, and false one sent.
    const std::vector<CTextRun> expected = {
        {KO("영희") + "\t<- " + KO("비밀") + "\n" + KO("민수") + "\t-> psst\n", kRed},
    };
    EXPECT_EQ(history.GetRuns(), expected);
}

// Each event line: its text in blue, then the line break in black.
TEST_F(HistoryEditTest, EventLinesFollowTheirFormatsAndArgumentOrder) {
    struct Case {
        std::function<void(CHistoryEdit&)> add;
        std::string text;
    };
    const std::vector<Case> cases = {
        {[](CHistoryEdit& h) { h.AddJoined("Kim"); }, KO("'Kim'님이 들어오셨습니다.")},
        {[](CHistoryEdit& h) { h.AddLeft(KO("영희")); }, KO("'영희'님이 나가셨습니다.")},
        // The new nickname comes first and is printed second.
        {[](CHistoryEdit& h) { h.AddNicknameChange("B", "A"); },
         KO("'A'님이 'B'(으)로 대화명을 변경했습니다.")},
        {[](CHistoryEdit& h) { h.AddTopicChange(KO("잡담")); },
         KO("대화방 주제가 '잡담'로 변경되었습니다.")},
        {[](CHistoryEdit& h) { h.AddKicked("Lee", ""); }, KO("'Lee'님은 추방당했습니다.")},
        // A reason of one space is a reason.
        {[](CHistoryEdit& h) { h.AddKicked("Lee", " "); },
         KO("'Lee'님은 ' '와 같은 사유로 추방당했습니다.")},
        {[](CHistoryEdit& h) { h.AddKicked("Lee", KO("욕설")); },
         KO("'Lee'님은 '욕설'와 같은 사유로 추방당했습니다.")},
        // Format markers inside an argument are shown as they are.
        {[](CHistoryEdit& h) { h.AddTopicChange("100%s %d"); },
         KO("대화방 주제가 '100%s %d'로 변경되었습니다.")},
        {[](CHistoryEdit& h) { h.AddReconnected(); },
         KO("서버와의 연결이 끊어졌다가 다시 들어왔습니다.")},
    };
    for (const Case& c : cases) {
        CHistoryEdit view;
        ASSERT_TRUE(view.Create(kRoomStyle, CRect(0, 0, 480, 120), &top, 2));
        c.add(view);
        const std::vector<CTextRun> expected = {{c.text, kBlue}, {"\n", kBlack}};
        EXPECT_EQ(view.GetRuns(), expected) << text::Cp949ToUtf8(c.text);
    }
}

// No raw control character from outside reaches the view: ESC, BEL, DEL and the other C0
// bytes in names, chat, topics and reasons are shown in caret form, a TAB as one space and
// a line break inside a text as ^J; the view's own tab stop and line ends stay.
TEST_F(HistoryEditTest, ControlCharactersFromOutsideAreShownInCaretForm) {
    const std::string esc = "\x1b[2J";
    struct Case {
        const char* what;
        std::function<void(CHistoryEdit&)> add;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"chat", [&](CHistoryEdit& h) { h.AddMessage("kim", esc + "a\tb\x07"); },
         "kim\t:  ^[[2Ja b^G\n"},
        {"chat with a colour", [](CHistoryEdit& h) { h.AddMessage("kim", "/red x\x7fy"); },
         "kim\t:  x^?y\n"},
        {"a nickname", [](CHistoryEdit& h) { h.AddMessage("k\x01m", "hi"); }, "k^Am\t:  hi\n"},
        {"an action", [](CHistoryEdit& h) { h.AddAction("kim", "waves\x07"); }, "* kim waves^G\n"},
        {"a whisper", [](CHistoryEdit& h) { h.AddWhisper("kim", "a\r\nb", false); },
         "kim\t-> a^M^Jb\n"},
        {"a topic", [](CHistoryEdit& h) { h.AddTopicChange("t\x1b"); },
         KO("대화방 주제가 't^['로 변경되었습니다.") + "\n"},
        {"a kick reason", [](CHistoryEdit& h) { h.AddKicked("lee", "\tgo"); },
         KO("'lee'님은 ' go'와 같은 사유로 추방당했습니다.") + "\n"},
        {"a new host", [](CHistoryEdit& h) { h.AddNewHost("l\x1b", 0x100); },
         KO("'l^['님이 새로운 방장이 되었습니다.") + "\n"},
        {"Hangul stays", [](CHistoryEdit& h) { h.AddMessage(KO("영희"), KO("안녕\x07")); },
         KO("영희\t:  안녕^G\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHistoryEdit view;
        ASSERT_TRUE(view.Create(kRoomStyle, CRect(0, 0, 480, 120), &top, 2));
        c.add(view);
        EXPECT_EQ(view.GetText(), c.text);
        EXPECT_EQ(view.GetLineCount(), 2) << "one line and the empty one after it";
    }
}

TEST_F(HistoryEditTest, NewHostLineCarriesItsOwnBreakInBlue) {
    // What counts is the bit 0x100: it is set in 0x100 and 0x300 but not in 0x200, so the third
    // call adds no text.
    history.AddNewHost("Kim", 0x100);
    history.AddNewHost("Lee", 0x300);
    history.AddNewHost("Park", 0x200);  // gave the rights away: nothing shows
    // Unlike the other event lines, the break belongs to the blue text. Both lines therefore join
    // into one run with no black between them.
    const std::vector<CTextRun> expected = {
        {KO("'Kim'님이 새로운 방장이 되었습니다.\n") + KO("'Lee'님이 새로운 방장이 되었습니다.\n"),
         kBlue},
    };
    EXPECT_EQ(history.GetRuns(), expected);
}

// Every line operation, by name: what a room writes into its history.
struct LineOp {
    const char* name;
    std::function<void(CHistoryEdit&)> add;
};

std::vector<LineOp> EveryLineOp() {
    return {
        {"message", [](CHistoryEdit& h) { h.AddMessage("a", "b"); }},
        {"message that wraps",
         [](CHistoryEdit& h) { h.AddMessage("a", "/red " + std::string(300, 'w')); }},
        {"whisper", [](CHistoryEdit& h) { h.AddWhisper("a", "b", true); }},
        {"joined", [](CHistoryEdit& h) { h.AddJoined("a"); }},
        {"left", [](CHistoryEdit& h) { h.AddLeft("a"); }},
        {"nickname", [](CHistoryEdit& h) { h.AddNicknameChange("a", "b"); }},
        {"topic", [](CHistoryEdit& h) { h.AddTopicChange("t"); }},
        {"kicked", [](CHistoryEdit& h) { h.AddKicked("a", "r"); }},
        {"new host", [](CHistoryEdit& h) { h.AddNewHost("a", 0x100); }},
        {"new host, bit clear", [](CHistoryEdit& h) { h.AddNewHost("a", 0); }},
        {"help", [](CHistoryEdit& h) { h.ShowHelp(); }},
        {"message after the help", [](CHistoryEdit& h) { h.AddMessage("a", "b"); }},
    };
}

// Scrolls as a reader does, a wheel notch at a time, until the first line shown is at or
// past line, upwards or downwards; returns the first line shown then.
int ScrollAsAReader(CHistoryEdit& h, int line) {
    for (int i = 0; i < 10000 && h.GetFirstVisibleLine() > line; ++i) {
        ui::CUserInput::Wheel(h, ui::CPoint{40, 40}, 1);
    }
    for (int i = 0; i < 10000 && h.GetFirstVisibleLine() < line && !h.IsFollowingEnd(); ++i) {
        ui::CUserInput::Wheel(h, ui::CPoint{40, 40}, -1);
    }
    ui::CApplication::ProcessPendingEvents();
    return h.GetFirstVisibleLine();
}

// What the user sees of the end: the last line of text lies wholly inside the view.
bool LastLineShows(const CHistoryEdit& h) {
    CRect client;
    h.GetClientRect(client);
    const long end = h.GetTextLength();
    const int top = h.GetCharPos(end - 1).y;  // the break that ends the last line
    const int bottom = h.GetCharPos(end).y;   // where a next line would start
    return top >= client.top && bottom <= client.bottom;
}

// A view that shows its last line shows the last line after every line operation,
// however many lines it adds: the help block, a line that wraps.
TEST_F(HistoryEditTest, AViewAtItsEndShowsTheNewestLine) {
    for (int round = 0; round < 3; ++round) {
        for (const LineOp& op : EveryLineOp()) {
            SCOPED_TRACE(std::string(op.name) + ", round " + std::to_string(round));
            op.add(history);
            EXPECT_TRUE(LastLineShows(history));
        }
    }
}

// A reader scrolled up, to the first line or further down, stays where they are while
// lines arrive; scrolled back to the end, they see the newest lines again.
TEST_F(HistoryEditTest, AReaderScrolledUpStaysWhereTheyAre) {
    Fill(60);
    for (int line : {0, 20}) {
        const int scrolled = ScrollAsAReader(history, line);
        ASSERT_LE(scrolled, line + 3);
        for (const LineOp& op : EveryLineOp()) {
            SCOPED_TRACE(std::string(op.name) + " at line " + std::to_string(scrolled));
            const std::string before = history.GetText();
            op.add(history);
            EXPECT_EQ(history.GetFirstVisibleLine(), scrolled);
            EXPECT_FALSE(LastLineShows(history));
            if (std::string(op.name) == "new host, bit clear") {
                EXPECT_EQ(history.GetText(), before);
            } else {
                EXPECT_NE(history.GetText(), before);
            }
        }
    }
    ScrollAsAReader(history, 1000000);
    for (const LineOp& op : EveryLineOp()) {
        SCOPED_TRACE(std::string(op.name) + " after scrolling to the end");
        op.add(history);
        EXPECT_TRUE(LastLineShows(history));
    }
}

// A room that is not shown goes on following its end (or staying where its reader
// left it), and shows it when its tab is selected again.
TEST_F(HistoryEditTest, AHiddenViewFollowsItsEndToo) {
    for (bool atEnd : {true, false}) {
        SCOPED_TRACE(atEnd ? "at the end" : "scrolled up");
        CHistoryEdit view;
        ASSERT_TRUE(view.Create(kRoomStyle, CRect(0, 0, 480, 120), &top, 2));
        for (int i = 0; i < 30; ++i) {
            view.AddJoined("a");
        }
        if (!atEnd) {
            ScrollAsAReader(view, view.GetFirstVisibleLine() - 10);
        }
        const int first = view.GetFirstVisibleLine();
        view.ShowWindow(ui::SW_HIDE);
        for (const LineOp& op : EveryLineOp()) {
            op.add(view);
        }
        view.ShowWindow(ui::SW_SHOW);
        ui::CApplication::ProcessPendingEvents();
        EXPECT_EQ(LastLineShows(view), atEnd);
        if (!atEnd) {
            EXPECT_EQ(view.GetFirstVisibleLine(), first);
        }
    }
}

// Every line operation, the help's many lines and a line long enough to wrap among them:
// a view at its end shows the newest line after it; a view the user scrolled up stays.
TEST_F(HistoryEditTest, TheNewestLineStaysInViewAndAReaderScrolledUpStays) {
    const std::vector<std::function<void(CHistoryEdit&)>> operations = {
        [](CHistoryEdit& h) { h.AddMessage("a", "b"); },
        [](CHistoryEdit& h) { h.AddMessage("a", std::string(400, 'x') + " " + "y z"); },
        [](CHistoryEdit& h) { h.AddWhisper("a", "b", true); },
        [](CHistoryEdit& h) { h.AddJoined("a"); },
        [](CHistoryEdit& h) { h.AddLeft("a"); },
        [](CHistoryEdit& h) { h.AddNicknameChange("a", "b"); },
        [](CHistoryEdit& h) { h.AddTopicChange("t"); },
        [](CHistoryEdit& h) { h.AddKicked("a", ""); },
        [](CHistoryEdit& h) { h.AddNewHost("a", 0x100); },
        [](CHistoryEdit& h) { h.ShowHelp(); },
    };
    Fill(60);
    for (std::size_t i = 0; i < operations.size(); ++i) {
        operations[i](history);
        EXPECT_TRUE(ShowsNewest()) << i;
    }
    // Scrolled up by the user with the wheel: nothing moves.
    const int atEnd = history.GetFirstVisibleLine();
    ui::CUserInput::Wheel(history, ui::CPoint{40, 40}, 5);
    const int first = history.GetFirstVisibleLine();
    ASSERT_LT(first, atEnd);
    for (const auto& operation : operations) {
        operation(history);
    }
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(history.GetFirstVisibleLine(), first);
    EXPECT_FALSE(ShowsNewest());
}

TEST_F(HistoryEditTest, NewHostWithTheHostBitClearAddsNothing) {
    Fill(3);
    const std::string before = history.GetText();
    history.AddNewHost("Kim", 0);
    EXPECT_EQ(history.GetText(), before);
}

TEST_F(HistoryEditTest, HelpIsFifteenColouredPieces) {
    Fill(60);
    const std::string before = history.GetText();
    history.ShowHelp();
    const std::vector<CTextRun> expected = {
        {before + KO("\n글자 색상 선택하기\n"), kBlack},
        {KO("/blue 내용\n"), kBlue},
        {KO("/green 내용\n"), kGreen},
        {KO("/cyan 내용\n"), kCyan},
        {KO("/red 내용\n"), kRed},
        {KO("/magenta 내용\n"), kMagenta},
        {KO("/yellow 내용\n"), kYellow},
        {KO("\n기본 글자 색상 설정하기\n") + "/color black\n", kBlack},
        {"/color blue\n", kBlue},
        {"/color green\n", kGreen},
        {"/color cyan\n", kCyan},
        {"/color red\n", kRed},
        {"/color magenta\n", kMagenta},
        {"/color yellow\n\n", kYellow},
    };
    EXPECT_EQ(history.GetRuns(), expected);
}

TEST_F(HistoryEditTest, TabStopLinesUpTheSeparatorAt1300Twips) {
    ASSERT_EQ(ui::GetScreenDeviceCaps(ui::LOGPIXELSX), 96);
    history.AddMessage("a", "hello");
    history.AddWhisper(KO("영희"), "x", false);
    EXPECT_EQ(history.GetTabStops(), (std::vector<int>{1300}));
    // 1300 twips at 96 pixels per inch: 86.67 pixels from the line's start.
    const int lineStart = history.GetCharPos(0).x;
    EXPECT_NEAR(history.GetCharPos(2).x - lineStart, 86.67, 1.0);  // the ':' after "a\t"
    const long second = static_cast<long>(text::CharCount("a\t:  hello\n"));
    EXPECT_NEAR(history.GetCharPos(second + 3).x - history.GetCharPos(second).x, 86.67, 1.0);
}

TEST_F(HistoryEditTest, SelectionStaysHiddenAndTheCaretEndsTheText) {
    history.AddMessage(KO("철수"), KO("안녕"));
    // Starting from -1 makes the test fail if GetSel leaves either value untouched.
    long start = -1;
    long end = -1;
    history.GetSel(start, end);
    EXPECT_EQ(start, history.GetTextLength());
    EXPECT_EQ(end, history.GetTextLength());
}

TEST_F(HistoryEditTest, TextTypedByTheUserStaysAndNewLinesGoToTheVeryEnd) {
    history.AddJoined("Kim");
    ui::CUserInput::TypeText(history, "typed");
    // Taking the whole text after typing avoids a guess at where the typed characters went; the
    // new line must follow all of it.
    const std::string withTyped = history.GetText();
    ASSERT_NE(withTyped.find("typed"), std::string::npos);
    history.AddLeft("Kim");
    const std::string left = KO("'Kim'님이 나가셨습니다.");
    EXPECT_EQ(history.GetText(), withTyped + left + "\n");
    const std::vector<CTextRun> runs = history.GetRuns();
    // Without two runs, size() - 2 would wrap around as an unsigned number and index outside the
    // vector.
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[runs.size() - 2], (CTextRun{left, kBlue}));
    EXPECT_EQ(runs.back(), (CTextRun{"\n", kBlack}));
}

}  // namespace
