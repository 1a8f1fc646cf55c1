#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPixmap>
#include <QWindow>
#include <algorithm>

#include "platform/automation/Object.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/detail/Controls.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"
#include "platform/ui/detail/WindowState.h"

namespace ui {

using detail::WindowState;

// The root table has no base and no rows, so a search that reaches it ends without an entry and
// the default handling runs.
const CMessageMap<CWnd> CWnd::kMessageMap{nullptr, {}};

namespace detail {

namespace {
// A top-level window's frame, known once its platform window exists (shown or not).
QMargins FrameMargins(QWidget* w) {
    // Asking for winId() makes Qt create the native window without showing it.
    if (!w->windowHandle()) {
        w->winId();
    }
    return w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
}
}  // namespace

void PlainWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    WindowState* state = WindowState::Of(this);
    LRESULT erased = 0;
    // Only the main widget of a window that still has an owner asks for erasing; during
    // destruction the owner is null and the plain fill below is used.
    if (state && state->owner && state->widget == this) {
        // The context's origin is the client area's corner, so handlers draw in client
        // coordinates. The context lives on the stack and must not be kept after the message.
        DrawContextData data{&painter, state->ClientRect().topLeft()};
        CDrawContext dc(&data);
        erased = state->owner->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
    }
    // Zero means that no handler painted the background; a nonzero result leaves the handler's
    // drawing alone.
    if (!erased) {
        painter.fillRect(rect(), palette().window());
    }
}

// A null result makes the new widget a top-level window. Children go into the parent's container,
// which need not be its outer widget.
QWidget* ParentWidgetFor(const CCreateStruct& cs) {
    if (!cs.parent || !cs.parent->State()) {
        return nullptr;
    }
    return cs.parent->State()->Container();
}

}  // namespace detail

CWnd::CWnd() = default;

CWnd::~CWnd() {
    DestroyWindow();
}

bool CWnd::Create(unsigned style, const CRect& rect, CWnd* parent, int id) {
    return CreateEx(0, style, rect, parent, id);
}

bool CWnd::CreateEx(unsigned exStyle, unsigned style, const CRect& rect, CWnd* parent, int id) {
    if (HasWindow()) {
        return false;
    }
    if (parent && !parent->HasWindow()) {
        return false;
    }
    CCreateStruct cs{style, exStyle, rect, parent, id};
    if (!PreCreateWindow(cs)) {
        return false;
    }
    std::unique_ptr<WindowState> state = NewWindowState(cs);
    if (!state || !state->widget) {
        return false;
    }
    state->windowProc = [](CWnd& window, unsigned message, WPARAM wParam, LPARAM lParam) {
        return window.SendMessage(message, wParam, lParam);
    };
    QWidget* w = state->widget;
    w->setGeometry(cs.rect.left, cs.rect.top, std::max(0, cs.rect.Width()),
                   std::max(0, cs.rect.Height()));
    w->setEnabled((cs.style & WS_DISABLED) == 0);
    m_state = std::move(state);
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return false;
    }
    if (!m_state) {
        return false;  // the handler destroyed the window
    }
    if (cs.style & WS_VISIBLE) {
        w->show();
    } else {
        w->hide();
    }
    m_state->CheckSize();
    PostCreateWindow();
    return true;
}

void CWnd::DestroyWindow() {
    if (!m_state) {
        return;
    }
    // Moving the state out first makes HasWindow() false during teardown, so a nested call returns
    // at once. Clearing the owner keeps events raised while the widgets go away from reaching this
    // object.
    std::unique_ptr<WindowState> state = std::move(m_state);
    state->owner = nullptr;
    state.reset();
}

bool CWnd::HasWindow() const {
    // Both are tested because the state can remain after its widget has gone, for instance when
    // the parent was destroyed. Getters that need only the state, such as GetDlgCtrlID, still
    // answer then.
    return m_state && m_state->widget;
}

int CWnd::GetDlgCtrlID() const {
    return m_state ? m_state->id : 0;
}

CWnd* CWnd::GetParent() const {
    return m_state ? m_state->parent : nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const {
    if (!HasWindow()) {
        return nullptr;
    }
    QWidget* container = m_state->Container();
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) {
            continue;
        }
        WindowState* s = WindowState::Of(w);
        // Accepts only a window's main widget, not helper widgets inside a control or this
        // window's own parts. With duplicate ids the first in Qt's child list wins, and raising a
        // window moves it to the end of that list.
        if (s && s->widget == w && s->owner && s->id == id && s != m_state.get()) {
            return s->owner;
        }
    }
    return nullptr;
}

