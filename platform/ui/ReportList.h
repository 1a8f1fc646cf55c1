// CReportList: a report-style list view: columns with headers, rows of cell texts, an
// optional small icon per row.
//
// Rows added one after another reach the screen together, when the event loop comes
// round; every operation here sees them at once.
//
// Styles read at creation: LVS_SINGLESEL, LVS_SHOWSELALWAYS (selection shown also
// without focus), LVS_SORTASCENDING (rows kept in ascending order of column-0 text,
// compared byte by byte as CP949; equal texts keep their insertion order),
// WS_EX_CLIENTEDGE (sunken edge), WS_BORDER. LVS_REPORT is the only view there is.
//
// Mouse presses reach the list's message map first (WM_LBUTTONDOWN, WM_RBUTTONDOWN,
// WM_LBUTTONDBLCLK); the default handling then selects the row under the point and
// notifies the parent with WM_NOTIFY NM_CLICK, NM_RCLICK or NM_DBLCLK (a CListNotify).
// A context-menu request that the list does not handle goes on to the parent.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Wnd.h"

namespace ui {

class CIconList;

class CReportList : public CWnd {
public:
    CReportList();
    ~CReportList() override;

    // Columns. Widths in pixels; zero or negative widths show the column closed.
    int InsertColumn(int index, const std::string& heading, int width, int format = LVCFMT_LEFT);
    bool SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    int GetColumnCount() const;
    std::string GetColumnHeading(int column) const;

    // Inserts a row at index (clamped to the end) with column-0 text and icon; in a
    // sorted list the row goes where the order puts it. Returns the index where the row
    // landed, or -1.
    int InsertItem(int index, const std::string& text, int image = -1);
    bool SetItemText(int row, int column, const std::string& text);
    // Empty when the cell does not exist.
    std::string GetItemText(int row, int column) const;
    bool DeleteItem(int row);
    bool DeleteAllItems();
    int GetItemCount() const;
    // The first row after start whose column-0 text equals text as a whole, Latin
    // letters compared without regard to case; -1 if none. Takes about the same time
    // however many rows the list holds.
    int FindItem(const std::string& text, int start = -1) const;
    // The first row after start that shows icon image; -1 if none. Skips rows by the
    // block, not one by one.
    int FindItemWithImage(int image, int start = -1) const;
    // Exchanges two rows whole (every cell and the icon); false when either is no row.
    bool SwapItems(int a, int b);
    // Keeps *index on the row it names while rows are inserted before it, deleted or
    // swapped: it moves with that row, and becomes -1 when that row is deleted and when
    // every row is. Whoever owns *index may set it at any time. nullptr stops it.
    void FollowRow(int* index) { m_followed = index; }
    // The row under a point in client coordinates, -1 when none. Without full-row
    // selection only column 0 counts.
    int HitTest(CPoint clientPoint) const;
    // The row's rectangle in client coordinates (empty when it has none).
    CRect GetItemRect(int row) const;

    // Small icons; the list is not owned. Returns the previous list.
    CIconList* SetImageList(CIconList* list, int kind = LVSIL_SMALL);
    // The row's icon index, -1 when the row does not exist or has none.
    int GetItemImage(int row) const;
    bool SetItemImage(int row, int image);

    // LVS_EX_FULLROWSELECT: a press anywhere in a row selects it.
    void SetExtendedStyle(unsigned exStyle);
    unsigned GetExtendedStyle() const;

    // The selected row, -1 when none.
    int GetSelectedItem() const;
    bool SelectItem(int row);

    static const CMessageMap<CReportList> kMessageMap;
    const CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    LRESULT DefWindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    std::unique_ptr<detail::WindowState> NewWindowState(const CCreateStruct& cs) override;
    bool CanSubclass(const detail::WindowState& state) const override;

private:
    int* m_followed = nullptr;
};

}  // namespace ui
