// CRichText: a multi-line rich-text view with a colour per character and tab stops.
// Positions count characters (a Hangul syllable is one, a line break is
// one), so the caret position after ReplaceSel tells where the inserted text ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

namespace ui {

// A stretch of text of one colour, as read back by GetRuns().
struct CTextRun {
    std::string text;  // CP949
    COLORREF colour = 0;
    friend bool operator==(const CTextRun&, const CTextRun&) = default;
};

class CRichText : public CWnd {
public:
    CRichText();
    ~CRichText() override;

    long GetTextLength() const;
    // Selects from start to end; end -1 means the end of the text. The caret is at end.
    void SetSel(long start, long end);
    void GetSel(long& start, long& end) const;
    // Replaces the selection by text ("\n" starts a new line); the caret goes after it.
    void ReplaceSel(const std::string& text, bool canUndo = false);
    // Sets only the text colour of the selection; every other attribute stays.
    bool SetSelectionColor(COLORREF colour);
    // Exactly these tab stops, in twips (1/1440 inch) from the left margin. They are
    // recorded on the paragraphs touched by the selection and drawn for the whole view:
    // the stops set last hold for every paragraph (a history gives them all the same).
    bool SetSelectionTabStops(const std::vector<int>& twips);
    // Scrolls by lines relative to where the view stands (positive: down).
    void LineScroll(int lines);
    // Whether the whole of the text's last line is in view (the empty line after a final
    // line break need not be).
    bool IsLastLineVisible() const;
    // Scrolls down as far as the view goes, so that the last line shows.
    void ScrollToEnd();
    int GetFirstVisibleLine() const;
    int GetLineCount() const;
    // hide: selections are not drawn; permanent: also after focus changes.
    void HideSelection(bool hide, bool permanent);
    void SetReadOnly(bool readOnly);

    // Read back: the whole text (CP949, lines joined by "\n"), runs by colour, and the
    // tab stops of the paragraph holding a position.
    std::string GetText() const;
    std::vector<CTextRun> GetRuns() const;
    std::vector<int> GetTabStopsAt(long position) const;
    // Where a character is drawn: the left edge of character position in client coordinates.
    CPoint GetCharPos(long position) const;

    static const CMessageMap<CRichText> kMessageMap;
    const CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    std::unique_ptr<detail::WindowState> NewWindowState(const CCreateStruct& cs) override;
};

}  // namespace ui
