// The view of a report list: a column header over rows of one height. A row's place
// is its index times the row height, so nothing here walks the rows: inserting,
// removing or changing rows costs the view only the rows on screen. Internal.
#pragma once

#include <QAbstractItemView>
#include <QHeaderView>

namespace ui::detail {

class ReportModel;

class ReportView : public QAbstractItemView {
public:
    explicit ReportView(QWidget* parent);
    // The view's model for good.
    void SetReportModel(ReportModel* model);
    QHeaderView* header() const { return m_header; }
    // Publishes pending rows and lays the view out now, also while it is hidden, so that
    // geometry questions get the answer they would get on screen.
    void EnsureLayout();
    // Rows are one height, from the font and, when the list has icons, the icon size.
    void UpdateRowHeight();
    int RowHeight() const { return m_rowHeight; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    void Flush();
    // Rows shown whole in the viewport (at least 1), the first one shown, and the last
    // one the viewport shows whole or in part.
    int VisibleRows() const;
    int HeaderHeight() const;
    int TopRow() const;
    int LastShownRow() const;
    // Draws again what changed from row first on, if any of it is on screen.
    void UpdateFrom(int first);
    // The vertical scroll bar counts rows: the first one shown is its value.
    void UpdateScrollRange();

    QHeaderView* m_header = nullptr;
    ReportModel* m_model = nullptr;
    int m_rowHeight = 1;
    bool m_inGeometries = false;
};

}  // namespace ui::detail
