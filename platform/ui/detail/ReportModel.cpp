/*
 * Keeps the list's rows, headings and icons and tells Qt views of changes in batches. Two
 * numberings run side by side: published positions, which rowCount and data use, and whole
 * positions that count pending rows too, which the editing methods take; the row store converts
 * between them. Inserts gather in m_pending and edits in m_changed, and PostFlush queues one Flush
 * for both. Operations that need the two numberings to agree, such as Remove and SetIcons, flush
 * first.
 */
#include "platform/ui/detail/ReportModel.h"

#include <algorithm>

#include "platform/ui/Styles.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"

namespace ui::detail {

ReportModel::ReportModel() = default;
ReportModel::~ReportModel() = default;

int ReportModel::rowCount(const QModelIndex& parent) const {
    // With 10 rows stored and 3 of them pending, the view is told 7. A valid parent is a cell, and
    // cells have no children.
    return parent.isValid() ? 0 : m_rows.Size() - m_rows.PendingCount();
}

int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    // The view asks by published position. If the row at position 2 is pending, published row 2 is
    // found at position 3.
    const RowStore::Row* found = m_rows.At(m_rows.FromPublished(index.row()));
    if (!found) {
        return {};
    }
    const RowStore::Row& row = *found;
    if (role == Qt::DisplayRole) {
        auto col = static_cast<std::size_t>(index.column());
        // A row may hold fewer cells than there are headings; the missing ones read as empty text.
        return col < row.cells.size() ? ToQt(row.cells[col]) : QString();
    }
    if (role == Qt::DecorationRole && index.column() == 0 && m_icons && row.image >= 0 &&
        row.image < static_cast<int>(m_icons->pixmaps.size())) {
        return m_icons->pixmaps[static_cast<std::size_t>(row.image)];
    }
    return {};
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(m_headings.size())) {
        return ToQt(m_headings[static_cast<std::size_t>(section)]);
    }
    return {};
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const {
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

// An unsorted index is clamped to 0..Count(), so a negative one inserts first and one past the end
// appends.
int ReportModel::Insert(int index, const std::string& text, int image, bool sorted) {
    // After every row whose text is not greater: equal texts keep insertion order.
    int at = sorted ? m_rows.UpperBound(text) : std::clamp(index, 0, Count());
    Pend(at, m_rows.Insert(at, text, image, true, static_cast<int>(m_headings.size())));
    return at;
}

// Widens the pending span to take in the new row. After an insert at 3 the span is 3..3; another
// at 3 pushes the earlier row to 4 and gives 3..4. An insert at 7 instead gives 3..7, which two
// rows do not fill.
void ReportModel::Pend(int at, RowStore::Row* row) {
    if (m_pending.empty()) {
        m_pendingFirst = at;
        m_pendingLast = at;
    } else {
        // Rows at or after the new one moved down by one.
        m_pendingFirst = std::min(m_pendingFirst + (m_pendingFirst >= at ? 1 : 0), at);
        m_pendingLast = std::max(m_pendingLast + (m_pendingLast >= at ? 1 : 0), at);
    }
    m_pending.push_back(row);
    PostFlush();
}

void ReportModel::PostFlush() {
    if (!m_flushPosted) {
        m_flushPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before flushing, so that a change made while the view is being told can
                // post another flush.
                m_flushPosted = false;
                Flush();
            },
            Qt::QueuedConnection);
    }
}

void ReportModel::TellChanged() {
    if (m_changed.empty()) {
        return;
    }
    // The list is taken out before anything is emitted: a slot that edits rows then adds to a
    // fresh list, not the one being walked.
    std::vector<int> rows = std::move(m_changed);
    m_changed.clear();
    // Without columns there is no valid index to send, so the edits are dropped.
    if (columnCount() == 0) {
        return;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // One notice per run of neighbouring rows.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i + 1;
        while (j < rows.size() && rows[j] == rows[j - 1] + 1) {
            ++j;
        }
        // For 7, 3, 4, 3 the sorted list is 3, 4, 7, and two notices go out: 3 to 4, and 7.
        emit dataChanged(index(rows[i], 0), index(rows[j - 1], columnCount() - 1));
        i = j;
    }
}

