#include "host/NickCompleter.h"

#include <gtest/gtest.h>

namespace {

using host::NickCompleter;
using Line = NickCompleter::Line;

QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// "|" marks the cursor.
Line At(const char* utf8) {
    QString s = Q(utf8);
    int cursor = int(s.indexOf(u'|'));
    s.remove(cursor, 1);
    return {s, cursor};
}
std::string Shown(const std::optional<Line>& line) {
    if (!line) {
        return "(nothing)";
    }
    QString s = line->text;
    s.insert(line->cursor, u'|');
    return s.toStdString();
}

const QStringList kMembers = {Q("김철수"), Q("김영희"), Q("Kim"),
                              Q("kimchi"), Q("이영희"), Q("[dev]bot")};

TEST(NickCompleter, OneTabCompletesTheWordBeforeTheCursor) {
    const struct {
        const char* line;
        const char* after;
    } cases[] = {
        {"김|", "김철수: |"},
        {"김영|", "김영희: |"},
        {"안녕 이|", "안녕 이영희 |"},
        {"ki|", "Kim: |"},  // Latin in any case, in the members' order
        {"KIMC|", "kimchi: |"},
        {"김처|", "김철수: |"},  // a syllable still being composed
        {"김ㅊ|", "김철수: |"},  // a letter an input method shows alone
        {"김ㅇ|", "김영희: |"},
        {"[d|", "[dev]bot: |"},
        {"김| 안녕", "김철수:| 안녕"},  // the blank after the word is kept, not doubled
        {"안녕 김| 반가워", "안녕 김철수| 반가워"},
        {"박|", "(nothing)"},     // no one begins so
        {"안녕 |", "(nothing)"},  // no word
        {"김철수님|", "(nothing)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        NickCompleter completer;
        EXPECT_EQ(Shown(completer.Complete(At(c.line), kMembers, true)), c.after);
    }
}

TEST(NickCompleter, TabAgainCyclesThroughTheMatchesAndShiftTabGoesBack) {
    NickCompleter completer;
    std::optional<Line> line = At("안녕 김|");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        line = completer.Complete(*line, kMembers, true);
        seen.push_back(Shown(line));
    }
    line = completer.Complete(*line, kMembers, false);
    seen.push_back(Shown(line));
    EXPECT_EQ(seen, (std::vector<std::string>{"안녕 김철수 |", "안녕 김영희 |", "안녕 김철수 |",
                                              "안녕 김영희 |"}));
    // Shift+Tab first: the last match.
    NickCompleter back;
    EXPECT_EQ(Shown(back.Complete(At("k|"), kMembers, false)), "kimchi: |");
}

TEST(NickCompleter, AnythingTypedBetweenTabsStartsAfresh) {
    NickCompleter completer;
    auto first = completer.Complete(At("김|"), kMembers, true);
    ASSERT_TRUE(first);
    // The user typed on: "김철수: 이" — the next Tab completes the new word.
    Line typed{first->text + Q("이"), first->cursor + 1};
    EXPECT_EQ(Shown(completer.Complete(typed, kMembers, true)), "김철수: 이영희 |");
    // The members changed under the round: a round starts on the line as it is.
    NickCompleter other;
    auto once = other.Complete(At("이|"), kMembers, true);
    EXPECT_EQ(Shown(other.Complete(*once, {Q("이영희")}, true)), "이영희: |");
}

}  // namespace
