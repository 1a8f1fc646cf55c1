#include "platform/ui/detail/ReportModel.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/text/Cp949.h"
#include "platform/ui/Styles.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"

namespace ui::detail {

namespace {
unsigned char Lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Whole-text equality, Latin letters without regard to case. Two-byte characters are
// compared exactly: their second byte may look like a Latin letter.
bool EqualsIgnoringLatinCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (text::IsLeadByte(ca) && i + 1 < a.size()) {
            if (ca != cb || a[i + 1] != b[i + 1]) {
                return false;
            }
            ++i;
            continue;
        }
        if (Lower(ca) != Lower(cb)) {
            return false;
        }
    }
    return true;
}
}  // namespace

ReportModel::Row* ReportModel::RowStore::At(int index) const {
    if (index < 0 || index >= m_size) {
        return nullptr;
    }
    auto [b, i] = Locate(index);
    return m_blocks[b][i];
}

std::pair<std::size_t, std::size_t> ReportModel::RowStore::Locate(int index) const {
    std::size_t rest = static_cast<std::size_t>(index);
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        if (rest < m_blocks[b].size()) {
            return {b, rest};
        }
        rest -= m_blocks[b].size();
    }
    if (m_blocks.empty()) {
        return {0, 0};
    }
    return {m_blocks.size() - 1, m_blocks.back().size()};
}

void ReportModel::RowStore::Insert(int index, Row* row) {
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
    }
    auto [b, i] = Locate(index);
    auto& block = m_blocks[b];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(i), row);
    ++m_size;
    if (block.size() > 2 * kMaxBlock) {
        std::vector<Row*> tail(block.begin() + kMaxBlock, block.end());
        block.resize(kMaxBlock);
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
    }
}

ReportModel::Row* ReportModel::RowStore::Take(int index) {
    auto [b, i] = Locate(index);
    auto& block = m_blocks[b];
    Row* row = block[i];
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(i));
    if (block.empty()) {
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b));
    }
    --m_size;
    return row;
}

void ReportModel::RowStore::Clear() {
    for (auto& b : m_blocks) {
        for (Row* r : b) {
            delete r;
        }
    }
    m_blocks.clear();
    m_size = 0;
}

int ReportModel::RowStore::UpperBound(const std::string& text) const {
    // The last block whose first row is not greater than text, then within it.
    auto bit = std::upper_bound(m_blocks.begin(), m_blocks.end(), text,
                                [](const std::string& t, const std::vector<Row*>& block) {
                                    return t < block.front()->cells[0];
                                });
    if (bit == m_blocks.begin()) {
        return 0;
    }
    --bit;
    int before = 0;
    for (auto it = m_blocks.begin(); it != bit; ++it) {
        before += static_cast<int>(it->size());
    }
    auto rit = std::upper_bound(bit->begin(), bit->end(), text,
                                [](const std::string& t, const Row* r) { return t < r->cells[0]; });
    return before + static_cast<int>(rit - bit->begin());
}

ReportModel::~ReportModel() = default;

int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.Size();
}

int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count()) {
        return {};
    }
    const Row& row = *m_rows.At(index.row());
    if (role == Qt::DisplayRole) {
        auto col = static_cast<std::size_t>(index.column());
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

int ReportModel::Insert(int index, const std::string& text, int image, bool sorted) {
    int n = Count();
    if (sorted) {
        // After every row whose text is not greater: equal texts keep insertion order.
        index = m_rows.UpperBound(text);
    } else {
        index = std::clamp(index, 0, n);
    }
    auto row = std::make_unique<Row>();
    row->cells.push_back(text);
    row->image = image;
    beginInsertRows(QModelIndex(), index, index);
    m_rows.Insert(index, row.release());
    endInsertRows();
    return index;
}

bool ReportModel::Remove(int row) {
    if (row < 0 || row >= Count()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row);
    delete m_rows.Take(row);
    endRemoveRows();
    return true;
}

void ReportModel::Clear() {
    beginResetModel();
    m_rows.Clear();
    endResetModel();
}

bool ReportModel::SetText(int row, int column, const std::string& text) {
    if (row < 0 || row >= Count() || column < 0 || column >= static_cast<int>(m_headings.size())) {
        return false;
    }
    auto& cells = m_rows.At(row)->cells;
    if (cells.size() <= static_cast<std::size_t>(column)) {
        cells.resize(static_cast<std::size_t>(column) + 1);
    }
    cells[static_cast<std::size_t>(column)] = text;
    QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole});
    return true;
}

const std::string* ReportModel::Text(int row, int column) const {
    if (row < 0 || row >= Count() || column < 0) {
        return nullptr;
    }
    const auto& cells = m_rows.At(row)->cells;
    return static_cast<std::size_t>(column) < cells.size()
               ? &cells[static_cast<std::size_t>(column)]
               : nullptr;
}

bool ReportModel::SetImage(int row, int image) {
    if (row < 0 || row >= Count()) {
        return false;
    }
    m_rows.At(row)->image = image;
    QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::DecorationRole});
    return true;
}

int ReportModel::Image(int row) const {
    if (row < 0 || row >= Count()) {
        return -1;
    }
    return m_rows.At(row)->image;
}

int ReportModel::Find(const std::string& text, int start) const {
    int i = 0;
    int found = -1;
    int from = std::max(0, start + 1);
    m_rows.ForEach([&](const Row& r) {
        if (found < 0 && i >= from && EqualsIgnoringLatinCase(r.cells[0], text)) {
            found = i;
        }
        ++i;
    });
    return found;
}

int ReportModel::InsertColumn(int index, const std::string& heading) {
    int n = static_cast<int>(m_headings.size());
    index = std::clamp(index, 0, n);
    beginInsertColumns(QModelIndex(), index, index);
    m_headings.insert(m_headings.begin() + index, heading);
    if (index < n) {
        m_rows.ForEach([index](Row& row) {
            if (row.cells.size() > static_cast<std::size_t>(index)) {
                row.cells.insert(row.cells.begin() + index, std::string());
            }
        });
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
    m_icons = icons;
    if (Count() > 0) {
        emit dataChanged(index(0, 0), index(Count() - 1, 0), {Qt::DecorationRole});
    }
}

ReportView::ReportView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setIndentation(0);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setSortingEnabled(false);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    header()->setMinimumSectionSize(0);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ReportView::EnsureLayout() {
    if (!isVisible() && testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent e(size(), QSize());
        QApplication::sendEvent(this, &e);
        setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    updateGeometries();
    executeDelayedItemsLayout();
}

ReportState::ReportState(CWnd* o, const CCreateStruct& cs)
    : WindowState(o, WindowKind::ReportList, cs) {}

QRect ReportState::ClientRect() const {
    if (!view) {
        return {};
    }
    QRect r = view->contentsRect();
    if (view->verticalScrollBar()->isVisibleTo(view)) {
        r.setRight(r.right() - view->verticalScrollBar()->sizeHint().width());
    }
    if (view->horizontalScrollBar()->isVisibleTo(view)) {
        r.setBottom(r.bottom() - view->horizontalScrollBar()->sizeHint().height());
    }
    return r;
}

void ReportState::ApplyFont(const QFont& f) {
    if (view) {
        view->setFont(f);
        view->header()->setFont(f);
    }
}

}  // namespace ui::detail
