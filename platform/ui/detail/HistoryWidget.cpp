/*
 * Keeps a long coloured text in m_lines and shows it in a scroll area, laying out lines only when
 * something needs them. Changes to the text or its look mark the view dirty through Schedule();
 * Flush() then drops layouts made stale by appended text and fits the scroll bar. Painting, hit
 * tests and caret geometry flush first, ask VisibleStart() where the first line sits, and add up
 * line heights from there. The scroll bar counts lines, not pixels, and m_top matters only while
 * m_follow is false. Caret and anchor are positions in m_lines; the text between them is the
 * selection, and edits work by replacing it.
 */
#include "platform/ui/detail/HistoryWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextCharFormat>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/DesktopServices.h"

namespace ui::detail {

namespace {

// Between the frame and the text, as the plain-text view had it.
constexpr int kMargin = 1;
// Laid-out lines kept on either side of what shows, for small scrolls.
constexpr int kSpareLayouts = 16;
// Readable on the white ground beside every colour of the room, and none of them.
const QColor kLinkColour(0, 102, 204);
const QColor kTimeColour(112, 112, 112);
// The room a time before a line takes (the digits are all of one width).
constexpr char16_t kTimeSample[] = u"[00:00] ";

// Local time, such as "[09:05]". kTimeSample is this form plus a blank, which becomes the gap
// before the text, so the two must change together.
QString ShortTime(std::int64_t msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("[HH:mm]"));
}

QString FullTime(std::int64_t msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The row of a layout at a height from its top; the last row below them all.
QTextLine RowAt(QTextLayout& layout, int y) {
    // A height above the first row yields the first row, and a layout without rows yields an
    // invalid one, so callers test isValid().
    QTextLine row;
    for (int i = 0; i < layout.lineCount(); ++i) {
        row = layout.lineAt(i);
        if (y < row.y() + row.height()) {
            break;
        }
    }
    return row;
}

std::int64_t Now() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Copies the characters, so the result may outlive the view it came from.
QString ToQString(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// Points into the string's own buffer: the string must stay alive and unchanged while the view is
// in use.
std::u16string_view ToView(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}

}  // namespace

HistoryWidget::HistoryWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(m_links);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // One step is one line of m_lines, however many rows it wraps to.
    verticalScrollBar()->setSingleStep(1);
    // This fires for the widget's own changes to the bar too; m_syncing tells them apart in
    // OnScrolled().
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this](int value) { OnScrolled(value); });
}

HistoryWidget::~HistoryWidget() = default;

void HistoryWidget::Append(std::u16string_view text, COLORREF colour) {
    if (text.empty()) {
        return;
    }
    // Taken before the text grows: afterwards nobody could tell whether the caret and anchor had
    // stood at the end.
    const HistoryPos end = m_lines.End();
    const bool caretAtEnd = m_caret == end;
    const bool anchorAtEnd = m_anchor == end;
    if (m_changedFrom < 0 || end.line < m_changedFrom) {
        m_changedFrom = end.line;
    }
    m_lines.Append(text, colour, Now());
    // A caret at the very end stays there; one the user put elsewhere stays put.
    if (caretAtEnd) {
        m_caret = m_lines.End();
    }
    if (anchorAtEnd) {
        m_anchor = m_lines.End();
    }
    Schedule();
}

void HistoryWidget::Clear() {
    m_lines.Clear();
    // The old positions may lie beyond the emptied text, so both return to the start.
    m_caret = m_anchor = HistoryPos{};
    m_preedit.clear();
    m_follow = true;
    m_top = 0;
    DropLayouts();
    Schedule();
}

void HistoryWidget::SetTabStops(const QList<qreal>& pixels) {
    if (pixels == m_tabs) {
        return;
    }
    m_tabs = pixels;
    // Tab stops are built into each layout, so the existing ones cannot be reused.
    DropLayouts();
    Schedule();
}

void HistoryWidget::SetHideSelection(bool hide) {
    m_hideSelection = hide;
    // The selection is added at paint time and is not part of the layouts, so a repaint is enough.
    viewport()->update();
}

void HistoryWidget::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

void HistoryWidget::SetLinks(bool on) {
    if (on == m_links) {
        return;
    }
    m_links = on;
    // Forgetting the press keeps a later mouse release from opening a link found under the old
    // setting.
    m_pressedLink.reset();
    // Without tracking, Qt reports mouse moves only while a button is held, and the pointer could
    // not change over a link.
    viewport()->setMouseTracking(on);
    viewport()->setCursor(Qt::IBeamCursor);
    // Links are found and coloured while a line is laid out, so each line has to be laid out
    // again.
    DropLayouts();
    Schedule();
}

void HistoryWidget::SetTimes(bool on) {
    if (on == m_times) {
        return;
    }
    m_times = on;
    DropLayouts();
    Schedule();
}

