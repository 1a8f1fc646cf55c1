/*
 * Stores coloured text as lines whose records point into two shared stores, one of text units and
 * one of runs. Appended text grows the last line in place when that line ends both stores, and
 * otherwise first copies the line to their ends. Edits go another way: they build the full text
 * and one colour per unit for the touched lines, then have Replace cut and rewrite them. Nothing
 * is freed before a clear, so a superseded copy stays where it was. Line and run indexes are not
 * checked, while positions handed to the editing methods are clamped.
 */
#include "platform/ui/detail/HistoryLines.h"

#include <algorithm>
#include <cstring>

namespace ui::detail {

HistoryLines::HistoryLines() {
    // At least one line must exist at all times: m_lines.back() and Count() - 1 rely on it.
    m_lines.emplace_back();
}

HistoryLines::~HistoryLines() = default;

// An empty line may name chunk 0 while there are no chunks at all, so its place must not be looked
// up.
const char16_t* HistoryLines::Data(const Line& l) const {
    return l.length == 0 ? nullptr : m_chunks[l.chunk].data.get() + l.offset;
}

// The view stays readable until Clear or destruction, since used units are never overwritten;
// after an edit of the line it still shows the old text.
std::u16string_view HistoryLines::Text(int line) const {
    const Line& l = m_lines[std::size_t(line)];
    return {Data(l), l.length};
}

std::u16string_view HistoryLines::Shown(int line) const {
    std::u16string_view t = Text(line);
    if (!t.empty() && t.back() == u'\n') {
        t.remove_suffix(1);
    }
    return t;
}

const HistoryRun& HistoryLines::Run(int line, int index) const {
    return m_runs[m_lines[std::size_t(line)].firstRun + std::size_t(index)];
}

HistoryPos HistoryLines::End() const {
    return {Count() - 1, static_cast<int>(m_lines.back().length)};
}

// Reserves the units and returns where they go, but leaves l.length and m_length alone. The caller
// must fill the room and then add to both.
char16_t* HistoryLines::Extend(Line& l, std::size_t more) {
    Chunk* c = m_chunks.empty() ? nullptr : &m_chunks.back();
    // Growing in place is possible only if no other line's text was placed after this one. An
    // empty line has no place to keep and takes the move path.
    const bool ends = c != nullptr && l.length > 0 && l.chunk == m_chunks.size() - 1 &&
                      l.offset + l.length == c->used;
    if (ends && c->used + more <= c->capacity) {
        char16_t* at = c->data.get() + c->used;
        c->used += static_cast<std::uint32_t>(more);
        return at;
    }
    // The line moves to the end of the chunks, into a new chunk when the last is full.
    const std::size_t need = l.length + more;
    if (c == nullptr || c->capacity - c->used < need) {
        Chunk fresh;
        // Doubling leaves a very long line room to grow before it must be copied again: a need of
        // 40000 units gives a chunk of 80000, a need of 100 the usual 65536.
        fresh.capacity = static_cast<std::uint32_t>(std::max<std::size_t>(kChunkUnits, need * 2));
        // Pages never written are never resident: no zeroing.
        fresh.data = std::make_unique_for_overwrite<char16_t[]>(fresh.capacity);
        // This may relocate the Chunk records, so c is fetched again; the arrays they own stay
        // put, which keeps Data(l) valid for the copy below.
        m_chunks.push_back(std::move(fresh));
        c = &m_chunks.back();
    }
    char16_t* start = c->data.get() + c->used;
    if (l.length > 0) {
        std::memcpy(start, Data(l), l.length * sizeof(char16_t));
    }
    // Set only after the copy, because Data(l) finds the old text through these fields.
    l.chunk = static_cast<std::uint32_t>(m_chunks.size() - 1);
    l.offset = c->used;
    c->used += static_cast<std::uint32_t>(need);
    return start + l.length;
}

// A line's runs must lie side by side, so one can be added only when they end the store. With
// firstRun 3, runCount 2 and 9 runs stored, the two are copied to 9 and 10 and firstRun becomes 9.
void HistoryLines::OwnLastRuns(Line& l) {
    if (l.runCount == 0) {
        l.firstRun = static_cast<std::uint32_t>(m_runs.size());
        return;
    }
    if (l.firstRun + l.runCount == m_runs.size()) {
        return;
    }
    const std::uint32_t first = static_cast<std::uint32_t>(m_runs.size());
    for (std::uint32_t i = 0; i < l.runCount; ++i) {
        m_runs.push_back(m_runs[l.firstRun + i]);
    }
    l.firstRun = first;
}

void HistoryLines::AddRun(Line& l, std::uint32_t start, COLORREF colour) {
    OwnLastRuns(l);
    HistoryRun run;
    run.start = start;
    run.colour = colour & 0xFFFFFFu;
    run.kind = static_cast<std::uint8_t>(RunKind::Text);
    m_runs.push_back(run);
    ++l.runCount;
}

void HistoryLines::Append(std::u16string_view text, COLORREF colour, std::int64_t now) {
    // Runs keep 24 bits of colour; without the mask, a value with higher bits set would never
    // equal the stored one and each piece would start a new run.
    colour &= 0xFFFFFFu;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t nl = text.find(u'\n', i);
        const std::size_t end = nl == std::u16string_view::npos ? text.size() : nl + 1;
        // The piece includes its break: "ab\ncd" is stored as "ab\n" and then "cd" on a new line.
        const std::u16string_view piece = text.substr(i, end - i);
        Line& l = m_lines.back();
        if (l.length == 0) {
            l.time = now;
        }
        if (l.runCount == 0 || m_runs[l.firstRun + l.runCount - 1].colour != colour) {
            AddRun(l, l.length, colour);
        }
        std::memcpy(Extend(l, piece.size()), piece.data(), piece.size() * sizeof(char16_t));
        l.length += static_cast<std::uint32_t>(piece.size());
        m_length += piece.size();
        if (nl != std::u16string_view::npos) {
            m_lines.emplace_back();
        }
        i = end;
    }
}

