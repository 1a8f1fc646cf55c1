// CGroupBox: a frame with a caption around other controls.
#pragma once

#include <memory>

#include "platform/ui/Wnd.h"

namespace ui {

class CGroupBox : public CWnd {
public:
    CGroupBox();
    ~CGroupBox() override;

protected:
    std::unique_ptr<detail::WindowState> NewWindowState(const CCreateStruct& cs) override;
    bool CanSubclass(const detail::WindowState& state) const override;
};

}  // namespace ui