// Width of the column for times, or 0 when they are off. LaidOut() both shifts and narrows the
// rows by it, so a switch of m_times or of the font needs new layouts.
int HistoryWidget::Indent() const {
    return m_times ? fontMetrics().horizontalAdvance(QString::fromUtf16(kTimeSample)) : 0;
}

// Marks the view dirty and queues one Flush() for the event loop, however many calls come before
// it runs. If a paint or a query flushes earlier, the queued call finds m_dirty false and does
// nothing.
void HistoryWidget::Schedule() {
    m_dirty = true;
    if (m_scheduled) {
        return;
    }
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            Flush();
        },
        Qt::QueuedConnection);
}

void HistoryWidget::Flush() {
    if (!m_dirty) {
        return;
    }
    // Cleared before the work, so that a Schedule() made while the bar is being changed is not
    // wiped out afterwards.
    m_dirty = false;
    if (m_changedFrom >= 0) {
        // This must come before SyncScrollBar(), which measures the last lines and would otherwise
        // use heights of the old text.
        DropLayoutsFrom(m_changedFrom);
        m_changedFrom = -1;
    }
    SyncScrollBar();
    viewport()->update();
}

// A viewport 400 wide leaves 398. The floor of 1 keeps the width usable when the widget is tiny.
int HistoryWidget::TextWidth() const {
    return std::max(1, viewport()->width() - 2 * kMargin);
}

// Only the top margin is taken off, which matches VisibleStart(), where the last line may end
// right at the bottom edge.
int HistoryWidget::PageHeight() const {
    return std::max(1, viewport()->height() - kMargin);
}

// Returns the cached layout of a line or builds it. A layout fixes text, font, width, tabs,
// colours, links and composed text, so whoever changes one of these must drop the layouts
// concerned; only the width is checked here. The reference lasts until its entry is dropped, and a
// call that finds a new width drops them all. The line must exist.
HistoryWidget::LaidLine& HistoryWidget::LaidOut(int line) {
    if (m_layoutWidth != TextWidth()) {
        DropLayouts();
        m_layoutWidth = TextWidth();
    }
    auto found = m_layouts.find(line);
    if (found != m_layouts.end()) {
        return *found->second;
    }
    const std::u16string_view shown = m_lines.Shown(line);
    auto laid = std::make_unique<LaidLine>(ToQString(shown), font());
    QTextLayout* layout = &laid->layout;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QList<QTextOption::Tab> tabs;
    for (qreal t : m_tabs) {
        tabs.append(QTextOption::Tab(t, QTextOption::LeftTab));
    }
    option.setTabs(tabs);
    layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    const int runs = m_lines.RunCount(line);
    const int length = static_cast<int>(m_lines.Shown(line).size());
    for (int i = 0; i < runs; ++i) {
        const HistoryRun& run = m_lines.Run(line, i);
        const int start = static_cast<int>(run.start);
        // A run reaches to the start of the next one, and the last run to the end of the shown
        // text. With 10 characters and runs starting at 0 and 4, the ranges are 0 to 4 and 4 to
        // 10. A run that would be empty, or that starts past the shown text, is skipped.
        const int end = i + 1 < runs ? static_cast<int>(m_lines.Run(line, i + 1).start) : length;
        if (start >= std::min(end, length)) {
            continue;
        }
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = std::min(end, length) - start;
        const COLORREF c = run.Colour();
        range.format.setForeground(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        formats.append(range);
    }
    if (m_links) {
        for (const WebLink& link : FindWebLinks(shown)) {
            const QString address =
                ToQString(shown.substr(std::size_t(link.start), std::size_t(link.length)));
            // A match that fails this check stays plain text: it is not coloured, and LinkAt()
            // cannot find it because it is not in laid->links.
            if (!CDesktopServices::IsWebAddress(address.toStdString())) {
                continue;
            }
            laid->links.push_back(link);
            // Later ranges win over the colour runs before them.
            QTextLayout::FormatRange range;
            range.start = link.start;
            range.length = link.length;
            range.format.setForeground(kLinkColour);
            range.format.setFontUnderline(true);
            formats.append(range);
        }
    }
    // Text still being composed exists only in the layout of the caret's line, underlined at the
    // caret; m_lines receives it once it is committed. That layout must therefore be dropped
    // whenever m_preedit changes.
    if (!m_preedit.isEmpty() && line == m_caret.line) {
        layout->setPreeditArea(m_caret.column, m_preedit);
        QTextLayout::FormatRange range;
        range.start = m_caret.column;
        range.length = static_cast<int>(m_preedit.size());
        range.format.setFontUnderline(true);
        formats.append(range);
    }
    layout->setFormats(formats);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    // The times stand in a column of their own: wrapped rows line up with the text.
    const int indent = Indent();
    qreal y = 0;
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLeadingIncluded(true);
        // With a layout width of 398 and an indent of 50, rows are 348 wide and start at x = 51,
        // so they end at 399 and leave the right margin free in a viewport of 400.
        row.setLineWidth(std::max(1, m_layoutWidth - indent));
        row.setPosition(QPointF(kMargin + indent, y));
        y += row.height();
    }
    layout->endLayout();
    // Taken before the pointer moves into the map; the object itself stays where it is, so the
    // reference remains good.
    LaidLine& made = *laid;
    m_layouts.emplace(line, std::move(laid));
    return made;
}

