// A room history as the host reads it for a script, in UTF-8, kept up to date by reading
// only what came since the last look: every complete line is converted once, the open
// last line each time. A search for a text goes on from where the last one for the same
// text stopped. When the view changed other than at its end (the user typed, the room
// was left), everything is read again.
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

private:
    std::vector<HistoryLine> m_lines;
    std::size_t m_complete = 0;  // lines that ended in a break, converted for good
    bool m_open = false;         // m_lines ends with the open last line
    std::uint64_t m_edits = 0;
    bool m_read = false;
    std::string m_searched;          // the text the last search looked for
    std::size_t m_searchedUpTo = 0;  // complete lines it went through without finding it
};

}  // namespace host
