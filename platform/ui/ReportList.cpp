/*
 * Drives a Qt item view and its row model behind a list-control interface that mimics the Windows
 * one. NewWindowState builds the view and model and stores both in a ReportState; later calls
 * fetch that state through RS and give a neutral result (-1, 0, false or empty) when there is no
 * such window. Cell data goes to the model, while geometry and selection go to the view, so code
 * that needs those first calls EnsureLayout or Flush to bring the view up to date with pending
 * rows. Inserting, deleting and swapping rows also adjust the caller's index set by FollowRow.
 * Mouse presses run through DefWindowProc, which combines HitTest, SelectItem and a notification
 * to the parent.
 */
#include "platform/ui/ReportList.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <algorithm>

#include "platform/ui/IconList.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"
#include "platform/ui/detail/ReportState.h"

namespace ui {

using detail::ReportState;

const CMessageMap<CReportList> CReportList::kMessageMap{&CWnd::kMessageMap, {}};

namespace {
// The cast is unchecked, so the kind test is what guards it: callers must test for null before
// using the result, which also covers a list whose widget does not exist.
ReportState* RS(const CWnd* w) {
    auto* s = static_cast<ReportState*>(w->State());
    return (s && s->widget && s->kind == detail::WindowKind::ReportList) ? s : nullptr;
}
}  // namespace

CReportList::CReportList() = default;
CReportList::~CReportList() = default;

std::unique_ptr<detail::WindowState> CReportList::NewWindowState(const CCreateStruct& cs) {
    auto state = std::make_unique<ReportState>(this, cs);
    auto* view = new detail::ReportView(detail::ParentWidgetFor(cs));
    auto* model = new detail::ReportModel();
    // The view becomes the model's Qt parent, so the model is deleted with it and needs no
    // separate cleanup.
    model->setParent(view);
    view->SetReportModel(model);
    view->setSelectionMode((cs.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                      : QAbstractItemView::ExtendedSelection);
    // The sunken edge wins when both it and WS_BORDER are set.
    if (cs.exStyle & WS_EX_CLIENTEDGE) {
        view->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    } else if (cs.style & WS_BORDER) {
        view->setFrameStyle(QFrame::Box | QFrame::Plain);
    } else {
        view->setFrameStyle(QFrame::NoFrame);
    }
    if (!(cs.style & LVS_SHOWSELALWAYS)) {
        // Without the style the selection shows only while the list has the focus.
        QPalette pal = view->palette();
        // Painting the inactive selection in the ordinary row colours hides it without clearing
        // it, so GetSelectedItem still reports the row while the focus is elsewhere.
        pal.setColor(QPalette::Inactive, QPalette::Highlight,
                     pal.color(QPalette::Inactive, QPalette::Base));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Inactive, QPalette::Text));
        view->setPalette(pal);
    }
    state->view = view;
    state->model = model;
    state->mouseTarget = view->viewport();
    state->Attach(view);
    return state;
}

// RS casts the state to ReportState on the strength of this kind, so a state of another kind must
// be refused.
bool CReportList::CanSubclass(const detail::WindowState& state) const {
    return state.kind == detail::WindowKind::ReportList;
}

int CReportList::InsertColumn(int index, const std::string& heading, int width, int) {
    ReportState* s = RS(this);
    if (!s) {
        return -1;
    }
    int at = s->model->InsertColumn(index, heading);
    // The width goes to the position the model returned, which need not be the index asked for.
    s->view->header()->resizeSection(at, std::max(0, width));
    return at;
}

bool CReportList::SetColumnWidth(int column, int width) {
    ReportState* s = RS(this);
    if (!s || column < 0 || column >= s->model->columnCount()) {
        return false;
    }
    s->view->header()->resizeSection(column, std::max(0, width));
    return true;
}

int CReportList::GetColumnWidth(int column) const {
    ReportState* s = RS(this);
    if (!s || column < 0 || column >= s->model->columnCount()) {
        return 0;
    }
    return s->view->header()->sectionSize(column);
}