// Rounded up to whole pixels so that neighbouring lines do not overlap. Painting, hit tests and
// scrolling all add up this same height; a different rounding in one of them would put clicks
// beside the text.
int HistoryWidget::HeightOf(int line) {
    return static_cast<int>(std::ceil(LayoutOf(line).boundingRect().height()));
}

void HistoryWidget::DropLayouts() {
    m_layouts.clear();
}

// Lines before the given one keep their numbers and their text after an append, so their layouts
// can stay.
void HistoryWidget::DropLayoutsFrom(int line) {
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        it = it->first >= line ? m_layouts.erase(it) : std::next(it);
    }
}

void HistoryWidget::PruneLayouts(int first, int last) {
    const int keepFrom = first - kSpareLayouts;
    const int keepTo = last + kSpareLayouts;
    // The last page is kept too: every flush measures it.
    const int endFrom = std::min(m_maxTop, m_lines.Count() - 1) - 1;
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        const int line = it->first;
        const bool keep = (line >= keepFrom && line <= keepTo) || line >= endFrom;
        it = keep ? std::next(it) : m_layouts.erase(it);
    }
}

int HistoryWidget::TopShowingAtBottom(int last) {
    int used = 0;
    for (int line = last; line >= 0; --line) {
        used += HeightOf(line);
        if (used > PageHeight()) {
            return std::min(line + 1, last);
        }
    }
    return 0;
}

// The first line to draw and the y of its top edge. Away from the end, that line starts whole at
// the margin. There must be at least one line, since the clamp needs an upper bound of 0 or more.
HistoryWidget::Start HistoryWidget::VisibleStart() {
    if (!m_follow) {
        return {std::clamp(m_top, 0, m_lines.Count() - 1), kMargin};
    }
    // Following the end: the last line ends at the bottom, unless everything fits.
    int y = viewport()->height();
    for (int line = m_lines.Count() - 1; line >= 0; --line) {
        y -= HeightOf(line);
        if (y <= kMargin) {
            return {line, y};
        }
    }
    return {0, kMargin};
}

void HistoryWidget::SyncScrollBar() {
    const int last = m_lines.Count() - 1;
    m_maxTop = TopShowingAtBottom(last);
    // Once the top reaches the last page the view follows the end again, also when the text has
    // shrunk or the window has grown.
    if (!m_follow && m_top >= m_maxTop) {
        m_follow = true;
    }
    QScrollBar* bar = verticalScrollBar();
    // setRange() and setValue() can emit valueChanged; without this flag OnScrolled() would take
    // that for the user's scrolling and overwrite m_follow and m_top.
    m_syncing = true;
    bar->setRange(0, m_maxTop);
    const int rowHeight = std::max(1, fontMetrics().lineSpacing());
    // Counted in rows of text, unlike the range. keyPressEvent() uses the same number as the rows
    // to move for Page Up and Page Down.
    bar->setPageStep(std::max(1, PageHeight() / rowHeight));
    bar->setValue(m_follow ? m_maxTop : m_top);
    m_syncing = false;
}

void HistoryWidget::OnScrolled(int value) {
    if (m_syncing) {
        return;
    }
    // Scrolling to the very end turns following on, so appended text stays in view; one step up
    // turns it off. With m_maxTop at 970, 969 holds its place and 970 follows.
    m_follow = value >= m_maxTop;
    m_top = value;
    viewport()->update();
}

int HistoryWidget::FirstVisibleLine() {
    Flush();
    return VisibleStart().line;
}

