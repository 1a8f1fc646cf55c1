/*
 * Works out the client area of a report list from its view, and passes fonts on to the view and
 * its header.
 */
#include "platform/ui/detail/ReportState.h"

#include <QHeaderView>
#include <QScrollBar>

namespace ui::detail {

ReportState::ReportState(CWnd* o, const CCreateStruct& cs)
    : WindowState(o, WindowKind::ReportList, cs) {}

QRect ReportState::ClientRect() const {
    if (!view) {
        return {};
    }
    QRect r = view->contentsRect();
    // Asked relative to the view, so a bar counts even while the window itself is hidden.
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
