/*
 * Draws a report list as rows of one shared height under a header. The vertical scroll bar counts
 * rows, not pixels, so a row's place on screen, a hit test and the painted range come from the top
 * row and one multiplication or division; column places come from the header. Events that read
 * rows make the model flush before the base class handles them. Model notices bring the scroll
 * range up to date where the row count changed, and repaint only if they touch rows on screen.
 * EnsureLayout brings all this up to date for a view that is not shown yet.
 */
#include "platform/ui/detail/ReportView.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/ui/detail/ReportModel.h"

namespace ui::detail {

namespace {

// Draws cells as the item delegate does, without a focus frame around one cell: the
// list selects whole rows.
class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class fills the option first; the focus state that paintEvent sets on the
        // current cell is then taken off.
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

// Events that read rows on screen: pending rows are published before them.
bool NeedsRows(QEvent::Type t) {
    switch (t) {
        case QEvent::Paint:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::ToolTip:
            return true;
        default:
            return false;
    }
}

}  // namespace

ReportView::ReportView(QWidget* parent) : QAbstractItemView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIconSize(QSize(16, 16));
    setItemDelegate(new RowDelegate(this));
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setStretchLastSection(false);
    m_header->setSectionsMovable(false);
    m_header->setSectionsClickable(false);
    m_header->setHighlightSections(false);
    // Lets a column shrink to nothing; paintEvent skips columns without width.
    m_header->setMinimumSectionSize(0);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A column's width or the number of columns decides the horizontal range and the header's
    // height, so both signals end in a full relayout.
    auto relayout = [this] {
        updateGeometries();
        viewport()->update();
    };
    connect(m_header, &QHeaderView::sectionResized, this, relayout);
    connect(m_header, &QHeaderView::sectionCountChanged, this, relayout);
    connect(this, &QAbstractItemView::iconSizeChanged, this,
            [this](const QSize&) { UpdateRowHeight(); });
    UpdateRowHeight();
}

void ReportView::SetReportModel(ReportModel* model) {
    m_model = model;
    // View and header share one model, so new columns reach the header directly, and its
    // sectionCountChanged then lays out the view.
    setModel(model);
    m_header->setModel(model);
    // The overridable rowsAboutToBeRemoved comes while the model still counts the rows. The scroll
    // range needs the count after the removal, hence this signal.
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int) {
                UpdateScrollRange();
                UpdateFrom(first);
            });
    // Measured again because the model decides whether rows must have room for an icon.
    UpdateRowHeight();
}

void ReportView::UpdateRowHeight() {
    // What the item delegate asks for a row of text, with an icon when the list has them.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    // A sample with a capital and a descender; only the height of the result is used, and it
    // serves for every row.
    option.text = QStringLiteral("Xg");
    if (m_model && m_model->HasIcons()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.decorationSize = iconSize();
    }
    QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    // At least 1, since positions are found by dividing by the row height.
    int height = std::max(1, size.height());
    if (height != m_rowHeight) {
        m_rowHeight = height;
        updateGeometries();
        viewport()->update();
    }
}

void ReportView::Flush() {
    if (m_model) {
        m_model->Flush();
    }
}

// Counts whole rows: 100 pixels at 18 a row give 5. A viewport lower than one row still gives 1,
// so that paging moves the cursor.
int ReportView::VisibleRows() const {
    return std::max(1, viewport()->height() / m_rowHeight);
}

int ReportView::TopRow() const {
    return verticalScrollBar()->value();
}

// Includes a row cut off at the bottom: 100 pixels at 18 a row give top + 99 / 18, that is top +
// 5, the sixth row. An empty list gives -1.
int ReportView::LastShownRow() const {
    const int rows = model() ? model()->rowCount() : 0;
    const int last = TopRow() + (viewport()->height() - 1) / m_rowHeight;
    return std::min(rows - 1, last);
}

void ReportView::UpdateFrom(int first) {
    // In an empty list the last shown row is -1 and no first row would pass the first test, so
    // emptiness is tested as well.
    if (first <= LastShownRow() || model()->rowCount() == 0) {
        viewport()->update();
    }
}

// In viewport coordinates, and not clipped: with row 5 on top and 18 pixels a row, row 2 lies at y
// = -54.
QRect ReportView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model()) {
        return {};
    }
    return QRect(m_header->sectionViewportPosition(index.column()),
                 (index.row() - TopRow()) * m_rowHeight, m_header->sectionSize(index.column()),
                 m_rowHeight);
}

