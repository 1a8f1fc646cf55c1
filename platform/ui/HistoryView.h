// CHistoryView: a conversation's view, which grows at its end. Lines are kept as text and
// colour runs, with the time each line came; only the lines on screen are laid out and
// painted. Appending costs the text appended, however long the history; the scroll bar
// and the screen catch up once per turn of the event loop, however many lines came.
// A view that showed its last line goes on showing it; a user who scrolled up stays
// where they are. The user can click in, select, copy (Ctrl+C, or the menu of the
// keyboard's menu key) and type; appended text still goes to the very end. Resting the
// pointer on a line shows when it came.
// Positions count characters (a Hangul syllable is one, a line break one).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

namespace ui {

// A stretch of text of one colour, as read back by GetRuns() and GetLine().
struct CTextRun {
    std::string text;  // CP949
    COLORREF colour = 0;
    friend bool operator==(const CTextRun&, const CTextRun&) = default;
};

// One line as stored: its text with its line break (the last line has none), its runs,
// and when its first piece came (milliseconds since the epoch).
struct CHistoryLine {
    std::string text;  // CP949
    std::vector<CTextRun> runs;
    std::int64_t time = 0;
};

class CHistoryView : public CWnd {
public:
    CHistoryView();
    ~CHistoryView() override;

    // The text at the very end, in that colour; each "\n" ends a line.
    void Append(const std::string& text, COLORREF colour);
    // The tab stops of every line, in twips (1/1440 inch) from the left margin.
    void SetTabStops(const std::vector<int>& twips);
    std::vector<int> GetTabStops() const;
    // hide: the selection is drawn only while the view has the focus.
    void HideSelection(bool hide);
    // http and https addresses drawn as links that open in the user's browser on a click
    // (CDesktopServices); off: plain text. From the setting "links" (on) at creation.
    void ShowLinks(bool on);
    // A [HH:MM] before every line, the local time it came; drawn only, so the text read
    // back stays as it came. From the setting "times" (off) at creation.
    void ShowTimes(bool on);

    long GetTextLength() const;
    // The user's selection; start == end is the caret.
    void GetSel(long& start, long& end) const;
    // Lines: one more than the line breaks.
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    // Whether the view shows its end and goes on showing it as lines come.
    bool IsFollowingEnd() const;
    CHistoryLine GetLine(int index) const;
    // Changes other than appends at the end (typing, clearing): a reader that went through
    // the lines before starts again when this changed.
    std::uint64_t GetEditCount() const;

    // The whole text (CP949) and its runs by colour.
    std::string GetText() const;
    std::vector<CTextRun> GetRuns() const;
    // Where a character is drawn: its left edge and its row's top, in client coordinates.
    CPoint GetCharPos(long position) const;

    static const CMessageMap<CHistoryView> kMessageMap;
    const CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    std::unique_ptr<detail::WindowState> NewWindowState(const CCreateStruct& cs) override;
};

}  // namespace ui