void HistoryWidget::paintEvent(QPaintEvent*) {
    Flush();
    QPainter painter(viewport());
    const Start start = VisibleStart();
    const bool focused = hasFocus();
    const bool showSelection = HasSelection() && (focused || !m_hideSelection);
    const HistoryPos selFrom = std::min(m_caret, m_anchor);
    const HistoryPos selTo = std::max(m_caret, m_anchor);
    const QPalette::ColorGroup group = focused ? QPalette::Active : QPalette::Inactive;
    int y = start.y;
    int line = start.line;
    const int bottom = viewport()->height();
    for (; line < m_lines.Count() && y < bottom; ++line) {
        QTextLayout& layout = LayoutOf(line);
        QList<QTextLayout::FormatRange> selections;
        if (showSelection && line >= selFrom.line && line <= selTo.line) {
            QTextLayout::FormatRange sel;
            sel.start = line == selFrom.line ? selFrom.column : 0;
            const int end =
                line == selTo.line ? selTo.column : static_cast<int>(m_lines.Text(line).size());
            sel.length = std::max(0, end - sel.start);
            sel.format.setBackground(palette().brush(group, QPalette::Highlight));
            sel.format.setForeground(palette().brush(group, QPalette::HighlightedText));
            if (line != selTo.line) {
                // The line break is selected too: fill to the right edge.
                sel.format.setProperty(QTextFormat::FullWidthSelection, true);
            }
            selections.append(sel);
        }
        layout.draw(&painter, QPointF(0, y), selections);
        // The time stands on the baseline of the line's first row. Empty lines get none.
        if (m_times && !m_lines.Text(line).empty() && layout.lineCount() > 0) {
            const QTextLine first = layout.lineAt(0);
            painter.setPen(kTimeColour);
            painter.setFont(font());
            painter.drawText(QPointF(kMargin, y + first.y() + first.ascent()),
                             ShortTime(m_lines.Time(line)));
        }
        if (focused && m_caretOn && line == m_caret.line) {
            painter.setPen(palette().color(group, QPalette::Text));
            // Layout positions include the composed text: with the caret at column 5 and the
            // composing cursor at 2, it is drawn at 7.
            const int at = m_caret.column + (m_preedit.isEmpty() ? 0 : m_preeditCursor);
            layout.drawCursor(&painter, QPointF(0, y), at, 1);
        }
        y += HeightOf(line);
    }
    // Done last, since pruning destroys layouts; `line` is by now one past the last line drawn.
    PruneLayouts(start.line, line);
}

void HistoryWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Schedule() marks the view dirty, and the Flush() after it fits the bar to the new size at
    // once rather than on the next turn of the event loop.
    Schedule();
    Flush();
}

void HistoryWidget::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        DropLayouts();
        Schedule();
    }
}

// The caret's place in viewport coordinates, one pixel wide. It is exact for a line on screen and
// only an estimate for one above or well below, which is enough to tell that the caret is out of
// view.
QRect HistoryWidget::CharRect(HistoryPos pos) {
    Flush();
    pos = m_lines.Clamp(pos);
    const Start start = VisibleStart();
    // Lines off screen are not laid out for this: past the edge a row height each will do.
    const int spacing = fontMetrics().lineSpacing();
    int y = start.y;
    if (pos.line >= start.line) {
        for (int line = start.line; line < pos.line; ++line) {
            if (y > viewport()->height()) {
                y += (pos.line - line) * spacing;
                break;
            }
            y += HeightOf(line);
        }
    } else {
        y -= (start.line - pos.line) * spacing;
    }
    QTextLayout& layout = LayoutOf(pos.line);
    QTextLine row = layout.lineForTextPosition(pos.column);
    if (!row.isValid()) {
        row = layout.lineAt(0);
    }
    const qreal x = row.cursorToX(pos.column);
    return QRect(static_cast<int>(std::lround(x)), y + static_cast<int>(row.y()), 1,
                 static_cast<int>(std::ceil(row.height())));
}

// Finds the line at a height and leaves the y of its top edge in `top`. With the first line at y =
// 1 and heights of 40, y = 50 gives the second line and a top of 41. Above the first line the
// result is -1; below the last it is -1 too, unless orLast asks for the last line.
int HistoryWidget::LineAt(int y, int& top, bool orLast) {
    Flush();
    const Start start = VisibleStart();
    top = start.y;
    if (y < top) {
        return -1;
    }
    for (int line = start.line; line < m_lines.Count(); ++line) {
        const int h = HeightOf(line);
        if (y < top + h || (orLast && line == m_lines.Count() - 1)) {
            return line;
        }
        top += h;
    }
    return -1;
}

HistoryPos HistoryWidget::PosAt(QPoint p) {
    int top = 0;
    const int line = LineAt(p.y(), top, true);
    if (line < 0) {
        // With orLast set, this happens only above the first visible line, as when a drag leaves
        // the view at the top.
        return {VisibleStart().line, 0};
    }
    const QTextLine row = RowAt(LayoutOf(line), p.y() - top);
    const int column = row.isValid() ? row.xToCursor(p.x()) : 0;
    return m_lines.Clamp({line, column});
}

std::optional<HistoryWidget::LinkHit> HistoryWidget::LinkAt(QPoint p) {
    if (!m_links) {
        return std::nullopt;
    }
    int top = 0;
    const int line = LineAt(p.y(), top, false);
    if (line < 0) {
        return std::nullopt;
    }
    LaidLine& laid = LaidOut(line);
    if (laid.links.empty()) {
        return std::nullopt;
    }
    const QTextLine row = RowAt(laid.layout, p.y() - top);
    // Only over the characters themselves, not the blank space after a row.
    if (!row.isValid() || p.x() < row.x() || p.x() >= row.x() + row.naturalTextWidth()) {
        return std::nullopt;
    }
    // The character under the point is wanted here, not the nearest gap between two, so the right
    // half of a link's last character still counts. A link at 4 with length 10 covers columns 4 to
    // 13.
    const int column = row.xToCursor(p.x(), QTextLine::CursorOnCharacter);
    for (const WebLink& link : laid.links) {
        if (column >= link.start && column < link.start + link.length) {
            return LinkHit{line, link};
        }
    }
    return std::nullopt;
}

