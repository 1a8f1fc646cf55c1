// CButton: a push button (BS_PUSHBUTTON, BS_DEFPUSHBUTTON), an automatic check box
// (BS_AUTOCHECKBOX) or an automatic radio button (BS_AUTORADIOBUTTON; a group runs
// from a button with WS_GROUP to the next control with WS_GROUP). A click sends
// WM_COMMAND BN_CLICKED with the button's id to the parent.
#pragma once

#include <memory>

#include "platform/ui/Wnd.h"

namespace ui {

class CButton : public CWnd {
public:
    CButton();
    ~CButton() override;

    // BST_CHECKED or BST_UNCHECKED.
    void SetCheck(int state);
    int GetCheck() const;
    // Clicks it as a user would; nothing when it is disabled.
    void Click();

    static const CMessageMap<CButton> kMessageMap;
    const CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    std::unique_ptr<detail::WindowState> NewWindowState(const CCreateStruct& cs) override;
    bool CanSubclass(const detail::WindowState& state) const override;
};

}  // namespace ui