void CWnd::CheckDlgButton(int id, int state) {
    if (CWnd* w = GetDlgItem(id); w && w->State()->kind == detail::WindowKind::Button) {
        detail::SetButtonCheck(static_cast<detail::ButtonState*>(w->State()), state == BST_CHECKED);
    }
}

int CWnd::IsDlgButtonChecked(int id) const {
    CWnd* w = GetDlgItem(id);
    if (!w || w->State()->kind != detail::WindowKind::Button) {
        return BST_UNCHECKED;
    }
    return static_cast<detail::ButtonState*>(w->State())->button->isChecked() ? BST_CHECKED
                                                                              : BST_UNCHECKED;
}

std::vector<CWnd*> CWnd::GetChildWindows() const {
    std::vector<WindowState*> found;
    if (HasWindow()) {
        for (QObject* child : m_state->Container()->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            WindowState* s = w ? WindowState::Of(w) : nullptr;
            if (s && s->widget == w && s->owner && s->parent == this && s != m_state.get()) {
                found.push_back(s);
            }
        }
    }
    // Qt reorders its child list when a widget is raised, so the serial number is what restores
    // creation order.
    std::sort(found.begin(), found.end(),
              [](const WindowState* a, const WindowState* b) { return a->serial < b->serial; });
    std::vector<CWnd*> children;
    for (WindowState* s : found) {
        children.push_back(s->owner);
    }
    return children;
}

void* CWnd::PlatformWidget() const {
    return HasWindow() ? static_cast<void*>(m_state->widget.data()) : nullptr;
}

unsigned CWnd::GetStyle() const {
    if (!m_state) {
        return 0;
    }
    // The stored bits date from creation; visibility and enabling are read from the widget, which
    // ShowWindow and EnableWindow change.
    unsigned style = m_state->style & ~(WS_VISIBLE | WS_DISABLED);
    if (HasWindow() && !m_state->widget->isHidden()) {
        style |= WS_VISIBLE;
    }
    if (HasWindow() && m_state->widget->testAttribute(Qt::WA_ForceDisabled)) {
        style |= WS_DISABLED;
    }
    return style;
}

unsigned CWnd::GetExStyle() const {
    return m_state ? m_state->exStyle : 0;
}

bool CWnd::ShowWindow(int command) {
    if (!HasWindow()) {
        return false;
    }
    QWidget* w = m_state->widget;
    // isHidden() is the window's own flag, so the result can be true although a hidden parent
    // keeps the window off screen. IsWindowVisible() takes the parents into account.
    bool was = !w->isHidden();
    if (command == SW_HIDE) {
        w->hide();
    } else {
        w->show();
    }
    return was;
}

bool CWnd::IsWindowVisible() const {
    return HasWindow() && m_state->widget->isVisible();
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
    if (!HasWindow()) {
        return;
    }
    QWidget* w = m_state->widget;
    width = std::max(0, width);
    height = std::max(0, height);
    if (w->isWindow()) {
        // The outer rectangle: position of the frame, size less the frame's margins.
        QMargins m = detail::FrameMargins(w);
        // Qt's geometry excludes the frame. With margins of 8 left, right and below and 30 above,
        // MoveWindow(100, 100, 400, 300) sets the geometry to (108, 130) with size 384 by 262.
        w->setGeometry(x + m.left(), y + m.top(), std::max(0, width - m.left() - m.right()),
                       std::max(0, height - m.top() - m.bottom()));
    } else {
        w->setGeometry(x, y, width, height);
    }
    m_state->CheckSize();
    if (repaint) {
        w->update();
    }
}

