// CStaticText: a label.
#pragma once

#include <memory>

#include "platform/ui/Wnd.h"

namespace ui {

class CStaticText : public CWnd {
public:
    CStaticText();
    ~CStaticText() override;

protected:
    std::unique_ptr<detail::WindowState> NewWindowState(const CCreateStruct& cs) override;
    // True only for a state whose kind is Label; the answer does not depend on whether its widget
    // exists.
    bool CanSubclass(const detail::WindowState& state) const override;
};

}  // namespace ui
