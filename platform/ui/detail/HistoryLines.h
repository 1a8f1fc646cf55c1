// The lines of a history view, kept small: the text in UTF-16 in large chunks that never
// move, each line a record of where its text and its runs are and when it came. A piece
// appended to the last line, or a new line, costs the piece itself and nothing else.
// An edit of an older line (the user typing into the view) writes that line anew at the
// end of the chunks; the old copy is garbage until Clear. Internal; no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Types.h"

namespace ui::detail {

// What a run is besides its colour. Plain text only for now; the byte leaves room for
// runs that are links.
enum class RunKind : std::uint8_t { Text = 0 };

// A stretch of one line in one colour, from start (UTF-16 units into the line) to the
// next run's start or the line's end.
struct HistoryRun {
    std::uint32_t start = 0;
    std::uint32_t colour : 24 = 0;
    std::uint32_t kind : 8 = 0;

    COLORREF Colour() const { return colour; }
};

// A place in the text: a line and a UTF-16 unit within it (its line break included).
struct HistoryPos {
    int line = 0;
    int column = 0;
    friend auto operator<=>(const HistoryPos&, const HistoryPos&) = default;
};

class HistoryLines {
public:
    HistoryLines();
    ~HistoryLines();
    HistoryLines(const HistoryLines&) = delete;
    HistoryLines& operator=(const HistoryLines&) = delete;

    // There is always a last line, open for more text; it is empty after a line break.
    int Count() const { return static_cast<int>(m_lines.size()); }
    // A line's text, with its line break unless it is the last line.
    std::u16string_view Text(int line) const;
    // Without the line break.
    std::u16string_view Shown(int line) const;
    int RunCount(int line) const { return static_cast<int>(m_lines[std::size_t(line)].runCount); }
    const HistoryRun& Run(int line, int index) const;
    // When the line's first piece came, in milliseconds since the epoch.
    std::int64_t Time(int line) const { return m_lines[std::size_t(line)].time; }
    // Every unit of every line, line breaks included.
    std::size_t Length() const { return m_length; }
    HistoryPos End() const;

    // The text at the very end, in that colour; each "\n" ends a line. Lines started by
    // it take now as their time.
    void Append(std::u16string_view text, COLORREF colour, std::int64_t now);

    // The user's edits. Inserted text takes the colour of the character before it (of
    // the line's first when there is none). Positions are clamped into the text.
    HistoryPos Insert(HistoryPos at, std::u16string_view text, std::int64_t now);
    void Remove(HistoryPos from, HistoryPos to);
    std::u16string TextBetween(HistoryPos from, HistoryPos to) const;
    void Clear();
    // Counts the changes that are not appends at the end: an edit or a clear.
    std::uint64_t Edits() const { return m_edits; }

    HistoryPos Clamp(HistoryPos p) const;
    // The position of a unit counted from the start of the text, and back.
    HistoryPos FromOffset(std::size_t offset) const;
    std::size_t ToOffset(HistoryPos p) const;

private:
    struct Line {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t firstRun = 0;
        std::uint32_t runCount = 0;
        std::int64_t time = 0;
    };
    struct Chunk {
        std::unique_ptr<char16_t[]> data;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
    };
    static constexpr std::uint32_t kChunkUnits = 64 * 1024;

    const char16_t* Data(const Line& l) const;
    // Room for length more units at the end of line l, which then ends the chunks.
    char16_t* Extend(Line& l, std::size_t more);
    // The line's runs, moved to the end of the run store when they are not there yet.
    void OwnLastRuns(Line& l);
    void AddRun(Line& l, std::uint32_t start, COLORREF colour);
    // The colour of every unit of a line.
    std::vector<std::uint32_t> ColoursOf(const Line& l) const;
    // Writes a line anew from its text and the colour of each unit.
    void Rewrite(Line& l, std::u16string_view text, const std::uint32_t* colours);
    // Lines first to last become text, cut into lines at its breaks.
    void Replace(int first, int last, const std::u16string& text,
                 const std::vector<std::uint32_t>& colours, std::int64_t now);

    std::deque<Line> m_lines;
    std::vector<Chunk> m_chunks;
    std::deque<HistoryRun> m_runs;
    std::size_t m_length = 0;
    std::uint64_t m_edits = 0;
};

}  // namespace ui::detail