void CWnd::MoveWindow(const CRect& rect, bool repaint) {
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

void CWnd::BringWindowToTop() {
    if (HasWindow()) {
        m_state->widget->raise();
    }
}

bool CWnd::EnableWindow(bool enable) {
    if (!HasWindow()) {
        return false;
    }
    // WA_ForceDisabled records only an explicit disable, not one inherited from a parent, as
    // isEnabled() would.
    bool wasDisabled = m_state->widget->testAttribute(Qt::WA_ForceDisabled);
    m_state->widget->setEnabled(enable);
    return wasDisabled;
}

// The window's own state: a child of a disabled window still counts as enabled itself,
// although it takes no input while its parent is disabled.
bool CWnd::IsWindowEnabled() const {
    return HasWindow() && !m_state->widget->testAttribute(Qt::WA_ForceDisabled);
}

void CWnd::GetClientRect(CRect& rect) const {
    rect = CRect();
    if (HasWindow()) {
        // A client area squeezed below zero, for example by borders, is reported as size 0.
        QSize s = m_state->ClientRect().size().expandedTo(QSize(0, 0));
        rect = CRect(0, 0, s.width(), s.height());
    }
}

void CWnd::GetWindowRect(CRect& rect) const {
    rect = CRect();
    if (!HasWindow()) {
        return;
    }
    QWidget* w = m_state->widget;
    if (w->isWindow()) {
        // Adds the frame that MoveWindow subtracts, so a rectangle read here can be passed back
        // for a top-level window. For a child, MoveWindow needs parent coordinates instead.
        rect = detail::FromQRect(w->geometry().marginsAdded(detail::FrameMargins(w)));
    } else {
        rect = detail::FromQRect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    }
}

void CWnd::ClientToScreen(CPoint& point) const {
    if (HasWindow()) {
        // Qt maps from the widget's corner, so the client area's offset is added first;
        // ScreenToClient subtracts it again.
        QPoint p =
            m_state->widget->mapToGlobal(detail::ToQPoint(point) + m_state->ClientRect().topLeft());
        point = detail::FromQPoint(p);
    }
}

// Maps the top left corner and shifts the whole rectangle by the difference, so the size is kept.
// If (10, 10) maps to (110, 60), then (10, 10, 30, 20) becomes (110, 60, 130, 70).
void CWnd::ClientToScreen(CRect& rect) const {
    CPoint a = rect.TopLeft();
    ClientToScreen(a);
    rect.OffsetRect(a.x - rect.left, a.y - rect.top);
}

void CWnd::ScreenToClient(CPoint& point) const {
    if (HasWindow()) {
        QPoint p = m_state->widget->mapFromGlobal(detail::ToQPoint(point)) -
                   m_state->ClientRect().topLeft();
        point = detail::FromQPoint(p);
    }
}

void CWnd::ScreenToClient(CRect& rect) const {
    CPoint a = rect.TopLeft();
    ScreenToClient(a);
    rect.OffsetRect(a.x - rect.left, a.y - rect.top);
}

void CWnd::SetFont(CFont* font, bool redraw) {
    if (!m_state) {
        return;
    }
    m_state->font = font;
    // A null font, or one without data, is remembered for GetFont() but leaves the widget's
    // present font in place.
    if (HasWindow() && font && font->Data()) {
        m_state->ApplyFont(font->Data()->font);
        if (redraw) {
            m_state->widget->update();
        }
    }
}

CFont* CWnd::GetFont() const {
    return m_state ? m_state->font : nullptr;
}

void CWnd::SetWindowText(const std::string& text) {
    if (m_state) {
        m_state->SetText(detail::ToQt(text));
    }
}

std::string CWnd::GetWindowText() const {
    return m_state ? detail::FromQt(m_state->Text()) : std::string();
}

void CWnd::SetFocus() {
    if (HasWindow()) {
        if (QWidget* f = m_state->FocusWidget()) {
            f->setFocus(Qt::OtherFocusReason);
        }
    }
}

bool CWnd::HasFocus() const {
    if (!HasWindow()) {
        return false;
    }
    QWidget* f = m_state->FocusWidget();
    // The second test also counts a focus widget whose top-level window is inactive, where
    // hasFocus() is false.
    return f && (f->hasFocus() || f->window()->focusWidget() == f);
}

void CWnd::Invalidate() {
    if (HasWindow()) {
        m_state->widget->update();
    }
}

void CWnd::UpdateWindow() {
    if (HasWindow()) {
        // repaint() draws before returning, while the update() used by Invalidate() only schedules
        // a paint.
        m_state->widget->repaint();
    }
}

LRESULT CWnd::SendMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (!HasWindow()) {
        return 0;
    }
    return Dispatch(message, wParam, lParam);
}