// Relies on the first run starting at 0 and on ascending starts. Runs at 0 and 3 in a line of 5
// units give three units of the first colour and two of the second.
std::vector<std::uint32_t> HistoryLines::ColoursOf(const Line& l) const {
    std::vector<std::uint32_t> colours(l.length);
    for (std::uint32_t i = 0; i < l.runCount; ++i) {
        const HistoryRun& r = m_runs[l.firstRun + i];
        const std::uint32_t end = i + 1 < l.runCount ? m_runs[l.firstRun + i + 1].start : l.length;
        std::fill(colours.begin() + r.start, colours.begin() + end, r.colour);
    }
    return colours;
}

void HistoryLines::Rewrite(Line& l, std::u16string_view text, const std::uint32_t* colours) {
    m_length -= l.length;
    // With the length at zero, Extend takes fresh room and does not carry the old text along.
    l.length = 0;
    l.runCount = 0;
    if (!text.empty()) {
        std::memcpy(Extend(l, text.size()), text.data(), text.size() * sizeof(char16_t));
    }
    l.length = static_cast<std::uint32_t>(text.size());
    m_length += text.size();
    l.firstRun = static_cast<std::uint32_t>(m_runs.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || colours[i] != colours[i - 1]) {
            AddRun(l, static_cast<std::uint32_t>(i), colours[i]);
        }
    }
}

// The colours hold one entry per unit of text. The first line keeps its time; lines that the
// cutting adds take now.
void HistoryLines::Replace(int first, int last, const std::u16string& text,
                           const std::vector<std::uint32_t>& colours, std::int64_t now) {
    const std::int64_t time = m_lines[std::size_t(first)].time;
    // The first line's length is left out here because Rewrite subtracts it.
    for (int i = first + 1; i <= last; ++i) {
        m_length -= m_lines[std::size_t(i)].length;
    }
    m_lines.erase(m_lines.begin() + first + 1, m_lines.begin() + last + 1);
    // Cut at the line breaks; a break at the very end of the text opens an empty last line.
    std::size_t from = 0;
    int line = first;
    for (;;) {
        const std::size_t nl = text.find(u'\n', from);
        const std::size_t end = nl == std::u16string::npos ? text.size() : nl + 1;
        if (line > first) {
            Line fresh;
            fresh.time = now;
            m_lines.insert(m_lines.begin() + line, fresh);
        }
        Rewrite(m_lines[std::size_t(line)], std::u16string_view(text).substr(from, end - from),
                colours.data() + from);
        from = end;
        // Text ending in a break needs no further line if another already follows. At the end of
        // the history the loop runs once more and adds the empty open line.
        if (nl == std::u16string::npos || (from == text.size() && line + 1 < Count())) {
            break;
        }
        ++line;
    }
    m_lines[std::size_t(first)].time = time;
}

