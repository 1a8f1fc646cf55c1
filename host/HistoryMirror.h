// A room history as the host reads it for a script, in UTF-8, reading only what came since
// the last look. For a dump, every complete line is converted once and kept, the open last
// line each time. A wait's search keeps no copy: it goes on from where the last search for
// the same text stopped. When the view changed other than at its end (the user typed, the
// room was left), everything is read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace ui {
class CHistoryView;
}

namespace host {

struct HistoryRun {
    std::string text;  // UTF-8
    ui::COLORREF colour = 0;
};
struct HistoryLine {
    std::string text;  // UTF-8, without the line break
    std::vector<HistoryRun> runs;
};

class HistoryMirror {
public:
    // The lines, runs split at line breaks; an empty last line (after the final break)
    // is left out.
    const std::vector<HistoryLine>& Update(const ui::CHistoryView& view);
    // Whether the whole text (lines joined by "\n") holds text (UTF-8).
    bool Holds(const ui::CHistoryView& view, const std::string& text);
    // The last count lines, as Update gives them, and how many there are in all; nothing
    // is kept.
    static std::vector<HistoryLine> Tail(const ui::CHistoryView& view, std::size_t count,
                                         std::size_t* total);

private:
    std::vector<HistoryLine> m_lines;
    std::size_t m_complete = 0;  // lines that ended in a break, converted for good
    bool m_open = false;         // m_lines ends with the open last line
    std::uint64_t m_edits = 0;
    bool m_read = false;

    std::string m_searched;  // the text the last search looked for
    std::uint64_t m_searchEdits = 0;
    int m_searchFrom = 0;  // the first line it may still find the text in
};

}  // namespace host
