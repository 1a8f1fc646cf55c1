// CTabStrip: a row of tabs, each with a text and an integer datum. Programmatic
// changes never notify; a user's click on another tab sends WM_NOTIFY TCN_SELCHANGE
// with the strip's id to the parent. The strip spans its whole window: the tab row at
// the top and a frame below, on which views are shown by bringing them to the top.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Wnd.h"

namespace ui {

class CTabStrip : public CWnd {
public:
    CTabStrip();
    ~CTabStrip() override;

    // Inserts a tab at index (clamped to the end); returns its index or -1.
    int InsertItem(int index, const std::string& text, long data);
    bool DeleteItem(int index);
    bool DeleteAllItems();
    int GetItemCount() const;
    // False when there is no such tab.
    bool GetItem(int index, std::string* text, long* data) const;
    std::string GetItemText(int index) const;
    long GetItemData(int index) const;
    // The selected tab, -1 when none.
    int GetCurSel() const;
    // Selects without notifying; returns the previous selection, -1 when the index is bad.
    int SetCurSel(int index);
    // A tab's rectangle in client coordinates.
    CRect GetItemRect(int index) const;

    static const CMessageMap<CTabStrip> kMessageMap;
    const CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    std::unique_ptr<detail::WindowState> NewWindowState(const CCreateStruct& cs) override;
};

}  // namespace ui