HistoryPos HistoryLines::Clamp(HistoryPos p) const {
    p.line = std::clamp(p.line, 0, Count() - 1);
    // Nothing goes after a line's break: that place is the next line's start.
    p.column = std::clamp(p.column, 0, static_cast<int>(Shown(p.line).size()));
    return p;
}

HistoryPos HistoryLines::Insert(HistoryPos at, std::u16string_view text, std::int64_t now) {
    at = Clamp(at);
    if (text.empty()) {
        return at;
    }
    ++m_edits;
    const Line& l = m_lines[std::size_t(at.line)];
    const std::u16string_view old = Text(at.line);
    const auto column = std::size_t(at.column);
    std::vector<std::uint32_t> colours = ColoursOf(l);
    // Typing at column 1 of a line coloured red, blue takes red, at column 0 also red; an empty
    // line gives colour 0.
    const std::uint32_t typed = colours.empty() ? 0 : colours[column > 0 ? column - 1 : 0];
    std::u16string whole;
    whole.reserve(old.size() + text.size());
    whole.append(old.substr(0, column)).append(text).append(old.substr(column));
    colours.insert(colours.begin() + std::ptrdiff_t(column), text.size(), typed);
    Replace(at.line, at.line, whole, colours, now);

    HistoryPos end = at;
    for (char16_t ch : text) {
        if (ch == u'\n') {
            ++end.line;
            end.column = 0;
        } else {
            ++end.column;
        }
    }
    return end;
}

void HistoryLines::Remove(HistoryPos from, HistoryPos to) {
    from = Clamp(from);
    to = Clamp(to);
    if (to < from) {
        std::swap(from, to);
    }
    if (from == to) {
        return;
    }
    ++m_edits;
    std::vector<std::uint32_t> colours = ColoursOf(m_lines[std::size_t(from.line)]);
    colours.resize(std::size_t(from.column));
    const std::vector<std::uint32_t> tailColours = ColoursOf(m_lines[std::size_t(to.line)]);
    colours.insert(colours.end(), tailColours.begin() + to.column, tailColours.end());
    std::u16string joined;
    // Clamped positions lie before a line's break, so the only break that can remain is the one
    // ending the last touched line, and the result is a single line.
    joined.append(Text(from.line).substr(0, std::size_t(from.column)))
        .append(Text(to.line).substr(std::size_t(to.column)));
    Replace(from.line, to.line, joined, colours, m_lines[std::size_t(from.line)].time);
}

std::u16string HistoryLines::TextBetween(HistoryPos from, HistoryPos to) const {
    from = Clamp(from);
    to = Clamp(to);
    if (to < from) {
        std::swap(from, to);
    }
    std::u16string out;
    for (int line = from.line; line <= to.line; ++line) {
        std::u16string_view t = Text(line);
        const std::size_t start = line == from.line ? std::size_t(from.column) : 0;
        // Lines before the last are taken with their breaks: from (0, 1) to (1, 1) in "ab\n", "cd"
        // gives "b\nc".
        const std::size_t end = line == to.line ? std::size_t(to.column) : t.size();
        out.append(t.substr(start, end - start));
    }
    return out;
}

// Ends every view that Text or Shown handed out, as the chunks are freed.
void HistoryLines::Clear() {
    ++m_edits;
    m_lines.clear();
    m_lines.emplace_back();
    m_chunks.clear();
    m_runs.clear();
    m_runs.shrink_to_fit();
    m_length = 0;
}

HistoryPos HistoryLines::FromOffset(std::size_t offset) const {
    for (int line = 0; line < Count(); ++line) {
        const std::size_t length = m_lines[std::size_t(line)].length;
        // An offset equal to a line's length belongs to the next line's start. With "ab\n" and
        // "cd", 2 gives (0, 2), 3 gives (1, 0), and anything past the end gives (1, 2).
        if (offset < length || line == Count() - 1) {
            return Clamp({line, static_cast<int>(std::min(offset, length))});
        }
        offset -= length;
    }
    return End();
}

std::size_t HistoryLines::ToOffset(HistoryPos p) const {
    p = Clamp(p);
    std::size_t offset = 0;
    for (int line = 0; line < p.line; ++line) {
        offset += m_lines[std::size_t(line)].length;
    }
    return offset + std::size_t(p.column);
}

}  // namespace ui::detail
