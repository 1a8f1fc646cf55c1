// The line store under the history view: lines cut at their breaks, a colour run per
// change of colour, and the user's edits in the middle of what is already there.
#include "platform/ui/detail/HistoryLines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using ui::COLORREF;
using ui::RGB;
using ui::detail::HistoryLines;
using ui::detail::HistoryPos;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Each line as its text and its runs (start, colour).
struct Line {
    std::u16string text;
    std::vector<std::pair<unsigned, COLORREF>> runs;
    friend bool operator==(const Line&, const Line&) = default;
};

std::vector<Line> Dump(const HistoryLines& h) {
    std::vector<Line> out;
    for (int i = 0; i < h.Count(); ++i) {
        Line l{std::u16string(h.Text(i)), {}};
        for (int r = 0; r < h.RunCount(i); ++r) {
            l.runs.emplace_back(h.Run(i, r).start, h.Run(i, r).Colour());
        }
        out.push_back(std::move(l));
    }
    return out;
}

TEST(HistoryLinesTest, AppendsCutLinesAtBreaksAndRunAColourPerChange) {
    HistoryLines h;
    EXPECT_EQ(h.Count(), 1);
    h.Append(u"김철수", kRed, 100);
    h.Append(u"\t:  안녕\n", kRed, 200);
    h.Append(u"'영희'님", kBlue, 300);
    h.Append(u"\n", kBlack, 400);
    h.Append(u"a\n\nb", kBlack, 500);
    const std::vector<Line> expected = {
        {u"김철수\t:  안녕\n", {{0, kRed}}},
        {u"'영희'님\n", {{0, kBlue}, {5, kBlack}}},
        {u"a\n", {{0, kBlack}}},
        {u"\n", {{0, kBlack}}},
        {u"b", {{0, kBlack}}},
    };
    EXPECT_EQ(Dump(h), expected);
    // A line's time is that of its first piece.
    EXPECT_EQ(h.Time(0), 100);
    EXPECT_EQ(h.Time(1), 300);
    EXPECT_EQ(h.Time(4), 500);
    EXPECT_EQ(h.Length(), 10u + 6 + 2 + 1 + 1);
    EXPECT_EQ(h.End(), (HistoryPos{4, 1}));
    // A break at the end leaves an empty open line.
    h.Append(u"\n", kBlack, 600);
    EXPECT_EQ(h.Count(), 6);
    EXPECT_EQ(h.Text(5), u"");
}

TEST(HistoryLinesTest, TypingInTheMiddleTakesTheColourBeforeAndSplitsAtBreaks) {
    HistoryLines h;
    h.Append(u"abc", kRed, 1);
    h.Append(u"def\n", kBlue, 1);
    h.Append(u"tail", kBlack, 1);
    // Inside the blue part: blue; at the start of a line: the first character's colour.
    HistoryPos end = h.Insert({0, 4}, u"XY", 9);
    EXPECT_EQ(end, (HistoryPos{0, 6}));
    h.Insert({0, 0}, u"_", 9);
    EXPECT_EQ(Dump(h)[0], (Line{u"_abcdXYef\n", {{0, kRed}, {4, kBlue}}}));
    // A break typed splits the line; both halves keep their colours, the new one is now.
    end = h.Insert({0, 3}, u"1\n2", 9);
    EXPECT_EQ(end, (HistoryPos{1, 1}));
    const std::vector<Line> expected = {
        {u"_ab1\n", {{0, kRed}}},
        {u"2cdXYef\n", {{0, kRed}, {2, kBlue}}},
        {u"tail", {{0, kBlack}}},
    };
    EXPECT_EQ(Dump(h), expected);
    EXPECT_EQ(h.Time(0), 1);
    EXPECT_EQ(h.Time(1), 9);
    // A break typed at the end of the open last line opens a new empty one.
    h.Insert(h.End(), u"\n", 9);
    EXPECT_EQ(h.Count(), 4);
    EXPECT_EQ(h.Text(3), u"");
}

TEST(HistoryLinesTest, RemovingAcrossLinesJoinsThem) {
    HistoryLines h;
    h.Append(u"one\n", kRed, 1);
    h.Append(u"two\n", kBlue, 1);
    h.Append(u"three", kBlack, 1);
    h.Remove({0, 2}, {2, 1});
    EXPECT_EQ(Dump(h), (std::vector<Line>{{u"onhree", {{0, kRed}, {2, kBlack}}}}));
    EXPECT_EQ(h.Length(), 6u);
    // Backwards is the same; a line break removed joins two lines.
    h.Append(u"\nnext", kBlue, 1);
    h.Remove({1, 0}, {0, 6});
    EXPECT_EQ(Dump(h), (std::vector<Line>{{u"onhreenext", {{0, kRed}, {2, kBlack}, {6, kBlue}}}}));
    EXPECT_EQ(h.TextBetween({0, 1}, {0, 4}), u"nhr");
}

TEST(HistoryLinesTest, AppendsAfterAnEditKeepEveryLineWhole) {
    HistoryLines h;
    h.Append(u"first\n", kBlack, 1);
    h.Append(u"sec", kBlack, 1);
    // The older line is written anew behind the open one; the open line moves when it grows.
    h.Insert({0, 5}, u"!", 2);
    h.Append(u"ond\n", kBlack, 3);
    // More than a chunk in one piece.
    const std::u16string big(70000, u'x');
    h.Append(big, kRed, 4);
    h.Append(u"y", kRed, 4);
    ASSERT_EQ(h.Count(), 3);
    EXPECT_EQ(h.Text(0), u"first!\n");
    EXPECT_EQ(h.Text(1), u"second\n");
    EXPECT_EQ(h.Text(2), big + u"y");
    EXPECT_EQ(h.Length(), 7u + 7 + 70001);
}

TEST(HistoryLinesTest, OffsetsCountUnitsAcrossLinesAndEditsAreCounted) {
    HistoryLines h;
    h.Append(u"ab\ncd\n", kBlack, 1);
    const std::pair<std::size_t, HistoryPos> cases[] = {
        {0, {0, 0}}, {2, {0, 2}}, {3, {1, 0}}, {5, {1, 2}}, {6, {2, 0}}, {99, {2, 0}},
    };
    for (const auto& [offset, pos] : cases) {
        EXPECT_EQ(h.FromOffset(offset), pos) << offset;
    }
    EXPECT_EQ(h.ToOffset({1, 1}), 4u);
    // A column past a line's break is that line's end, before the break.
    EXPECT_EQ(h.Clamp({0, 9}), (HistoryPos{0, 2}));

    const auto appended = h.Edits();
    h.Append(u"more", kBlack, 1);
    EXPECT_EQ(h.Edits(), appended);
    h.Insert({0, 0}, u"x", 1);
    EXPECT_GT(h.Edits(), appended);
    const auto typed = h.Edits();
    h.Clear();
    EXPECT_GT(h.Edits(), typed);
    EXPECT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Length(), 0u);
}

}  // namespace