void ReportView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) {
        return;
    }
    const int row = index.row();
    const int visible = VisibleRows();
    int top = TopRow();
    switch (hint) {
        case PositionAtTop:
            top = row;
            break;
        case PositionAtBottom:
            top = row - visible + 1;
            break;
        case PositionAtCenter:
            top = row - visible / 2;
            break;
        case EnsureVisible:
            // Scrolls as little as will show the row whole. With 5 whole rows and row 10 on top,
            // 10 to 14 are in view; row 15 makes the top 11, row 8 makes it 8.
            if (row < top) {
                top = row;
            } else if (row >= top + visible) {
                top = row - visible + 1;
            }
            break;
    }
    // The scroll bar keeps the value within its range, so a top before row 0 or too near the end
    // needs no check above.
    verticalScrollBar()->setValue(top);
    const int left = m_header->sectionPosition(index.column());
    const int right = left + m_header->sectionSize(index.column());
    QScrollBar* h = horizontalScrollBar();
    if (left < h->value()) {
        h->setValue(left);
    } else if (right > h->value() + viewport()->width()) {
        // Brings the right edge into view unless that would hide the left one. In a viewport of
        // 100, a column from 200 to 280 scrolls to 180; one from 200 to 350 is too wide and
        // scrolls to 200.
        h->setValue(std::min(left, right - viewport()->width()));
    }
}

QModelIndex ReportView::indexAt(const QPoint& point) const {
    // A negative y is refused here because integer division rounds toward zero: -5 / 18 is 0 and
    // would hit the top row.
    if (!model() || point.y() < 0) {
        return {};
    }
    const int row = TopRow() + point.y() / m_rowHeight;
    const int column = m_header->logicalIndexAt(point.x());
    // The header answers -1 right of the last column, so a click there hits no row.
    if (row >= model()->rowCount() || column < 0) {
        return {};
    }
    return model()->index(row, column);
}

QModelIndex ReportView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0) {
        return {};
    }
    const QModelIndex current = currentIndex();
    // Without a current row, whichever key was pressed leads to row 0.
    int row = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : 0;
    if (current.isValid()) {
        switch (action) {
            case MoveUp:
            case MovePrevious:
                --row;
                break;
            case MoveDown:
            case MoveNext:
                ++row;
                break;
            case MovePageUp:
                row -= VisibleRows();
                break;
            case MovePageDown:
                row += VisibleRows();
                break;
            case MoveHome:
                row = 0;
                break;
            case MoveEnd:
                row = rows - 1;
                break;
            case MoveLeft:
            // Rows are selected whole, so left and right leave the cursor where it is.
            case MoveRight:
                break;
        }
    }
    return model()->index(std::clamp(row, 0, rows - 1), column);
}

int ReportView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int ReportView::verticalOffset() const {
    return TopRow() * m_rowHeight;
}

bool ReportView::isIndexHidden(const QModelIndex&) const {
    return false;
}

// Widens the rectangle to whole rows over all columns. With row 3 on top and 18 pixels a row, y
// from 20 to 50 selects rows 4 and 5. A rectangle below the last row is clamped to that row.
void ReportView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const int rows = model() ? model()->rowCount() : 0;
    const int columns = model() ? model()->columnCount() : 0;
    if (rows == 0 || columns == 0) {
        return;
    }
    QRect r = rect.normalized();
    const int first = std::clamp(TopRow() + std::max(0, r.top()) / m_rowHeight, 0, rows - 1);
    const int last = std::clamp(TopRow() + std::max(0, r.bottom()) / m_rowHeight, 0, rows - 1);
    selectionModel()->select(
        QItemSelection(model()->index(first, 0), model()->index(last, columns - 1)), command);
}

QRegion ReportView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int top = TopRow();
    const int last = LastShownRow();
    for (const QItemSelectionRange& range : selection) {
        // Cut to the rows on screen, so a selection of thousands of rows adds only the strip that
        // shows, as wide as the viewport.
        const int first = std::max(range.top(), top);
        const int end = std::min(range.bottom(), last);
        if (first <= end) {
            region += QRect(0, (first - top) * m_rowHeight, viewport()->width(),
                            (end - first + 1) * m_rowHeight);
        }
    }
    return region;
}

int ReportView::HeaderHeight() const {
    // The header's own size hint measures its sections in bold, for highlighted sections
    // that a report list never shows, and so loads the bold face of every font it meets.
    int height = 0;
    for (int i = 0; i < m_header->count(); ++i) {
        QStyleOptionHeader opt;
        opt.initFrom(m_header);
        opt.section = i;
        opt.text = model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        height = std::max(height,
                          m_header->style()
                              ->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), m_header)
                              .height());
    }
    // Without columns this is 0 and the header takes no room.
    return height;
}