// The address is read again from the positions in the hit, so they must fit the current text;
// mouseReleaseEvent() compares them with a fresh LinkAt() before it calls this.
void HistoryWidget::OpenLink(const LinkHit& hit) {
    const std::u16string_view address =
        m_lines.Shown(hit.line).substr(std::size_t(hit.link.start), std::size_t(hit.link.length));
    CDesktopServices::OpenLink(ToQString(address).toStdString());
}

void HistoryWidget::UpdatePointer(QPoint p) {
    const Qt::CursorShape shape = LinkAt(p) ? Qt::PointingHandCursor : Qt::IBeamCursor;
    if (viewport()->cursor().shape() != shape) {
        viewport()->setCursor(shape);
    }
}

// With keepAnchor the selection stretches to the new place; without it the selection collapses.
// m_wantedX is left alone, so callers that move sideways reset it themselves.
void HistoryWidget::MoveCaret(HistoryPos to, bool keepAnchor) {
    m_caret = m_lines.Clamp(to);
    if (!keepAnchor) {
        m_anchor = m_caret;
    }
    RestartBlink();
    EnsureCaretVisible();
    viewport()->update();
}

// A caret above the view makes its line the top one; a caret below makes its line the last that
// fits. Otherwise nothing scrolls. Repainting is left to the caller.
void HistoryWidget::EnsureCaretVisible() {
    Flush();
    // m_top cannot be used here, as it may be out of date while the view follows the end.
    const int first = FirstVisibleLine();
    if (m_caret.line < first) {
        m_follow = false;
        m_top = m_caret.line;
    } else {
        const QRect r = CharRect(m_caret);
        if (r.bottom() < viewport()->height()) {
            return;
        }
        // m_maxTop is current because of the flush above, so reaching the last page is recognised
        // at once.
        m_top = TopShowingAtBottom(m_caret.line);
        m_follow = m_top >= m_maxTop;
    }
    SyncScrollBar();
}

QString HistoryWidget::SelectedText() const {
    return ToQString(m_lines.TextBetween(m_caret, m_anchor));
}

// An edit can add or remove lines and so shift the numbers the layouts are filed under, which is
// why all of them go, unlike after an append.
void HistoryWidget::Edited() {
    m_preedit.clear();
    DropLayouts();
    Schedule();
}

void HistoryWidget::RemoveSelection() {
    if (!HasSelection()) {
        return;
    }
    // The lower end is noted first: it stays valid after the removal, while the upper end may not.
    const HistoryPos from = std::min(m_caret, m_anchor);
    m_lines.Remove(m_caret, m_anchor);
    m_caret = m_anchor = from;
    Edited();
}

// Replaces the selection, if there is one, and leaves the caret after the new text. An empty text
// only deletes the selection, which inputMethodEvent() relies on. It does not scroll; callers
// follow up with MoveCaret().
void HistoryWidget::InsertText(const QString& text) {
    RemoveSelection();
    if (text.isEmpty()) {
        return;
    }
    QString clean = text;
    // Lines break on "\n" alone, so "a\r\nb" goes in as "a\nb".
    clean.remove(QChar('\r'));
    m_caret = m_anchor = m_lines.Insert(m_caret, ToView(clean), Now());
    Edited();
}

void HistoryWidget::Copy() const {
    if (HasSelection()) {
        QApplication::clipboard()->setText(SelectedText());
    }
}

void HistoryWidget::Paste() {
    const QString text = QApplication::clipboard()->text();
    if (!m_readOnly && !text.isEmpty()) {
        InsertText(text);
        // The caret is already in place; the call scrolls it into view and restarts the blinking.
        MoveCaret(m_caret, false);
    }
}

// MoveCaret() is avoided so that the view keeps its place instead of jumping to the end.
void HistoryWidget::SelectAll() {
    m_anchor = {0, 0};
    m_caret = m_lines.End();
    viewport()->update();
}

HistoryPos HistoryWidget::Step(HistoryPos pos, bool forward, QTextLayout::CursorMode mode) {
    pos = m_lines.Clamp(pos);
    QTextLayout& layout = LayoutOf(pos.line);
    const int shown = static_cast<int>(m_lines.Shown(pos.line).size());
    if (forward) {
        if (pos.column >= shown) {
            return pos.line + 1 < m_lines.Count() ? HistoryPos{pos.line + 1, 0} : pos;
        }
        return {pos.line, layout.nextCursorPosition(pos.column, mode)};
    }
    if (pos.column == 0) {
        if (pos.line == 0) {
            return pos;
        }
        return {pos.line - 1, static_cast<int>(m_lines.Shown(pos.line - 1).size())};
    }
    return {pos.line, layout.previousCursorPosition(pos.column, mode)};
}

