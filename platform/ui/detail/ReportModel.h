// The rows behind a report list. Internal.
//
// Rows inserted one after another are told to the view together: an insert marks its
// row pending and the model publishes every pending row in one notification, when the
// event loop comes round (a posted flush) or as soon as anything needs the view to know
// them (a paint, a hit test, a selection, a removal). Until then the view sees the rows
// it was told of, in their order; their edits and rows that trade places are told with
// the same flush. Indexes in this class's own operations always count every row.
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/detail/RowStore.h"

namespace ui::detail {

struct IconListData;

class ReportModel : public QAbstractTableModel {
public:
    ReportModel();
    ~ReportModel() override;

    // What the view is told: the published rows.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Returns where the row landed.
    int Insert(int index, const std::string& text, int image, bool sorted);
    bool Remove(int row);
    void Clear();
    bool SetText(int row, int column, const std::string& text);
    const std::string* Text(int row, int column) const;
    bool SetImage(int row, int image);
    int Image(int row) const;
    // Exchanges the two rows whole: cells and icon.
    bool Swap(int a, int b);
    int Find(const std::string& text, int start) const;
    int FindImage(int image, int start) const;
    int InsertColumn(int index, const std::string& heading);
    std::string Heading(int column) const;
    void SetIcons(const IconListData* icons);
    bool HasIcons() const { return m_icons != nullptr; }
    // Every row, published or not.
    int Count() const { return m_rows.Size(); }

    // Tells the view of the pending rows now, in one notification.
    void Flush();

private:
    void Pend(int at, RowStore::Row* row);
    void PostFlush();
    // Tells the view of the rows edited or moved since it was last told.
    void TellChanged();

    RowStore m_rows;
    std::vector<std::string> m_headings;
    const IconListData* m_icons = nullptr;
    // Pending rows in the order they came, and the span of positions they cover.
    std::vector<RowStore::Row*> m_pending;
    int m_pendingFirst = 0;
    int m_pendingLast = 0;
    // Published positions of rows edited or moved, told once per turn of the loop: a
    // member list swaps its top row at every arrival and fills in each member's user id.
    std::vector<int> m_changed;
    bool m_flushPosted = false;
};

}  // namespace ui::detail
