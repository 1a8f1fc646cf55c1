// The window state of a report list: its view and the rows behind it. Internal.
#pragma once

#include "platform/ui/detail/ReportModel.h"
#include "platform/ui/detail/ReportView.h"
#include "platform/ui/detail/WindowState.h"

namespace ui::detail {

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