LRESULT CWnd::Dispatch(unsigned message, WPARAM wParam, LPARAM lParam) {
    Current current{message, wParam, lParam};
    // Handlers may send further messages to the same window. Saving the outer entry and restoring
    // it afterwards lets Default() in the outer handler still see its own message.
    Current* saved = m_current;
    m_current = &current;
    LRESULT result = 0;
    const CMessageEntry* entry = nullptr;
    // The first matching row wins, so a derived class's row hides its base's row unless the
    // handler passes the message on.
    for (const CMessageMapBase* map = &GetMessageMap(); map && !entry; map = map->Base()) {
        entry = map->FindOwn(message, wParam, lParam);
    }
    if (entry) {
        result = entry->call(*this, wParam, lParam);
    } else {
        result = DefWindowProc(message, wParam, lParam);
    }
    m_current = saved;
    return result;
}

bool CWnd::PostMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (!HasWindow()) {
        return false;
    }
    // The lambda reads the owner at delivery, so a message queued before SubclassDlgItem reaches
    // the new object. Pointers in wParam or lParam must stay valid until then.
    WindowState* state = m_state.get();
    // The widget is the context: when the window ends first, the message is dropped.
    QMetaObject::invokeMethod(
        state->widget.data(),
        [state, message, wParam, lParam] {
            if (state->owner) {
                state->owner->SendMessage(message, wParam, lParam);
            }
        },
        Qt::QueuedConnection);
    return true;
}

int CWnd::MessageBox(const std::string& text, const std::string& caption, unsigned) {
    return CModalRunner::ShowMessageBox(this, text, caption, GetOwnerObjects());
}

std::vector<automation::Object*> CWnd::GetOwnerObjects() const {
    std::vector<automation::Object*> objects;
    for (const CWnd* w = this; w != nullptr; w = w->GetOwner()) {
        if (auto* object = dynamic_cast<automation::Object*>(const_cast<CWnd*>(w))) {
            objects.push_back(object);
        }
    }
    return objects;
}

bool CWnd::SaveScreenshot(const std::string& pngPath) const {
    if (!HasWindow()) {
        return false;
    }
    // Delivers queued events first, including posted messages and layout requests, so the picture
    // shows their effect.
    QApplication::sendPostedEvents();
    QPixmap pixmap = m_state->widget->grab();
    return pixmap.save(QString::fromStdString(pngPath), "PNG");
}

bool CWnd::SubclassDlgItem(int id, CWnd* parent) {
    if (HasWindow() || !parent) {
        return false;
    }
    CWnd* item = parent->GetDlgItem(id);
    if (!item || item == this || !item->m_state || !CanSubclass(*item->m_state)) {
        return false;
    }
    // The old object is left without a window, while widget, id, font and text stay with the
    // state. Changing the owner is what redirects messages here; WM_CREATE is not sent again.
    m_state = std::move(item->m_state);
    m_state->owner = this;
    return true;
}

bool CWnd::PreCreateWindow(CCreateStruct&) {
    return true;
}

LRESULT CWnd::DefWindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CONTEXTMENU:
            // A child passes a request it does not handle on to its parent.
            if (CWnd* parent = GetParent(); parent && parent->HasWindow()) {
                // Going through SendMessage gives the parent's message map its chance first; the
                // request climbs until a row takes it or a window without a parent returns 0.
                return parent->SendMessage(message, wParam, lParam);
            }
            return 0;
        default:
            return 0;
    }
}

LRESULT CWnd::Default() {
    if (!m_current) {
        return 0;
    }
    // Uses the parameters as they were sent and calls the virtual DefWindowProc, so a derived
    // class's default handling runs.
    return DefWindowProc(m_current->message, m_current->wParam, m_current->lParam);
}

// This and the handlers below ignore their arguments: Default() takes the message from m_current,
// so values altered by a derived handler are not passed on.
int CWnd::OnCreate(CCreateStruct&) {
    return static_cast<int>(Default());
}
void CWnd::OnSize(unsigned, int, int) {
    Default();
}
bool CWnd::OnEraseBkgnd(CDrawContext&) {
    // False here makes the plain widget fill its background with the palette's window colour.
    return Default() != 0;
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(unsigned, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(unsigned, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(unsigned, CPoint) {
    Default();
}

std::unique_ptr<WindowState> CWnd::NewWindowState(const CCreateStruct& cs) {
    auto state = std::make_unique<WindowState>(this, detail::WindowKind::Plain, cs);
    auto* w = new detail::PlainWidget(detail::ParentWidgetFor(cs));
    // A plain window has a single widget, which therefore also takes the mouse input.
    state->mouseTarget = w;
    state->Attach(w);
    return state;
}

// The base class accepts a control of any kind; a class that relies on one particular kind has to
// override this.
bool CWnd::CanSubclass(const WindowState&) const {
    return true;
}

}  // namespace ui
