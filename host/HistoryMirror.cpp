#include "host/HistoryMirror.h"

#include <algorithm>

#include "platform/text/Cp949.h"
#include "platform/ui/HistoryView.h"

namespace host {

namespace {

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
    if (!m_read || view.GetEditCount() != m_edits) {
        m_read = true;
        m_edits = view.GetEditCount();
        m_lines.clear();
        m_complete = 0;
        m_open = false;
        m_searched.clear();
        m_searchedUpTo = 0;
    }
    if (m_open) {
        m_lines.pop_back();
        m_open = false;
    }
    const int count = view.GetLineCount();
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
    Update(view);
    if (text.empty()) {
        return true;
    }
    if (text != m_searched) {
        m_searched = text;
        m_searchedUpTo = 0;
    }
    // A match starting in one line reaches over as many breaks as the text holds.
    const std::size_t breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::size_t from = m_searchedUpTo > breaks ? m_searchedUpTo - breaks : 0;
    for (std::size_t i = from; i < m_lines.size(); ++i) {
        std::string window;
        for (std::size_t j = i; j < m_lines.size() && j <= i + breaks; ++j) {
            window += m_lines[j].text;
            if (j < m_complete) {
                window += '\n';
            }
        }
        if (window.find(text) != std::string::npos) {
            return true;
        }
    }
    m_searchedUpTo = m_complete;
    return false;
}

}  // namespace host
