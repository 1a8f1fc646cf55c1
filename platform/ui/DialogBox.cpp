/*
 * Builds a dialog window and its controls from a registered template and runs it, either modally
 * or as a page inside another window. DoModal and CreateChild both go through MakeWindow, then
 * send WM_INITDIALOG, which arrives at OnInitDialog through DefWindowProc. Buttons, Escape and the
 * close box come back as WM_COMMAND and lead to OnOK or OnCancel, and from there to EndDialog.
 * EndDialog only records the result and hides the window; TearDown destroys it, and must run
 * before the same object can be opened again.
 */
#include "platform/ui/DialogBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DropList.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/detail/Controls.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/DialogWidget.h"
#include "platform/ui/detail/Internals.h"

namespace ui {

namespace detail {

// Qt calls this for Escape and, through the close event, for the close box. QDialog::reject is not
// called, so the dialog stays open unless the handler of IDCANCEL ends it. An OnCancel that does
// nothing therefore keeps it on screen.
void DialogWidget::reject() {
    WindowState* s = WindowState::Of(this);
    if (s && s->owner) {
        s->owner->SendMessage(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
    }
}

void DialogWidget::keyPressEvent(QKeyEvent* e) {
    // QDialog would swallow Enter even with no default button to press. In a page the key is
    // ignored instead, so that it travels on to the window around it, whose own default button can
    // take it.
    if (!isWindow() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        const auto buttons = findChildren<QPushButton*>();
        if (std::none_of(buttons.begin(), buttons.end(),
                         [](QPushButton* b) { return b->isDefault() && b->isVisible(); })) {
            e->ignore();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

DialogUnits DialogUnits::For(const QFont& font) {
    QFontMetrics m(font);
    DialogUnits u;
    // Average width of the 52 letters, rounded to the nearest pixel: width / 26 is the width of
    // two letters, and adding 1 before halving rounds up. A width of 364 gives 14, then 15 / 2 =
    // 7; a width of 390 gives 15, then 16 / 2 = 8. The lower bound of 1 keeps the units from
    // becoming zero.
    int width =
        m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    u.baseX = std::max(1, (width / 26 + 1) / 2);
    u.baseY = std::max(1, m.height());
    return u;
}

}  // namespace detail

namespace {

QFont TemplateFont(const CDialogTemplate& t) {
    QFont font(detail::InstalledFamily(detail::ToQt(t.fontFace)));
    // Points to pixels, with 36 (half of 72) added to round to the nearest: 8 points at 96 dots
    // per inch give (768 + 36) / 72 = 11.
    font.setPixelSize(std::max(1, (t.pointSize * GetScreenDeviceCaps(LOGPIXELSY) + 36) / 72));
    return font;
}

}  // namespace

// tpl, controls and groups belong to one opening and are dropped by TearDown. result and ended
// outlive it, so GetResult and IsEnded still answer after DoModal has returned; MakeWindow resets
// them for the next opening.
struct CDialogBox::Data {
    int templateId = 0;
    CWnd* owner = nullptr;
    CWnd* childOf = nullptr;  // set while the dialog is a page of that window
    const CDialogTemplate* tpl = nullptr;
    std::vector<std::unique_ptr<CWnd>> controls;
    std::vector<std::unique_ptr<QButtonGroup>> groups;
    QFont font;
    int result = 0;
    bool ended = false;
    bool open = false;
};

const CMessageMap<CDialogBox> CDialogBox::kMessageMap{&CWnd::kMessageMap, {}};

CDialogBox::CDialogBox(int templateId, CWnd* owner) : m_data(std::make_unique<Data>()) {
    m_data->templateId = templateId;
    m_data->owner = owner;
}

CDialogBox::~CDialogBox() {
    TearDown();
}

std::unique_ptr<detail::WindowState> CDialogBox::NewWindowState(const CCreateStruct& cs) {
    auto state = std::make_unique<detail::DialogState>(this, cs);
    if (m_data->childOf) {
        // A page inside another window: a plain child, no window of its own.
        auto* dialog = new detail::DialogWidget(m_data->childOf->State()->Container());
        dialog->setWindowFlags(Qt::Widget);
        state->dialog = dialog;
        state->Attach(dialog);
        return state;
    }
    QWidget* ownerWidget = nullptr;
    if (m_data->owner && m_data->owner->HasWindow()) {
        // The dialog is parented to the owner's top-level window, also when the owner is itself a
        // page or a control inside it.
        ownerWidget = m_data->owner->State()->widget->window();
    }
    auto* dialog = new detail::DialogWidget(ownerWidget);
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog->setSizeGripEnabled(false);
    state->dialog = dialog;
    state->Attach(dialog);
    return state;
}

// Needs childOf to be set beforehand, since it chooses between a page and a window of its own here
// and in NewWindowState. On false the caller has to clean up, because tpl is already set.
bool CDialogBox::MakeWindow() {
    const CDialogTemplate* t = CResources::FindDialog(m_data->templateId);
    if (!t) {
        return false;
    }
    m_data->tpl = t;
    m_data->ended = false;
    m_data->result = 0;
    QFont font = TemplateFont(*t);
    m_data->font = font;
    detail::DialogUnits du = detail::DialogUnits::For(font);

    CRect rect(0, 0, du.X(t->cx), du.Y(t->cy));
    CWnd* parent = m_data->childOf;
    if (!CreateEx(0, parent ? WS_CHILD : 0, rect, parent, 0)) {
        return false;
    }
    auto* dialog = static_cast<detail::DialogState*>(State())->dialog;
    dialog->setFont(font);
    SetWindowText(t->caption);
    if (parent) {
        dialog->resize(rect.Width(), rect.Height());
    } else {
        dialog->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
        dialog->resize(rect.Width(), rect.Height());
        // Centred over the owner's window, or on the screen.
        QRect area = dialog->parentWidget()
                         ? dialog->parentWidget()->window()->geometry()
                         : (QGuiApplication::primaryScreen()
                                ? QGuiApplication::primaryScreen()->availableGeometry()
                                : QRect(0, 0, 1024, 768));
        dialog->move(area.center() - QPoint(rect.Width() / 2, rect.Height() / 2));
    }

    QButtonGroup* group = nullptr;
    QWidget* previousTabStop = nullptr;
    for (const CDialogControl& c : t->controls) {
        std::unique_ptr<CWnd> control;
        unsigned style = c.style | WS_CHILD | WS_VISIBLE;
        switch (c.kind) {
            case CControlKind::Label:
                control = std::make_unique<CStaticText>();
                break;
            case CControlKind::GroupBox:
                control = std::make_unique<CGroupBox>();
                break;
            case CControlKind::Edit:
                control = std::make_unique<CEditBox>();
                break;
            case CControlKind::PushButton:
                control = std::make_unique<CButton>();
                // The low four bits of the style are replaced according to the control's kind, so
                // the template's kind decides what the button is. For a push button only the
                // default-button bit is taken over from the template.
                style = (style & ~0x0Fu) | (c.style & BS_DEFPUSHBUTTON);
                break;
            case CControlKind::CheckBox:
                control = std::make_unique<CButton>();
                style = (style & ~0x0Fu) | BS_AUTOCHECKBOX;
                break;
            case CControlKind::RadioButton:
                control = std::make_unique<CButton>();
                style = (style & ~0x0Fu) | BS_AUTORADIOBUTTON;
                break;
            case CControlKind::DropList:
                control = std::make_unique<CDropList>();
                break;
            case CControlKind::ListView:
                control = std::make_unique<CReportList>();
                break;
        }
        if (c.style & WS_GROUP) {
            group = nullptr;  // a group ends where the next one starts
        }
        // Position and size are converted apart from each other, so controls with the same cx get
        // the same pixel width wherever they stand. MapDialogRect has to follow the same rule to
        // line up with them.
        CRect r(du.X(c.x), du.Y(c.y), du.X(c.x) + du.X(c.cx), du.Y(c.y) + du.Y(c.cy));
        // A control that cannot be made is left out and the rest of the dialog still opens. Its
        // WS_GROUP has already ended the group before it.
        if (!control->CreateEx(c.exStyle, style, r, this, c.id)) {
            continue;
        }
        detail::WindowState* s = control->State();
        if (c.kind == CControlKind::DropList) {
            auto* drop = static_cast<CDropList*>(control.get());
            for (const std::string& item : c.items) {
                drop->AddString(item);
            }
            // The template's height is the height of the open list; closed it is one line.
            int h = s->widget->sizeHint().height();
            s->widget->setGeometry(r.left, r.top, r.Width(), h);
            // The number of lines that fit under the closed box, at least one: a template height
            // of 100 pixels with a closed height of 20 gives (100 - 20) / 20 = 4.
            static_cast<detail::DropListState*>(s)->combo->setMaxVisibleItems(
                std::max(1, (r.Height() - h) / std::max(1, h)));
        } else if (!c.text.empty()) {
            control->SetWindowText(c.text);
        }
        if (c.kind == CControlKind::RadioButton) {
            // The group is made at its first radio button, not at the control with WS_GROUP, so a
            // label or edit that carries the style costs no empty group.
            if (!group) {
                m_data->groups.push_back(std::make_unique<QButtonGroup>());
                group = m_data->groups.back().get();
                group->setExclusive(true);
            }
            auto* bs = static_cast<detail::ButtonState*>(s);
            group->addButton(bs->button);
            // A bare pointer: the group is owned by m_data->groups, which has to outlive the
            // button.
            bs->group = group;
        }
        if (c.kind == CControlKind::Label || c.kind == CControlKind::GroupBox) {
            s->widget->setFocusPolicy(Qt::NoFocus);
        } else if (c.style & WS_TABSTOP) {
            s->widget->setFocusPolicy(Qt::StrongFocus);
            // Each tab stop is chained to the one before it, so Tab follows the template's order.
            // Controls without WS_TABSTOP can still take the focus by a click, except labels and
            // group boxes.
            if (previousTabStop) {
                QWidget::setTabOrder(previousTabStop, s->widget);
            }
            previousTabStop = s->widget;
        } else {
            s->widget->setFocusPolicy(Qt::ClickFocus);
        }
        m_data->controls.push_back(std::move(control));
    }
    return true;
}

int CDialogBox::DoModal() {
    // A dialog already open, modally or as a page, cannot be opened a second time; the call
    // returns -1 and leaves it as it is.
    if (m_data->open) {
        return -1;
    }
    if (!MakeWindow()) {
        TearDown();
        return -1;
    }
    m_data->open = true;
    if (SendMessage(WM_INITDIALOG, 0, 0)) {
        // The first control with a tab stop that can take the focus.
        for (const CDialogControl& c : m_data->tpl->controls) {
            if (!(c.style & WS_TABSTOP)) {
                continue;
            }
            CWnd* w = GetDlgItem(c.id);
            // isHidden is asked, not isVisible: the dialog is not shown yet, so no control counts
            // as visible at this point, while isHidden tells which ones were hidden on purpose.
            if (w && w->IsWindowEnabled() && !w->State()->widget->isHidden()) {
                w->SetFocus();
                break;
            }
        }
    }
    // OnInitDialog may already have called EndDialog; then the loop is skipped and the dialog
    // never appears.
    int result =
        m_data->ended ? m_data->result : CModalRunner::ShowDialog(*this, GetOwnerObjects());
    if (!m_data->ended) {
        // A runner that came back with the dialog open: it counts as cancelled.
        m_data->result = IDCANCEL;
        m_data->ended = true;
    }
    // The code stored by EndDialog is what counts, whatever the runner returned.
    result = m_data->result;
    TearDown();
    return result;
}

bool CDialogBox::CreateChild(CWnd* parent, CPoint topLeft) {
    if (m_data->open || !parent || !parent->HasWindow()) {
        return false;
    }
    TearDown();
    // Set before MakeWindow, which reads it to make a plain child widget. On failure CloseChild
    // clears it again, so that a later DoModal gets a real window.
    m_data->childOf = parent;
    if (!MakeWindow()) {
        CloseChild();
        return false;
    }
    m_data->open = true;
    CRect r;
    GetClientRect(r);
    MoveWindow(topLeft.x, topLeft.y, r.Width(), r.Height(), true);
    // The answer of OnInitDialog is not used here: a page does not pull the focus away from the
    // window around it.
    SendMessage(WM_INITDIALOG, 0, 0);
    ShowWindow(SW_SHOW);
    return true;
}

void CDialogBox::CloseChild() {
    // Does nothing for a dialog opened by DoModal, which takes itself down.
    if (m_data->childOf) {
        TearDown();
        m_data->childOf = nullptr;
    }
}

std::string CDialogBox::GetFontFamily() const {
    // While the dialog is closed tpl is null, so the template is looked up by id and the family
    // can be asked for before opening.
    const CDialogTemplate* t =
        m_data->tpl ? m_data->tpl : CResources::FindDialog(m_data->templateId);
    return detail::FromQt(QFontInfo(t ? TemplateFont(*t) : m_data->font).family());
}

// The window goes first, while the control objects still exist; the button groups go after the
// controls, whose states point to them. Harmless to repeat, as when the destructor follows
// DoModal.
void CDialogBox::TearDown() {
    m_data->open = false;
    DestroyWindow();
    m_data->controls.clear();
    m_data->groups.clear();
    m_data->tpl = nullptr;
}

// The result is stored before done() hides the dialog, so whoever is waiting finds it in place.
// The window and its controls remain until TearDown, and the handler that called this may still
// read them.
void CDialogBox::EndDialog(int result) {
    m_data->result = result;
    m_data->ended = true;
    if (HasWindow()) {
        static_cast<detail::DialogState*>(State())->dialog->done(result);
    }
}

bool CDialogBox::IsEnded() const {
    return m_data->ended;
}
int CDialogBox::GetResult() const {
    return m_data->result;
}
int CDialogBox::GetTemplateId() const {
    return m_data->templateId;
}
CWnd* CDialogBox::GetOwner() const {
    return m_data->owner;
}
const CDialogTemplate* CDialogBox::GetTemplate() const {
    return m_data->tpl;
}

bool CDialogBox::UpdateData(bool saveAndValidate) {
    // The failure flag lives in this local object, so each call starts afresh after an earlier
    // failed read.
    CDataExchange dx(*this, m_data->tpl, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void CDialogBox::SetDlgItemText(int id, const std::string& text) {
    if (CWnd* w = GetDlgItem(id)) {
        w->SetWindowText(text);
    }
}

std::string CDialogBox::GetDlgItemText(int id) const {
    CWnd* w = GetDlgItem(id);
    return w ? w->GetWindowText() : std::string();
}

void CDialogBox::GotoDlgCtrl(CWnd* control) {
    if (control && control->HasWindow()) {
        detail::GoToControl(*control->State());
    }
}

int CDialogBox::GetFocusedControlId() const {
    if (!HasWindow()) {
        return 0;
    }
    // The widget that has, or would get, the focus inside this dialog, even when its window is not
    // the active one. Only direct controls count; focus in a control of some other parent gives 0.
    QWidget* f = State()->widget->focusWidget();
    detail::WindowState* s = f ? detail::WindowState::Of(f) : nullptr;
    return (s && s->parent == this) ? s->id : 0;
}

CEditBox* CDialogBox::GetEditBox(int id) const {
    return dynamic_cast<CEditBox*>(GetDlgItem(id));
}
CButton* CDialogBox::GetButton(int id) const {
    return dynamic_cast<CButton*>(GetDlgItem(id));
}
CDropList* CDialogBox::GetDropList(int id) const {
    return dynamic_cast<CDropList*>(GetDlgItem(id));
}
CReportList* CDialogBox::GetReportList(int id) const {
    return dynamic_cast<CReportList*>(GetDlgItem(id));
}

bool CDialogBox::MapDialogRect(CRect& rect) const {
    if (!m_data->tpl) {
        return false;
    }
    detail::DialogUnits du = detail::DialogUnits::For(m_data->font);
    int left = du.X(rect.left);
    int top = du.Y(rect.top);
    rect = CRect(left, top, left + du.X(rect.Width()), top + du.Y(rect.Height()));
    return true;
}

bool CDialogBox::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialogBox::OnOK() {
    // A failed read has already shown its notice and moved the focus, so the dialog simply stays
    // open.
    if (!UpdateData(true)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialogBox::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialogBox::DoDataExchange(CDataExchange&) {}

LRESULT CDialogBox::DefWindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        return OnInitDialog() ? 1 : 0;
    }
    // Escape and the close box arrive here too, as reject() sends the same IDCANCEL command that a
    // Cancel button would. Other ids fall through to CWnd.
    if (message == WM_COMMAND && HiWord(wParam) == BN_CLICKED) {
        if (LoWord(wParam) == IDOK) {
            OnOK();
            return 0;
        }
        if (LoWord(wParam) == IDCANCEL) {
            OnCancel();
            return 0;
        }
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

}  // namespace ui
