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
    int Count() const { return static_cast<int>(m_rows.size()); }

private:
    std::vector<std::unique_ptr<Row>> m_rows;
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
