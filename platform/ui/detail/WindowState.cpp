/*
 * Ties Qt widgets to the windows that own them and turns widget events into window messages.
 * Attach enters the widget in a registry shared by all states and makes the state its event
 * filter. From then on a resize leads to CheckSize, and input on the mouse target becomes button
 * and context menu messages, sent through windowProc. Of uses the same registry to get from a
 * widget back to its state.
 */
#include "platform/ui/detail/WindowState.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QMouseEvent>

namespace ui::detail {

namespace {
QHash<const QWidget*, WindowState*>& Registry() {
    static QHash<const QWidget*, WindowState*> registry;
    return registry;
}

// Qt's buttons() is the state after the event, so a left press carries MK_LBUTTON and the release
// that ends it does not.
unsigned KeyFlags(const QMouseEvent* e) {
    unsigned flags = 0;
    if (e->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}
}  // namespace

WindowState::WindowState(CWnd* o, WindowKind k, const CCreateStruct& cs)
    : owner(o), kind(k), style(cs.style), exStyle(cs.exStyle), id(cs.id), parent(cs.parent) {
    static unsigned long long made = 0;
    serial = ++made;
}

WindowState::~WindowState() {
    // The QPointer is null if Qt has already deleted the widget, for instance along with its
    // parent. Otherwise the registry entry and the pointer go first, so that events raised during
    // the delete find no state through Of and leave eventFilter at its first test.
    if (widget) {
        Registry().remove(widget.data());
        QWidget* w = widget.data();
        widget.clear();
        delete w;
    }
}

void WindowState::Attach(QWidget* w) {
    widget = w;
    Registry().insert(w, this);
    // w is only a key here, as the widget part is gone by the time destroyed is emitted. With this
    // as context the connection ends with the state.
    QObject::connect(w, &QObject::destroyed, this, [this, w] { Registry().remove(w); });
    w->installEventFilter(this);
    // A mouse target other than the widget must be set before Attach, because its filter is
    // installed only here.
    if (QWidget* m = MouseWidget(); m && m != w) {
        m->installEventFilter(this);
    }
}

LRESULT WindowState::Send(CWnd* window, unsigned message, WPARAM wParam, LPARAM lParam) const {
    return (window != nullptr && windowProc != nullptr)
               ? windowProc(*window, message, wParam, lParam)
               : 0;
}

// The walk follows parentWidget() across top-level windows too, so a popup without an entry yields
// the state of its nearest registered ancestor.
WindowState* WindowState::Of(const QWidget* w) {
    while (w) {
        if (WindowState* s = Registry().value(w, nullptr)) {
            return s;
        }
        w = w->parentWidget();
    }
    return nullptr;
}

QRect WindowState::ClientRect() const {
    return widget ? widget->contentsRect() : QRect();
}

// The text is stored first, so Text() answers without a widget too; only a top-level widget has a
// title to set.
void WindowState::SetText(const QString& t) {
    text = t;
    if (widget && widget->isWindow()) {
        widget->setWindowTitle(t);
    }
}

QString WindowState::Text() const {
    return text;
}

void WindowState::ApplyFont(const QFont& f) {
    if (widget) {
        widget->setFont(f);
    }
}

void WindowState::CheckSize() {
    if (!widget || !owner) {
        return;
    }
    // Margins wider than the widget would give a negative size. Clamped to 0, no size equals the
    // initial lastSize of -1 by -1, so the first check sends WM_SIZE even for an empty client
    // area.
    QSize size = ClientRect().size().expandedTo(QSize(0, 0));
    if (size == lastSize) {
        return;
    }
    // Stored before sending: a handler that leads back here at the same size, say 300 by 200
    // again, returns above instead of recursing.
    lastSize = size;
    Send(owner, WM_SIZE, SIZE_RESTORED, MakeLParam(size.width(), size.height()));
}

// Fills in the sender, so callers need not set from and idFrom. The parent gets a pointer to the
// caller's header, which is good only during the call.
LRESULT WindowState::NotifyParent(CNotifyHeader& header) {
    header.from = owner;
    header.idFrom = id;
    return Send(parent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
}

void WindowState::CommandParent(int code) {
    Send(parent, WM_COMMAND, MakeWParam(id, code), reinterpret_cast<LPARAM>(owner));
}

// Without a target, or with the widget itself, the result is in widget coordinates. Another target
// must be a descendant of the widget, as mapFrom requires. With the client area at (2,2) and the
// target at (3,4), client (5,5) becomes (7,7) in the widget and (4,3) in the target.
QPoint ClientToWidget(const WindowState& state, QWidget* target, QPoint client) {
    QPoint inWidget = client + state.ClientRect().topLeft();
    if (!target || target == state.widget) {
        return inWidget;
    }
    return target->mapFrom(state.widget.data(), inWidget);
}

// The reverse of ClientToWidget: (4,3) in that target gives (7,7), then client (5,5).
QPoint WidgetToClient(const WindowState& state, QWidget* source, QPoint local) {
    QPoint inWidget =
        (source && source != state.widget) ? source->mapTo(state.widget.data(), local) : local;
    return inWidget - state.ClientRect().topLeft();
}

bool WindowState::eventFilter(QObject* watched, QEvent* event) {
    if (!owner || !widget) {
        return false;
    }
    if (watched == widget && event->type() == QEvent::Resize) {
        CheckSize();
        // False lets the widget handle its own resize as well.
        return false;
    }
    QWidget* mouse = MouseWidget();
    if (!mouse || watched != mouse) {
        return false;
    }
    QEvent::Type type = event->type();
    if (!mouseMessages && type != QEvent::ContextMenu) {
        return false;
    }
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            QPoint client = WidgetToClient(*this, mouse, e->position().toPoint());
            LPARAM pt = MakeLParam(client.x(), client.y());
            bool dbl = event->type() == QEvent::MouseButtonDblClick;
            if (e->button() == Qt::LeftButton) {
                Send(owner, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, KeyFlags(e), pt);
            } else if (e->button() == Qt::RightButton) {
                // A second right press is a press as well: only left double clicks matter.
                Send(owner, WM_RBUTTONDOWN, KeyFlags(e), pt);
            }
            // True ends the event here, so the widget's own press handling does not run.
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            QPoint client = WidgetToClient(*this, mouse, e->position().toPoint());
            Send(owner, e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP, KeyFlags(e),
                 MakeLParam(client.x(), client.y()));
            return true;
        }
        case QEvent::ContextMenu: {
            auto* e = static_cast<QContextMenuEvent*>(event);
            // Unlike the button messages this one carries screen coordinates; (-1,-1) is the Win32
            // mark for a menu asked for by keyboard.
            CPoint screen{-1, -1};
            if (e->reason() != QContextMenuEvent::Keyboard) {
                screen = CPoint{e->globalPos().x(), e->globalPos().y()};
            }
            Send(owner, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(owner),
                 MakeLParam(screen.x, screen.y));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace ui::detail