int CReportList::GetColumnCount() const {
    ReportState* s = RS(this);
    return s ? s->model->columnCount() : 0;
}

std::string CReportList::GetColumnHeading(int column) const {
    ReportState* s = RS(this);
    return s ? s->model->Heading(column) : std::string();
}

int CReportList::InsertItem(int index, const std::string& text, int image) {
    ReportState* s = RS(this);
    if (!s || index < 0) {
        return -1;
    }
    // Counted before the insertion, so that a followed index that named no row stays untouched.
    // With 5 rows and a row landing at 1, a followed 3 becomes 4, but a followed 5 stays 5
    // although a row 5 now exists.
    const int before = s->model->Count();
    int at = s->model->Insert(index, text, image, (s->style & LVS_SORTASCENDING) != 0);
    if (m_followed && *m_followed >= at && *m_followed < before) {
        ++*m_followed;
    }
    return at;
}

bool CReportList::SetItemText(int row, int column, const std::string& text) {
    ReportState* s = RS(this);
    return s && s->model->SetText(row, column, text);
}

std::string CReportList::GetItemText(int row, int column) const {
    ReportState* s = RS(this);
    if (!s) {
        return {};
    }
    const std::string* t = s->model->Text(row, column);
    return t ? *t : std::string();
}

bool CReportList::DeleteItem(int row) {
    ReportState* s = RS(this);
    if (!s) {
        return false;
    }
    // The old count is needed because the last row's index equals the new count. With 5 rows,
    // deleting row 2 turns a followed 4 into 3; a test against the new count of 4 would miss it.
    const int before = s->model->Count();
    if (!s->model->Remove(row)) {
        return false;
    }
    if (m_followed && *m_followed == row) {
        *m_followed = -1;
    } else if (m_followed && *m_followed > row && *m_followed < before) {
        --*m_followed;
    }
    return true;
}

bool CReportList::DeleteAllItems() {
    ReportState* s = RS(this);
    if (!s) {
        return false;
    }
    s->model->Clear();
    if (m_followed) {
        *m_followed = -1;
    }
    return true;
}

bool CReportList::SwapItems(int a, int b) {
    ReportState* s = RS(this);
    if (!s || !s->model->Swap(a, b)) {
        return false;
    }
    // The second test must be an else branch, or it would see the value just written and move the
    // index back.
    if (m_followed && *m_followed == a) {
        *m_followed = b;
    } else if (m_followed && *m_followed == b) {
        *m_followed = a;
    }
    return true;
}

int CReportList::GetItemCount() const {
    ReportState* s = RS(this);
    return s ? s->model->Count() : 0;
}

int CReportList::FindItem(const std::string& text, int start) const {
    ReportState* s = RS(this);
    return s ? s->model->Find(text, start) : -1;
}

int CReportList::FindItemWithImage(int image, int start) const {
    ReportState* s = RS(this);
    return s ? s->model->FindImage(image, start) : -1;
}

int CReportList::HitTest(CPoint clientPoint) const {
    ReportState* s = RS(this);
    if (!s) {
        return -1;
    }
    // Rows may still be waiting to reach the view, and indexAt can find only what has been laid
    // out.
    s->view->EnsureLayout();
    QWidget* vp = s->view->viewport();
    QPoint p = detail::ClientToWidget(*s, vp, detail::ToQPoint(clientPoint));
    if (!vp->rect().contains(p)) {
        return -1;
    }
    QModelIndex index = s->view->indexAt(p);
    if (!index.isValid()) {
        return -1;
    }
    // Without full-row selection, a point over column 2 of a row counts as no row, and a press
    // there clears the selection.
    if (!(s->extendedStyle & LVS_EX_FULLROWSELECT) && index.column() != 0) {
        return -1;
    }
    return index.row();
}