void ReportModel::Flush() {
    // Told before new rows are published: the positions are those the view knows now.
    TellChanged();
    if (m_pending.empty()) {
        return;
    }
    const int n = Count();
    const int count = static_cast<int>(m_pending.size());
    // Pending rows at 3, 4 and 5 give 5 - 3 + 1 = 3, their count, so no published row lies between
    // them.
    if (m_pendingLast - m_pendingFirst + 1 == count) {
        // One run of new rows: an ordinary insert.
        beginInsertRows(QModelIndex(), m_pendingFirst, m_pendingLast);
        for (RowStore::Row* r : m_pending) {
            m_rows.Publish(r);
        }
        m_pending.clear();
        endInsertRows();
        return;
    }
    // Rows spread over the list (a sorted list fills in the server's order): the view is
    // told of as many rows added at the end, and of every row from the first new one on
    // as changed. What it holds on to (the current and the selected rows) goes where its
    // rows are now.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    // Read before publishing, while the two numberings still differ. createIndex is used because
    // index() refuses rows beyond the present rowCount().
    for (const QModelIndex& i : from) {
        int now = m_rows.FromPublished(i.row());
        to.push_back(now >= 0 ? createIndex(now, i.column()) : QModelIndex());
    }
    // With 10 rows of which 3 are new, rows 7 to 9 are announced. Adding at the end leaves the
    // persistent indexes unshifted until they are remapped below.
    beginInsertRows(QModelIndex(), n - count, n - 1);
    for (RowStore::Row* r : m_pending) {
        m_rows.Publish(r);
    }
    m_pending.clear();
    endInsertRows();
    changePersistentIndexList(from, to);
    if (columnCount() > 0) {
        emit dataChanged(index(m_pendingFirst, 0), index(n - 1, columnCount() - 1));
    }
}

bool ReportModel::Remove(int row) {
    if (row < 0 || row >= Count()) {
        return false;
    }
    // After this no row is pending, so row is also the position the view knows.
    Flush();
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.Remove(row);
    endRemoveRows();
    return true;
}

void ReportModel::Clear() {
    beginResetModel();
    m_rows.Clear();
    // These pointers refer to rows the store has just dropped, so they must go with them. A flush
    // already posted then finds nothing to tell.
    m_pending.clear();
    m_changed.clear();
    endResetModel();
}

bool ReportModel::SetText(int row, int column, const std::string& text) {
    if (row < 0 || row >= Count() || column < 0 || column >= static_cast<int>(m_headings.size())) {
        return false;
    }
    m_rows.SetCell(row, column, text);
    // A pending row needs no change notice: the view first reads its cells once the row is
    // published.
    if (!m_rows.At(row)->pending) {
        m_changed.push_back(m_rows.PublishedIndex(row));
        PostFlush();
    }
    return true;
}

// The result points at the row's own cell, not a copy; it is null for a missing row or cell.
const std::string* ReportModel::Text(int row, int column) const {
    const RowStore::Row* r = m_rows.At(row);
    if (!r || column < 0) {
        return nullptr;
    }
    return static_cast<std::size_t>(column) < r->cells.size()
               ? &r->cells[static_cast<std::size_t>(column)]
               : nullptr;
}

bool ReportModel::SetImage(int row, int image) {
    if (row < 0 || row >= Count()) {
        return false;
    }
    m_rows.SetImage(row, image);
    if (!m_rows.At(row)->pending) {
        m_changed.push_back(m_rows.PublishedIndex(row));
        PostFlush();
    }
    return true;
}

int ReportModel::Image(int row) const {
    const RowStore::Row* r = m_rows.At(row);
    return r ? r->image : -1;
}

bool ReportModel::Swap(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count()) {
        return false;
    }
    if (a == b) {
        return true;
    }
    // A pending row trading places with a published one could reorder what the view
    // holds: it hears of the rows first.
    if (m_rows.At(a)->pending || m_rows.At(b)->pending) {
        Flush();
    }
    m_rows.Swap(a, b);
    // Told as changed contents, not as a move, so selection and current row stay at their
    // positions.
    m_changed.push_back(m_rows.PublishedIndex(a));
    m_changed.push_back(m_rows.PublishedIndex(b));
    PostFlush();
    return true;
}

// The search begins after start: -1 begins at row 0, 4 at row 5.
int ReportModel::Find(const std::string& text, int start) const {
    return m_rows.Find(text, std::max(0, start + 1));
}

int ReportModel::FindImage(int image, int start) const {
    return m_rows.FindImage(image, std::max(0, start + 1));
}

int ReportModel::InsertColumn(int index, const std::string& heading) {
    int n = static_cast<int>(m_headings.size());
    index = std::clamp(index, 0, n);
    Flush();
    beginInsertColumns(QModelIndex(), index, index);
    m_headings.insert(m_headings.begin() + index, heading);
    // A column added at the end leaves the rows as they are; reading copes with the shorter rows.
    if (index < n) {
        m_rows.InsertColumn(index);
    }
    endInsertColumns();
    return index;
}

std::string ReportModel::Heading(int column) const {
    if (column < 0 || column >= static_cast<int>(m_headings.size())) {
        return {};
    }
    return m_headings[static_cast<std::size_t>(column)];
}

void ReportModel::SetIcons(const IconListData* icons) {
    // Published first, so that Count() equals rowCount() and the last index below is valid. Only
    // the pointer is kept, so the icon list must outlive its use here.
    Flush();
    m_icons = icons;
    if (Count() > 0) {
        emit dataChanged(index(0, 0), index(Count() - 1, 0), {Qt::DecorationRole});
    }
}

}  // namespace ui::detail
