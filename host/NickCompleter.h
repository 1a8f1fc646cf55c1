// Tab completion of nicknames in the message line, as irssi and HexChat do it: Tab completes
// the word before the cursor to the first nickname it begins (Latin letters in any case; a
// Hangul syllable still being typed, "김처" or "김ㅊ", begins "김철수"), with ": " after it at
// the start of the line and " " elsewhere; Tab again puts the next match in its place, round
// and round, Shift+Tab the one before. Anything else typed starts afresh.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace host {

class NickCompleter {
public:
    struct Line {
        QString text;
        int cursor = 0;
        friend bool operator==(const Line&, const Line&) = default;
    };

    // The line after one Tab (forward) or Shift+Tab among the nicknames, in their order;
    // nothing when there is no word before the cursor or no nickname it begins.
    std::optional<Line> Complete(const Line& line, const QStringList& nicknames, bool forward);

    // Whether typed begins the nickname.
    static bool Begins(const QString& typed, const QString& nickname);

private:
    // The round under way: the line as it was typed, where the word starts, the matches
    // and the one shown, and the line as the last Tab left it.
    Line m_typed;
    int m_wordStart = 0;
    QStringList m_matches;
    int m_shown = -1;
    std::optional<Line> m_left;
};

}  // namespace host