CRect CReportList::GetItemRect(int row) const {
    ReportState* s = RS(this);
    if (!s || row < 0 || row >= s->model->Count()) {
        return {};
    }
    s->view->EnsureLayout();
    QRect r;
    // Joins the cell rectangles of the row across its columns, starting from an empty rectangle
    // that adds nothing to the union.
    for (int c = 0; c < s->model->columnCount(); ++c) {
        r = r.united(s->view->visualRect(s->model->index(row, c)));
    }
    QWidget* vp = s->view->viewport();
    QPoint tl = detail::WidgetToClient(*s, vp, r.topLeft());
    // Right and bottom are exclusive here: a row 100 wide at left 0 ends at 100, whereas
    // QRect::right() would give 99.
    return CRect(tl.x(), tl.y(), tl.x() + r.width(), tl.y() + r.height());
}

CIconList* CReportList::SetImageList(CIconList* list, int) {
    ReportState* s = RS(this);
    if (!s) {
        return nullptr;
    }
    // The state keeps the list as an untyped const pointer, so the casts rely on a CIconList
    // having been stored, as the next statement does.
    auto* previous = static_cast<CIconList*>(const_cast<void*>(s->iconList));
    s->iconList = list;
    s->model->SetIcons(list ? list->Data() : nullptr);
    if (list && list->Data()) {
        s->view->setIconSize(QSize(list->Data()->cx, list->Data()->cy));
    }
    // Comes after the icon size is set, so that the row height can take the new size into account.
    s->view->UpdateRowHeight();
    return previous;
}

int CReportList::GetItemImage(int row) const {
    ReportState* s = RS(this);
    return s ? s->model->Image(row) : -1;
}

bool CReportList::SetItemImage(int row, int image) {
    ReportState* s = RS(this);
    return s && s->model->SetImage(row, image);
}

void CReportList::SetExtendedStyle(unsigned exStyle) {
    if (ReportState* s = RS(this)) {
        s->extendedStyle = exStyle;
    }
}

unsigned CReportList::GetExtendedStyle() const {
    ReportState* s = RS(this);
    return s ? s->extendedStyle : 0;
}

int CReportList::GetSelectedItem() const {
    ReportState* s = RS(this);
    if (!s) {
        return -1;
    }
    s->model->Flush();
    // Qt does not promise an order for these rows, so with several selected the result need not be
    // the topmost.
    QModelIndexList rows = s->view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool CReportList::SelectItem(int row) {
    ReportState* s = RS(this);
    if (!s) {
        return false;
    }
    s->model->Flush();
    if (row < 0 || row >= s->model->Count()) {
        s->view->selectionModel()->clearSelection();
        // A row out of range clears the selection either way, but only -1 counts as a deliberate
        // request and returns true; -2 or a row past the end returns false.
        return row == -1;
    }
    // ClearAndSelect replaces the earlier selection even in a list that allows several rows.
    s->view->selectionModel()->setCurrentIndex(
        s->model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

LRESULT CReportList::DefWindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    ReportState* s = RS(this);
    if (!s ||
        (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN && message != WM_LBUTTONDBLCLK)) {
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    // What a list does with a press: select the row under it, take the focus, tell the parent.
    CPoint pt{LoWordSigned(lParam), HiWordSigned(lParam)};
    int row = HitTest(pt);
    // A press on no row passes -1, which clears the selection.
    SelectItem(row);
    s->view->setFocus(Qt::MouseFocusReason);
    CListNotify nm;
    nm.code = message == WM_LBUTTONDOWN   ? NM_CLICK
              : message == WM_RBUTTONDOWN ? NM_RCLICK
                                          : NM_DBLCLK;
    nm.item = row;
    nm.point = pt;
    if (row >= 0) {
        QWidget* vp = s->view->viewport();
        // HitTest returns just the row, so the point is looked up again for its column.
        QModelIndex index = s->view->indexAt(detail::ClientToWidget(*s, vp, detail::ToQPoint(pt)));
        nm.subItem = index.isValid() ? index.column() : 0;
    }
    // Sent last, so a parent that asks for the selection while handling the notification finds the
    // pressed row already selected. A press on no row is reported too, with item -1.
    s->NotifyParent(nm);
    return 0;
}

}  // namespace ui
