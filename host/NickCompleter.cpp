#include "host/NickCompleter.h"

#include <algorithm>

namespace host {

namespace {

// Hangul syllables and the compatibility letters an input method shows both become their
// letters (NFKD), so that a syllable still being composed begins the finished one.
QString Letters(const QString& s) {
    return s.normalized(QString::NormalizationForm_KD).toCaseFolded();
}

}  // namespace

bool NickCompleter::Begins(const QString& typed, const QString& nickname) {
    return !typed.isEmpty() && Letters(nickname).startsWith(Letters(typed));
}

std::optional<NickCompleter::Line> NickCompleter::Complete(const Line& line,
                                                           const QStringList& nicknames,
                                                           bool forward) {
    if (!m_left || !(line == *m_left)) {
        // A new round: the word before the cursor.
        const int cursor = std::clamp(line.cursor, 0, int(line.text.size()));
        int start = cursor;
        while (start > 0 && !line.text[start - 1].isSpace()) {
            --start;
        }
        const QString word = line.text.mid(start, cursor - start);
        m_matches.clear();
        for (const QString& nick : nicknames) {
            if (Begins(word, nick) && !m_matches.contains(nick)) {
                m_matches.push_back(nick);
            }
        }
        m_left.reset();
        if (m_matches.isEmpty()) {
            return std::nullopt;
        }
        m_typed = {line.text, cursor};
        m_wordStart = start;
        m_shown = forward ? -1 : 0;
    }
    const int n = int(m_matches.size());
    m_shown = ((forward ? m_shown + 1 : m_shown - 1) % n + n) % n;
    const QString after = m_typed.text.mid(m_typed.cursor);
    QString suffix = m_wordStart == 0 ? QStringLiteral(":") : QString();
    if (!after.startsWith(u' ')) {
        suffix += u' ';
    }
    const QString inserted = m_matches[m_shown] + suffix;
    Line out{m_typed.text.left(m_wordStart) + inserted + after, int(m_wordStart + inserted.size())};
    m_left = out;
    return out;
}

}  // namespace host
