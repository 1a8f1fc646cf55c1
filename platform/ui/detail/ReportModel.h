// The rows behind a report list: vector storage, binary-search insertion when sorted.
// Internal.
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/detail/WindowState.h"

namespace ui::detail {

struct IconListData;

class ReportModel : public QAbstractTableModel {
public:
    struct Row {
        std::vector<std::string> cells;  // CP949; cells[0] is column 0
        int image = -1;
    };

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
    int Find(const std::string& text, int start) const;
    int InsertColumn(int index, const std::string& heading);
    std::string Heading(int column) const;
    void SetIcons(const IconListData* icons);
    int Count() const { return m_rows.Size(); }

    ~ReportModel() override;

private:
    // Rows in blocks of bounded size, so that an insert moves a few hundred pointers,
    // not all that follow it, and a sorted insert finds its block by binary search.
    class RowStore {
    public:
        ~RowStore() { Clear(); }
        int Size() const { return m_size; }
        Row* At(int index) const;
        void Insert(int index, Row* row);
        Row* Take(int index);
        void Clear();
        // Where a row with column-0 text belongs after every row not greater than it.
        int UpperBound(const std::string& text) const;
        template <class F>
        void ForEach(F f) const {
            for (const auto& b : m_blocks) {
                for (Row* r : b) {
                    f(*r);
                }
            }
        }

    private:
        static constexpr std::size_t kMaxBlock = 512;
        // The block holding index, and index within it; index == size goes to the end.
        std::pair<std::size_t, std::size_t> Locate(int index) const;
        std::vector<std::vector<Row*>> m_blocks;
        int m_size = 0;
    };
    RowStore m_rows;
    std::vector<std::string> m_headings;
    const IconListData* m_icons = nullptr;
};

class ReportView : public QTreeView {
public:
    explicit ReportView(QWidget* parent);
    // Lays the view out now, also while it is hidden, so that geometry questions get
    // the answer they would get on screen.
    void EnsureLayout();
};

class ReportState : public WindowState {
public:
    ReportState(CWnd* owner, const CCreateStruct& cs);
    QRect ClientRect() const override;
    void ApplyFont(const QFont& f) override;

    ReportView* view = nullptr;
    ReportModel* model = nullptr;
    unsigned extendedStyle = 0;
    const void* iconList = nullptr;  // the CIconList set, for SetImageList's answer
};

}  // namespace ui::detail