// Moves by rows as displayed, not by lines. From row 1 of a line with three rows, two rows down is
// row 0 of the next line. Running out of rows gives the very start or end of the text.
HistoryPos HistoryWidget::RowMove(HistoryPos pos, int rows) {
    pos = m_lines.Clamp(pos);
    QTextLayout* layout = &LayoutOf(pos.line);
    QTextLine row = layout->lineForTextPosition(pos.column);
    if (!row.isValid()) {
        row = layout->lineAt(0);
    }
    // Remembers the x where vertical movement began, with a negative value meaning none. A caret
    // that starts at x = 200 and passes through a row only 50 wide thus returns to 200 on the next
    // long row.
    if (m_wantedX < 0) {
        m_wantedX = static_cast<int>(row.cursorToX(pos.column));
    }
    int index = row.lineNumber();
    int line = pos.line;
    for (int step = 0; step < std::abs(rows); ++step) {
        if (rows > 0) {
            if (index + 1 < layout->lineCount()) {
                ++index;
            } else if (line + 1 < m_lines.Count()) {
                layout = &LayoutOf(++line);
                index = 0;
            } else {
                return m_lines.End();
            }
        } else {
            if (index > 0) {
                --index;
            } else if (line > 0) {
                layout = &LayoutOf(--line);
                index = layout->lineCount() - 1;
            } else {
                return {0, 0};
            }
        }
    }
    return m_lines.Clamp({line, layout->lineAt(index).xToCursor(m_wantedX)});
}

HistoryPos HistoryWidget::RowEdge(HistoryPos pos, bool end) {
    pos = m_lines.Clamp(pos);
    QTextLayout& layout = LayoutOf(pos.line);
    QTextLine row = layout.lineForTextPosition(pos.column);
    if (!row.isValid()) {
        return pos;
    }
    if (!end) {
        return {pos.line, row.textStart()};
    }
    int column = row.textStart() + row.textLength();
    // A wrapped row ends before the blank it broke at.
    if (row.lineNumber() + 1 < layout.lineCount() && column > row.textStart()) {
        // If row 0 holds columns 0 to 11 and the text goes on in row 1, column 12 already belongs
        // to row 1. Stopping at 11 keeps the caret on its row, and pressing End again does not
        // move it down.
        --column;
    }
    return m_lines.Clamp({pos.line, column});
}

// The order of the branches matters: copying, selecting and moving come before the m_readOnly test
// and work in either mode, while the editing branches come after it. Keys not used here are
// ignored, so Qt offers them to the parent.
void HistoryWidget::keyPressEvent(QKeyEvent* e) {
    Flush();
    // Any move but a vertical one forgets the remembered x, so the next Up or Down starts from
    // where the caret really is.
    auto moveTo = [&](HistoryPos to, bool select, bool keepWantedX = false) {
        if (!keepWantedX) {
            m_wantedX = -1;
        }
        MoveCaret(to, select);
    };
    const int page = std::max(1, verticalScrollBar()->pageStep());
    if (e == QKeySequence::Copy) {
        Copy();
    } else if (e == QKeySequence::SelectAll) {
        SelectAll();
    } else if (e == QKeySequence::MoveToNextChar || e == QKeySequence::SelectNextChar) {
        moveTo(Step(m_caret, true, QTextLayout::SkipCharacters), e == QKeySequence::SelectNextChar);
    } else if (e == QKeySequence::MoveToPreviousChar || e == QKeySequence::SelectPreviousChar) {
        moveTo(Step(m_caret, false, QTextLayout::SkipCharacters),
               e == QKeySequence::SelectPreviousChar);
    } else if (e == QKeySequence::MoveToNextWord || e == QKeySequence::SelectNextWord) {
        moveTo(Step(m_caret, true, QTextLayout::SkipWords), e == QKeySequence::SelectNextWord);
    } else if (e == QKeySequence::MoveToPreviousWord || e == QKeySequence::SelectPreviousWord) {
        moveTo(Step(m_caret, false, QTextLayout::SkipWords), e == QKeySequence::SelectPreviousWord);
    } else if (e == QKeySequence::MoveToNextLine || e == QKeySequence::SelectNextLine) {
        moveTo(RowMove(m_caret, 1), e == QKeySequence::SelectNextLine, true);
    } else if (e == QKeySequence::MoveToPreviousLine || e == QKeySequence::SelectPreviousLine) {
        moveTo(RowMove(m_caret, -1), e == QKeySequence::SelectPreviousLine, true);
    } else if (e == QKeySequence::MoveToNextPage || e == QKeySequence::SelectNextPage) {
        moveTo(RowMove(m_caret, page), e == QKeySequence::SelectNextPage, true);
    } else if (e == QKeySequence::MoveToPreviousPage || e == QKeySequence::SelectPreviousPage) {
        moveTo(RowMove(m_caret, -page), e == QKeySequence::SelectPreviousPage, true);
    } else if (e == QKeySequence::MoveToStartOfLine || e == QKeySequence::SelectStartOfLine) {
        moveTo(RowEdge(m_caret, false), e == QKeySequence::SelectStartOfLine);
    } else if (e == QKeySequence::MoveToEndOfLine || e == QKeySequence::SelectEndOfLine) {
        moveTo(RowEdge(m_caret, true), e == QKeySequence::SelectEndOfLine);
    } else if (e == QKeySequence::MoveToStartOfDocument ||
               e == QKeySequence::SelectStartOfDocument) {
        moveTo({0, 0}, e == QKeySequence::SelectStartOfDocument);
    } else if (e == QKeySequence::MoveToEndOfDocument || e == QKeySequence::SelectEndOfDocument) {
        moveTo(m_lines.End(), e == QKeySequence::SelectEndOfDocument);
    } else if (m_readOnly) {
        e->ignore();
        return;
    } else if (e == QKeySequence::Cut) {
        Copy();
        RemoveSelection();
        moveTo(m_caret, false);
    } else if (e == QKeySequence::Paste) {
        Paste();
    } else if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)) {
        if (!HasSelection()) {
            // Without a selection, one step is selected and then removed as usual. At the start of
            // the text Step() returns the caret itself, so nothing is selected and nothing goes.
            // Delete does the same forwards.
            m_anchor = Step(m_caret, false, QTextLayout::SkipCharacters);
        }
        RemoveSelection();
        moveTo(m_caret, false);
    } else if (e == QKeySequence::Delete) {
        if (!HasSelection()) {
            m_anchor = Step(m_caret, true, QTextLayout::SkipCharacters);
        }
        RemoveSelection();
        moveTo(m_caret, false);
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        InsertText(QStringLiteral("\n"));
        moveTo(m_caret, false);
    } else if (!e->text().isEmpty() &&
               (e->text() == QStringLiteral("\t") || e->text().at(0).isPrint())) {
        InsertText(e->text());
        moveTo(m_caret, false);
    } else {
        e->ignore();
        return;
    }
    e->accept();
}

void HistoryWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint at = e->position().toPoint();
    const bool extend = (e->modifiers() & Qt::ShiftModifier) != 0;
    // Looked up before MoveCaret(), which may scroll and bring other text under the point. With
    // Shift held the press extends the selection and does not count as a press on a link.
    m_pressedLink = extend ? std::nullopt : LinkAt(at);
    m_pressPoint = at;
    m_selecting = true;
    m_wantedX = -1;
    MoveCaret(PosAt(at), extend);
}

void HistoryWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (!(e->buttons() & Qt::LeftButton)) {
        if (m_links) {
            UpdatePointer(at);
        }
        return;
    }
    if (!m_selecting) {
        return;
    }
    // A press on a link selects once the mouse is dragged, as anywhere else.
    if (m_pressedLink) {
        // Small jitters leave the press a click. With a drag distance of 10, a move by 6 and 5
        // adds up to 11 and starts selecting; from then on the release opens nothing.
        if ((at - m_pressPoint).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        m_pressedLink.reset();
    }
    MoveCaret(PosAt(at), true);
}

void HistoryWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    m_selecting = false;
    // The pressed link is cleared whatever happens next, and it opens only if the release falls on
    // the same link.
    if (std::optional<LinkHit> pressed = std::exchange(m_pressedLink, std::nullopt)) {
        if (LinkAt(e->position().toPoint()) == pressed) {
            OpenLink(*pressed);
        }
    }
    // The X11 habit: what is selected can be pasted with the middle button elsewhere.
    if (HasSelection() && QApplication::clipboard()->supportsSelection()) {
        QApplication::clipboard()->setText(SelectedText(), QClipboard::Selection);
    }
}

void HistoryWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    const HistoryPos at = PosAt(e->position().toPoint());
    QTextLayout& layout = LayoutOf(at.line);
    const int shown = static_cast<int>(m_lines.Shown(at.line).size());
    // Looking back from one column further on finds the word the click is in. In "one two" a click
    // at column 4 looks back from 5 and finds 4; looking back from 4 itself would find "one". The
    // limit keeps this inside the shown text.
    const int from = at.column > 0 ? layout.previousCursorPosition(std::min(at.column + 1, shown),
                                                                   QTextLayout::SkipWords)
                                   : 0;
    const int to = layout.nextCursorPosition(from, QTextLayout::SkipWords);
    m_anchor = {at.line, from};
    m_caret = m_lines.Clamp({at.line, to});
    // The word stays selected as it is: moves with the button still down no longer extend it by
    // characters.
    m_selecting = false;
    viewport()->update();
}

void HistoryWidget::contextMenuEvent(QContextMenuEvent* e) {
    // Requests from the mouse become the parent's; the keyboard's get the standard menu.
    QMenu menu(this);
    QAction* copy = menu.addAction(QObject::tr("&Copy"));
    copy->setEnabled(HasSelection());
    // Stays null when read-only. exec() also returns null when the menu is dismissed, so the
    // comparison below tests for null first; otherwise dismissing would count as choosing Paste.
    QAction* paste = nullptr;
    if (!m_readOnly) {
        paste = menu.addAction(QObject::tr("&Paste"));
        paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
    }
    menu.addSeparator();
    QAction* all = menu.addAction(QObject::tr("Select All"));
    QAction* chosen = menu.exec(e->globalPos());
    if (chosen == copy) {
        Copy();
    } else if (chosen != nullptr && chosen == paste) {
        Paste();
    } else if (chosen == all) {
        SelectAll();
    }
}