void ReportView::updateGeometries() {
    // Setting the margins resizes the viewport, which comes back here.
    if (m_inGeometries || !m_header) {
        return;
    }
    m_inGeometries = true;
    const int headerHeight = m_header->isHidden() ? 0 : HeaderHeight();
    // The top margin pushes the viewport down and leaves a strip for the header, which is then
    // placed just above the viewport. This comes before the scroll ranges, which are worked out
    // from the viewport's new size.
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect vg = viewport()->geometry();
    m_header->setGeometry(vg.left(), vg.top() - headerHeight, vg.width(), headerHeight);
    // Called by name because the method is protected in QHeaderView.
    QMetaObject::invokeMethod(m_header, "updateGeometries");

    UpdateScrollRange();
    QScrollBar* h = horizontalScrollBar();
    h->setSingleStep(std::max(1, m_rowHeight));
    h->setPageStep(viewport()->width());
    h->setRange(0, std::max(0, m_header->length() - viewport()->width()));
    // The new range may have lowered the scroll value, and the header has to follow it.
    m_header->setOffset(h->value());
    m_inGeometries = false;

    QAbstractItemView::updateGeometries();
}

void ReportView::UpdateScrollRange() {
    const int rows = model() ? model()->rowCount() : 0;
    const int visible = VisibleRows();
    QScrollBar* v = verticalScrollBar();
    v->setSingleStep(1);
    v->setPageStep(visible);
    // 50 rows with 12 whole ones in view give 0 to 38; at 38 the last row, 49, is shown whole.
    v->setRange(0, std::max(0, rows - visible));
}

// The header moves with the columns. The viewport is repainted rather than its pixels shifted, as
// dy counts rows here.
void ReportView::scrollContentsBy(int dx, int dy) {
    m_header->setOffset(horizontalScrollBar()->value());
    if (dx != 0 || dy != 0) {
        viewport()->update();
    }
}

void ReportView::paintEvent(QPaintEvent* e) {
    if (!model()) {
        return;
    }
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    // Focus may lie with the view or with its viewport; either counts.
    const bool focused = hasFocus() || viewport()->hasFocus();
    const QRect area = e->rect();
    const int top = TopRow();
    // Only the rows that the exposed area touches are drawn, partly covered ones included.
    const int first = top + std::max(0, area.top()) / m_rowHeight;
    const int last = std::min(model()->rowCount() - 1, top + area.bottom() / m_rowHeight);
    const int columns = model()->columnCount();
    for (int row = first; row <= last; ++row) {
        const int y = (row - top) * m_rowHeight;
        for (int column = 0; column < columns; ++column) {
            const int width = m_header->sectionSize(column);
            const int x = m_header->sectionViewportPosition(column);
            if (width <= 0 || x >= area.right() + 1 || x + width <= area.left()) {
                continue;
            }
            const QModelIndex index = model()->index(row, column);
            option.rect = QRect(x, y, width, m_rowHeight);
            // One option serves for all the cells, so each starts from the plain state; otherwise
            // selected or focus would carry over to the next cell.
            option.state = state;
            if (selectionModel() && selectionModel()->isSelected(index)) {
                option.state |= QStyle::State_Selected;
            }
            if (focused && index == current) {
                option.state |= QStyle::State_HasFocus;
            }
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }
}

bool ReportView::event(QEvent* e) {
    if (NeedsRows(e->type())) {
        // The view's own events, such as key presses, pass here; those of the viewport, such as
        // painting and the mouse, pass through viewportEvent. Both flush, so that neither works on
        // outdated rows.
        Flush();
    } else if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        // The base class takes in the new font or style first, so that the row height is measured
        // with it.
        bool handled = QAbstractItemView::event(e);
        UpdateRowHeight();
        return handled;
    }
    return QAbstractItemView::event(e);
}

bool ReportView::viewportEvent(QEvent* e) {
    if (NeedsRows(e->type())) {
        Flush();
    }
    return QAbstractItemView::viewportEvent(e);
}

void ReportView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    // The range is set before the repaint test, which reads the top row from the scroll bar.
    UpdateScrollRange();
    UpdateFrom(start);
}

void ReportView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                             const QList<int>& roles) {
    // Without valid corners there are no rows to cut down, so the notice goes on as it came.
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Rows published all over a long list are told as changed from the first new one to
    // the end, and rows trade places far below: what is off screen stays undrawn.
    const int first = std::max(topLeft.row(), TopRow());
    const int last = std::min(bottomRight.row(), LastShownRow());
    if (first > last) {
        return;
    }
    // With rows 10 to 20 on screen, a change of rows 5 to 500 is passed on as 10 to 20.
    QAbstractItemView::dataChanged(model()->index(first, topLeft.column()),
                                   model()->index(last, bottomRight.column()), roles);
}

void ReportView::EnsureLayout() {
    Flush();
    // Qt holds back the resize event of a hidden widget until it is shown. It is sent here by hand
    // so that the viewport takes its size now, and the mark is cleared so that showing does not
    // send it again.
    if (!isVisible() && testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent e(size(), QSize());
        QApplication::sendEvent(this, &e);
        setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    // Comes after the flush and the resize, since it reads both the row count and the viewport's
    // size.
    updateGeometries();
    executeDelayedItemsLayout();
}

}  // namespace ui::detail
