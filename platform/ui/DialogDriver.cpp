/*
 * Operates an open dialog the way a user would, for scripted runs. Actions find a control by id,
 * check its kind and state, and then send mouse or key input through CUserInput, so that the
 * dialog's own handlers run. An action that finds its control unfit adds a line to the caller's
 * error list and returns false, and the script can go on. Queries only read state and record
 * nothing. The functions in step wrap the actions as callables to be run later on a driver.
 */
#include "platform/ui/DialogDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/ui/DialogBox.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/detail/Controls.h"
#include "platform/ui/detail/ReportState.h"

namespace ui {

namespace {
std::string Name(const CDialogBox& d) {
    return "dialog " + std::to_string(d.GetTemplateId());
}

// Null both for a control that does not exist and for one whose window is gone, so callers need a
// single test.
detail::WindowState* StateOf(CWnd* w) {
    return (w && w->HasWindow()) ? w->State() : nullptr;
}
}  // namespace

// Both references are kept, so the dialog and the error list must outlive the driver.
CDialogDriver::CDialogDriver(CDialogBox& dialog, std::vector<std::string>& errors)
    : m_dialog(dialog), m_errors(errors) {}

void CDialogDriver::Fail(const std::string& what) {
    m_errors.push_back(Name(m_dialog) + ": " + what);
}

bool CDialogDriver::Type(int id, const std::string& text) {
    CWnd* w = m_dialog.GetDlgItem(id);
    detail::WindowState* s = StateOf(w);
    if (!s || s->kind != detail::WindowKind::Edit) {
        Fail("no edit " + std::to_string(id) + " to type into");
        return false;
    }
    // Checked up front, so that typing which could have no effect shows up as an error in the
    // script and not as a puzzling text later.
    if (!w->IsWindowEnabled() || static_cast<detail::EditState*>(s)->IsReadOnly()) {
        Fail("edit " + std::to_string(id) + " does not take typing");
        return false;
    }
    CUserInput::TypeText(*w, text);
    return true;
}

bool CDialogDriver::ClearText(int id) {
    CWnd* w = m_dialog.GetDlgItem(id);
    detail::WindowState* s = StateOf(w);
    if (!s || s->kind != detail::WindowKind::Edit || !w->IsWindowEnabled()) {
        Fail("no enabled edit " + std::to_string(id) + " to clear");
        return false;
    }
    auto* e = static_cast<detail::EditState*>(s);
    w->SetFocus();
    // An edit has either a one-line or a multi-line widget. Selecting all and pressing Delete
    // empties it by way of the keyboard, as a user would, and not by setting the text.
    if (e->line) {
        e->line->selectAll();
    } else if (e->multi) {
        e->multi->selectAll();
    }
    CUserInput::PressKey(*w, CUserInput::Key::Delete);
    return true;
}

bool CDialogDriver::Click(int id) {
    CWnd* w = m_dialog.GetDlgItem(id);
    detail::WindowState* s = StateOf(w);
    if (!s || s->kind != detail::WindowKind::Button) {
        Fail("no button " + std::to_string(id));
        return false;
    }
    if (!w->IsWindowEnabled()) {
        Fail("button " + std::to_string(id) + " is disabled");
        return false;
    }
    CRect r;
    w->GetClientRect(r);
    // The middle of the button's client area: for 75 by 23 pixels the point is (37, 11).
    CUserInput::Click(*w, CPoint{r.Width() / 2, r.Height() / 2});
    return true;
}

bool CDialogDriver::SetChecked(int id, bool checked) {
    // Clicks only when the state differs, so a box that is already right sends no BN_CLICKED.
    if ((CheckState(id) == BST_CHECKED) == checked) {
        return true;
    }
    return Click(id);
}

bool CDialogDriver::SelectItem(int id, int index) {
    CWnd* w = m_dialog.GetDlgItem(id);
    detail::WindowState* s = StateOf(w);
    if (!s || s->kind != detail::WindowKind::DropList || !w->IsWindowEnabled()) {
        Fail("no enabled drop-down list " + std::to_string(id));
        return false;
    }
    QComboBox* combo = static_cast<detail::DropListState*>(s)->combo;
    if (index < 0 || index >= combo->count()) {
        Fail("drop-down list " + std::to_string(id) + " has no item " + std::to_string(index));
        return false;
    }
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand. It goes out even when index was already the current one, as when a user
    // picks the same item again.
    emit combo->activated(index);
    return true;
}

namespace {
// Finds the client point to click for a row and the list it belongs to. pt may be used only when
// the result is true; a failure is already recorded through d. Any negative row means the empty
// space below the rows.
bool ListPoint(CDialogDriver& d, CDialogBox& dialog, int id, int row, CPoint& pt, CWnd*& list) {
    list = dialog.GetDlgItem(id);
    detail::WindowState* s = StateOf(list);
    if (!s || s->kind != detail::WindowKind::ReportList || !list->IsWindowEnabled()) {
        d.Fail("no enabled list " + std::to_string(id));
        return false;
    }
    auto* rs = static_cast<detail::ReportState*>(s);
    rs->view->EnsureLayout();
    CRect client;
    list->GetClientRect(client);
    int count = rs->model->Count();
    if (row >= count) {
        d.Fail("list " + std::to_string(id) + " has no row " + std::to_string(row));
        return false;
    }
    // A row is clicked in the middle of its first column; row -1 is the space below.
    if (row >= 0) {
        // Scrolling has to come before visualRect, whose answer depends on the scroll position; a
        // row out of view would otherwise give a point outside the visible list.
        rs->view->scrollTo(rs->model->index(row, 0));  // as a user scrolls to a row first
        QRect cell = rs->view->visualRect(rs->model->index(row, 0));
        QPoint c = detail::WidgetToClient(*rs, rs->view->viewport(), cell.center());
        pt = CPoint{c.x(), c.y()};
    } else {
        pt = CPoint{4, client.bottom - 3};
        if (count > 0) {
            QRect last = rs->view->visualRect(rs->model->index(count - 1, 0));
            QPoint below = detail::WidgetToClient(*rs, rs->view->viewport(), last.bottomLeft());
            // The last row must end above the click point, which lies 3 pixels over the bottom
            // edge. With client.bottom at 200 the click is at 197: a row ending at 196 passes (199
            // < 200), one ending at 197 is refused. An empty list needs no such test.
            if (below.y() + 3 >= client.bottom) {
                d.Fail("list " + std::to_string(id) + " has no empty space below its rows");
                return false;
            }
        }
    }
    return true;
}
}  // namespace

bool CDialogDriver::ClickRow(int id, int row) {
    CPoint pt;
    CWnd* list = nullptr;
    if (!ListPoint(*this, m_dialog, id, row, pt, list)) {
        return false;
    }
    CUserInput::Click(*list, pt);
    return true;
}

bool CDialogDriver::DoubleClickRow(int id, int row) {
    CPoint pt;
    CWnd* list = nullptr;
    if (!ListPoint(*this, m_dialog, id, row, pt, list)) {
        return false;
    }
    CUserInput::DoubleClick(*list, pt);
    return true;
}

bool CDialogDriver::RightClickRow(int id, int row) {
    CPoint pt;
    CWnd* list = nullptr;
    if (!ListPoint(*this, m_dialog, id, row, pt, list)) {
        return false;
    }
    CUserInput::RightClick(*list, pt);
    return true;
}

bool CDialogDriver::PressEscape() {
    // A dialog without a window gives false but records no error, here and in CloseBox.
    if (!m_dialog.HasWindow()) {
        return false;
    }
    CUserInput::PressKey(m_dialog, CUserInput::Key::Escape);
    return true;
}

bool CDialogDriver::PressEnter(int id) {
    CWnd* w = m_dialog.GetDlgItem(id);
    if (!StateOf(w)) {
        Fail("no control " + std::to_string(id));
        return false;
    }
    // The focus moves first, so that Enter starts from this control as it would for a user who had
    // tabbed to it.
    w->SetFocus();
    CUserInput::PressKey(*w, CUserInput::Key::Enter);
    return true;
}

bool CDialogDriver::CloseBox() {
    if (!m_dialog.HasWindow()) {
        return false;
    }
    // Goes through Qt's close event to DialogWidget::reject, and so ends as an IDCANCEL command
    // that the dialog may decline.
    m_dialog.State()->widget->close();
    return true;
}

bool CDialogDriver::Exists(int id) const {
    return StateOf(m_dialog.GetDlgItem(id)) != nullptr;
}

bool CDialogDriver::IsEnabled(int id) const {
    CWnd* w = m_dialog.GetDlgItem(id);
    return w && w->IsWindowEnabled();
}

bool CDialogDriver::IsVisible(int id) const {
    detail::WindowState* s = StateOf(m_dialog.GetDlgItem(id));
    // Tells whether the control itself was hidden. One in a dialog that is not on screen yet still
    // counts as visible.
    return s && !s->widget->isHidden();
}

bool CDialogDriver::IsReadOnly(int id) const {
    detail::WindowState* s = StateOf(m_dialog.GetDlgItem(id));
    return s && s->kind == detail::WindowKind::Edit &&
           static_cast<detail::EditState*>(s)->IsReadOnly();
}

std::string CDialogDriver::Text(int id) const {
    return m_dialog.GetDlgItemText(id);
}

int CDialogDriver::CheckState(int id) const {
    return m_dialog.IsDlgButtonChecked(id);
}

// The current item of a drop-down list or the selected row of a report list. A missing control and
// one of another kind both give -1, the same as no selection.
int CDialogDriver::Selection(int id) const {
    detail::WindowState* s = StateOf(m_dialog.GetDlgItem(id));
    if (!s) {
        return -1;
    }
    if (s->kind == detail::WindowKind::DropList) {
        return static_cast<detail::DropListState*>(s)->combo->currentIndex();
    }
    if (s->kind == detail::WindowKind::ReportList) {
        return static_cast<CReportList*>(s->owner)->GetSelectedItem();
    }
    return -1;
}

int CDialogDriver::FocusedId() const {
    return m_dialog.GetFocusedControlId();
}

bool CDialogDriver::IsOpen() const {
    // Both tests are needed: after EndDialog the window lives on until the dialog is torn down,
    // yet it no longer counts as open.
    return m_dialog.HasWindow() && !m_dialog.IsEnded();
}

CRect CDialogDriver::WindowRect() const {
    CRect r;
    m_dialog.GetWindowRect(r);
    return r;
}

namespace step {
CDialogStep Type(int id, std::string text) {
    // The text is moved into the closure because the step runs after this function has returned.
    // As in the other steps, the driver's true or false is dropped; a failed action shows only in
    // the error list.
    return [id, text = std::move(text)](CDialogDriver& d) { d.Type(id, text); };
}
CDialogStep ClearText(int id) {
    return [id](CDialogDriver& d) { d.ClearText(id); };
}
CDialogStep Click(int id) {
    return [id](CDialogDriver& d) { d.Click(id); };
}
CDialogStep SetChecked(int id, bool checked) {
    return [id, checked](CDialogDriver& d) { d.SetChecked(id, checked); };
}
CDialogStep SelectItem(int id, int index) {
    return [id, index](CDialogDriver& d) { d.SelectItem(id, index); };
}
CDialogStep ClickRow(int id, int row) {
    return [id, row](CDialogDriver& d) { d.ClickRow(id, row); };
}
CDialogStep DoubleClickRow(int id, int row) {
    return [id, row](CDialogDriver& d) { d.DoubleClickRow(id, row); };
}
CDialogStep RightClickRow(int id, int row) {
    return [id, row](CDialogDriver& d) { d.RightClickRow(id, row); };
}
CDialogStep PressEscape() {
    return [](CDialogDriver& d) { d.PressEscape(); };
}
CDialogStep PressEnter(int id) {
    return [id](CDialogDriver& d) { d.PressEnter(id); };
}
CDialogStep CloseBox() {
    return [](CDialogDriver& d) { d.CloseBox(); };
}
CDialogStep Inspect(std::function<void(CDialogDriver&)> check) {
    // The check is itself the step; it gets the driver and can use queries and actions alike.
    return check;
}
}  // namespace step

}  // namespace ui
