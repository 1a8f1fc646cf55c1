/*
 * Converts a history view from CP949 to UTF-8 and searches it, doing only the work that new lines
 * require. Update keeps converted lines and Holds keeps a search position; each remembers its own
 * edit count and starts over when the view's count differs, so neither disturbs the other. Tail
 * uses no state at all.
 */
#include "host/HistoryMirror.h"

#include <algorithm>

#include "platform/text/Cp949.h"
#include "platform/ui/HistoryView.h"

namespace host {

namespace {

// Drops one trailing break per run and leaves out runs that are then empty: "Hi " and "Ann\n" give
// the text "Hi Ann" and two runs.
HistoryLine Convert(const ui::CHistoryLine& line) {
    HistoryLine out;
    for (const ui::CTextRun& run : line.runs) {
        std::string piece = text::Cp949ToUtf8(run.text);
        if (!piece.empty() && piece.back() == '\n') {
            piece.pop_back();
        }
        if (!piece.empty()) {
            out.text += piece;
            out.runs.push_back({std::move(piece), run.colour});
        }
    }
    return out;
}

}  // namespace

const std::vector<HistoryLine>& HistoryMirror::Update(const ui::CHistoryView& view) {
    // m_read is needed for the first call, when the view's edit count may equal the initial 0.
    if (!m_read || view.GetEditCount() != m_edits) {
        m_read = true;
        m_edits = view.GetEditCount();
        m_lines.clear();
        m_complete = 0;
        m_open = false;
    }
    // The open line may have grown since, so it is dropped and converted again. This keeps m_lines
    // at m_complete entries, plus one while m_open is set.
    if (m_open) {
        m_lines.pop_back();
        m_open = false;
    }
    const int count = view.GetLineCount();
    // m_complete doubles as the index of the next line to read: after five complete lines, reading
    // resumes at index 5.
    for (int i = static_cast<int>(m_complete); i < count; ++i) {
        const ui::CHistoryLine line = view.GetLine(i);
        const bool complete = !line.text.empty() && line.text.back() == '\n';
        if (!complete && line.text.empty()) {
            break;
        }
        m_lines.push_back(Convert(line));
        if (complete) {
            ++m_complete;
        } else {
            m_open = true;
        }
    }
    return m_lines;
}

bool HistoryMirror::Holds(const ui::CHistoryView& view, const std::string& text) {
    if (text.empty()) {
        return true;
    }
    if (text != m_searched || view.GetEditCount() != m_searchEdits) {
        m_searched = text;
        m_searchEdits = view.GetEditCount();
        m_searchFrom = 0;
    }
    // A match starting in one line reaches over as many breaks as the text holds.
    const int breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const int count = view.GetLineCount();
    const int from = std::max(0, m_searchFrom - breaks);
    std::vector<std::string> texts;  // lines from `from` on, with their breaks
    for (int i = from; i < count; ++i) {
        texts.push_back(text::Cp949ToUtf8(view.GetLine(i).text));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string window;
        // Joins the start line and as many following lines as the text has breaks, fewer at the
        // end.
        for (std::size_t j = i; j < texts.size() && j <= i + std::size_t(breaks); ++j) {
            window += texts[j];
        }
        if (window.find(text) != std::string::npos) {
            // The search position stays put on a match, so asking again for the same text finds it
            // again.
            return true;
        }
    }
    // The open last line may still grow into a match.
    m_searchFrom = std::max(0, count - 1);
    return false;
}

std::vector<HistoryLine> HistoryMirror::Tail(const ui::CHistoryView& view, std::size_t count,
                                             std::size_t* total) {
    int end = view.GetLineCount();
    // The empty line after a final break is not counted, in keeping with Update.
    if (end > 0 && view.GetLine(end - 1).text.empty()) {
        --end;
    }
    *total = static_cast<std::size_t>(end);
    std::vector<HistoryLine> lines;
    // Of 25 lines with a count of 20, reading starts at 5; of 3 lines, at 0.
    for (int i = std::max(0, end - static_cast<int>(count)); i < end; ++i) {
        lines.push_back(Convert(view.GetLine(i)));
    }
    return lines;
}

}  // namespace host
