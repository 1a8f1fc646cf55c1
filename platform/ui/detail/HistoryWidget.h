// The widget of a history view: its lines (HistoryLines), laid out and painted only where
// they show. Appends are cheap: they go into the lines and mark the view; once per turn
// of the event loop the scroll bar is brought up to date and the view is repainted,
// however many lines came. A view that showed its last line goes on showing it; one that
// the user scrolled up stays where it is. The user can click in, select, copy and type
// (input methods included); what they type goes where the caret is, appends still go to
// the end. Web addresses are links, opened through the desktop-services seam on a click;
// a line's time shows when the pointer rests on it, and before it when times are on
// (drawn only: the text stays as it came). Internal.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/Types.h"
#include "platform/ui/detail/HistoryLines.h"
#include "platform/ui/detail/WebLinks.h"

namespace ui::detail {

class HistoryWidget : public QAbstractScrollArea {
public:
    explicit HistoryWidget(QWidget* parent);
    ~HistoryWidget() override;

    const HistoryLines& Lines() const { return m_lines; }
    void Append(std::u16string_view text, COLORREF colour);
    void Clear();
    // Tab stops of every line, in pixels from the line's left edge.
    void SetTabStops(const QList<qreal>& pixels);
    QList<qreal> TabStops() const { return m_tabs; }
    // The selection is drawn only while the view has the focus.
    void SetHideSelection(bool hide);
    void SetReadOnly(bool readOnly);
    // Web addresses drawn and opened as links; off: plain text.
    void SetLinks(bool on);
    // A [HH:MM] before every line, the local time it came.
    void SetTimes(bool on);

    HistoryPos Caret() const { return m_caret; }
    HistoryPos Anchor() const { return m_anchor; }
    // The first line with a part on screen (brings the scroll state up to date first).
    int FirstVisibleLine();
    // Whether the view follows the end: it showed the last line when lines last came.
    bool FollowsEnd() const { return m_follow; }
    // Where a position is drawn, in viewport coordinates: the left edge of the
    // character and its row's height.
    QRect CharRect(HistoryPos pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void timerEvent(QTimerEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Start {
        int line = 0;
        int y = 0;  // top of that line in the viewport
    };
    // A line laid out, with the web addresses in it that are drawn as links.
    struct LaidLine {
        LaidLine(const QString& text, const QFont& font) : layout(text, font) {}
        QTextLayout layout;
        std::vector<WebLink> links;
    };
    struct LinkHit {
        int line = 0;
        WebLink link;
        friend bool operator==(const LinkHit&, const LinkHit&) = default;
    };

    // Once per turn: scroll bar and position after what came, then one repaint.
    void Schedule();
    void Flush();
    // The laid-out line (cached while it may show) and its height.
    LaidLine& LaidOut(int line);
    QTextLayout& LayoutOf(int line) { return LaidOut(line).layout; }
    int HeightOf(int line);
    // Room for the times before the text, in pixels.
    int Indent() const;
    void DropLayouts();
    void DropLayoutsFrom(int line);
    void PruneLayouts(int first, int last);
    int TextWidth() const;
    int PageHeight() const;
    // The first line such that it and every line after it up to last fit above the
    // bottom, with last ending at the bottom.
    int TopShowingAtBottom(int last);
    // The first line drawn and where.
    Start VisibleStart();
    void SyncScrollBar();
    void OnScrolled(int value);

    // The line at a height of the viewport and its top; past the last line, the last one
    // when orLast, else -1; above the first line shown, -1.
    int LineAt(int y, int& top, bool orLast);
    HistoryPos PosAt(QPoint viewportPoint);
    std::optional<LinkHit> LinkAt(QPoint viewportPoint);
    void OpenLink(const LinkHit& hit);
    void UpdatePointer(QPoint viewportPoint);
    void MoveCaret(HistoryPos to, bool keepAnchor);
    void EnsureCaretVisible();
    bool HasSelection() const { return m_caret != m_anchor; }
    QString SelectedText() const;
    void InsertText(const QString& text);
    void RemoveSelection();
    void Edited();
    void Copy() const;
    void Paste();
    void SelectAll();
    // The next or previous cursor place from pos, by character or word.
    HistoryPos Step(HistoryPos pos, bool forward, QTextLayout::CursorMode mode);
    HistoryPos RowMove(HistoryPos pos, int rows);
    HistoryPos RowEdge(HistoryPos pos, bool end);
    void RestartBlink();

    HistoryLines m_lines;
    QList<qreal> m_tabs;
    std::unordered_map<int, std::unique_ptr<LaidLine>> m_layouts;
    int m_layoutWidth = -1;

    bool m_follow = true;
    int m_top = 0;
    int m_maxTop = 0;
    bool m_scheduled = false;
    bool m_dirty = false;
    bool m_syncing = false;
    int m_changedFrom = -1;  // the first line whose layout appends made stale

    HistoryPos m_caret;
    HistoryPos m_anchor;
    bool m_hideSelection = false;
    bool m_readOnly = false;
    bool m_links = true;
    bool m_times = false;
    bool m_selecting = false;
    // A press on a link: it opens on the release there, unless the mouse moved to select.
    std::optional<LinkHit> m_pressedLink;
    QPoint m_pressPoint;
    int m_wantedX = -1;  // the caret's column on screen, kept over up and down
    QString m_preedit;
    int m_preeditCursor = 0;
    QBasicTimer m_blink;
    bool m_caretOn = false;
};

}  // namespace ui::detail
