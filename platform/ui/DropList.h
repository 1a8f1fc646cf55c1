// CDropList: a drop-down list of texts (not editable). Choosing an item sends
// WM_COMMAND CBN_SELCHANGE to the parent.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Wnd.h"

namespace ui {

class CDropList : public CWnd {
public:
    CDropList();
    ~CDropList() override;

    // Returns the new item's index (sorted lists put it in order).
    int AddString(const std::string& text);
    void ResetContent();
    int GetCount() const;
    // -1 selects nothing. Returns the index, or -1.
    int SetCurSel(int index);
    int GetCurSel() const;
    std::string GetLBText(int index) const;

    static const CMessageMap<CDropList> kMessageMap;
    const CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    std::unique_ptr<detail::WindowState> NewWindowState(const CCreateStruct& cs) override;
    bool CanSubclass(const detail::WindowState& state) const override;
};

}  // namespace ui