void HistoryWidget::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    RestartBlink();
    viewport()->update();
}

void HistoryWidget::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    m_blink.stop();
    m_caretOn = false;
    // The whole viewport is repainted because the selection also changes: it is drawn in the
    // inactive colours or, with m_hideSelection, not at all.
    viewport()->update();
}

bool HistoryWidget::viewportEvent(QEvent* e) {
    if (e->type() != QEvent::ToolTip) {
        return QAbstractScrollArea::viewportEvent(e);
    }
    // Resting on a line tells when it came.
    auto* help = static_cast<QHelpEvent*>(e);
    int top = 0;
    const int line = LineAt(help->pos().y(), top, false);
    if (line >= 0 && !m_lines.Text(line).empty()) {
        // The rectangle covers just this line, so the tip goes away when the mouse leaves it and
        // the next line can show its own time.
        QToolTip::showText(help->globalPos(), FullTime(m_lines.Time(line)), viewport(),
                           QRect(0, top, viewport()->width(), HeightOf(line)));
    } else {
        QToolTip::hideText();
        e->ignore();
    }
    return true;
}

// False lets Tab travel on to keyPressEvent(), which inserts it; in a read-only view it moves the
// focus as usual.
bool HistoryWidget::focusNextPrevChild(bool next) {
    // Tab is typed into the view, as into any multi-line edit.
    return m_readOnly ? QAbstractScrollArea::focusNextPrevChild(next) : false;
}

// Shows the caret at once and starts a fresh interval, so it does not blink out while being moved.
// A flash time of 1000 toggles it every 500 ms; a time of 0 leaves it steady.
void HistoryWidget::RestartBlink() {
    m_caretOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0) {
        m_blink.start(flash / 2, this);
    } else {
        m_blink.stop();
    }
}

void HistoryWidget::timerEvent(QTimerEvent* e) {
    if (e->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(e);
        return;
    }
    m_caretOn = !m_caretOn;
    // Only a narrow strip around the caret is repainted, two pixels wider on each side than its
    // rectangle.
    viewport()->update(CharRect(m_caret).adjusted(-2, 0, 2, 0));
}

void HistoryWidget::inputMethodEvent(QInputMethodEvent* e) {
    if (m_readOnly) {
        e->ignore();
        return;
    }
    // Noted before the commit, since InsertText() can clear m_preedit through Edited().
    const bool hadPreedit = !m_preedit.isEmpty();
    if (!e->commitString().isEmpty() || e->replacementLength() > 0) {
        if (e->replacementLength() > 0) {
            // The start is relative to the caret: at column 10, a start of -3 and a length of 3
            // select columns 7 to 10, which InsertText() then replaces.
            const int from = std::max(0, m_caret.column + e->replacementStart());
            m_anchor = m_lines.Clamp({m_caret.line, from});
            m_caret = m_lines.Clamp({m_caret.line, from + e->replacementLength()});
        }
        InsertText(e->commitString());
    }
    m_preedit = e->preeditString();
    // The composing cursor sits at the end unless the event names another place.
    m_preeditCursor = static_cast<int>(m_preedit.size());
    for (const QInputMethodEvent::Attribute& a : e->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            m_preeditCursor = a.start;
        }
    }
    if (hadPreedit || !m_preedit.isEmpty()) {
        // The cached layout contains the previous composed text. It goes before MoveCaret(), which
        // measures the line again to bring the caret into view.
        m_layouts.erase(m_caret.line);
    }
    MoveCaret(m_caret, false);
    e->accept();
}

QVariant HistoryWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    // CharRect() may flush and lay out lines, which a const method cannot do directly.
    auto* self = const_cast<HistoryWidget*>(this);
    switch (query) {
        case Qt::ImEnabled:
            return !m_readOnly;
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImCursorRectangle:
            // CharRect() works in viewport coordinates, while the query is answered in those of
            // the widget.
            return self->CharRect(m_caret).translated(viewport()->pos());
        case Qt::ImFont:
            return font();
        case Qt::ImCursorPosition:
            return m_caret.column;
        case Qt::ImAnchorPosition:
            // Positions count within the surrounding text, which is the caret's line alone. An
            // anchor on another line cannot be expressed there, so the caret's own column is
            // given, as if nothing were selected.
            return m_anchor.line == m_caret.line ? m_anchor.column : m_caret.column;
        case Qt::ImSurroundingText:
            return ToQString(m_lines.Shown(m_caret.line));
        case Qt::ImCurrentSelection:
            return SelectedText();
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

}  // namespace ui::detail
