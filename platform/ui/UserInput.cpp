#include "platform/ui/UserInput.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolTip>
#include <QWheelEvent>

#include "platform/ui/Wnd.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/ReportState.h"
#include "platform/ui/detail/WindowState.h"

namespace ui {

namespace {

struct Target {
    QWidget* widget = nullptr;
    QPoint local;
    QPoint global;
};

// A window that was never on screen has not been laid out; do what showing it would.
void SendPendingResizes(QWidget* w) {
    // The window's own resize goes first, because its handler may place the children, whose
    // pending events then carry the final size. Clearing the flag stops a later call from sending
    // the same resize again.
    if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent e(w->size(), QSize());
        QApplication::sendEvent(w, &e);
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    for (QObject* child : w->children()) {
        // Child widgets that are top-level windows are skipped, as they are not part of this
        // window's area.
        if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow()) {
            SendPendingResizes(cw);
        }
    }
}

// The innermost widget under a client point of the window, and the point in its terms.
Target Under(CWnd& window, CPoint client) {
    Target t;
    detail::WindowState* s = window.State();
    if (!s || !s->widget) {
        return t;
    }
    QWidget* top = s->widget;
    if (!top->isVisible()) {
        SendPendingResizes(top);
    }
    // A report list must have its layout up to date before childAt() and the coordinate mapping
    // are used.
    if (s->kind == detail::WindowKind::ReportList) {
        static_cast<detail::ReportState*>(s)->view->EnsureLayout();
    }
    // The client area may start inside the widget, so the point is converted to widget coordinates
    // before the lookup. With no child there, the window's own widget is the target.
    QPoint p = detail::ClientToWidget(*s, top, detail::ToQPoint(client));
    QWidget* child = top->childAt(p);
    t.widget = child ? child : top;
    t.local = t.widget->mapFrom(top, p);
    t.global = top->mapToGlobal(p);
    return t;
}

// button is the one that changed, buttons those held after the event; a release therefore passes
// NoButton as the second.
void SendMouse(const Target& t, QEvent::Type type, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QPointF scene = t.widget->window()->mapFromGlobal(t.global);
    QMouseEvent e(type, QPointF(t.local), scene, QPointF(t.global), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(t.widget, &e);
}

QWidget* KeyTarget(CWnd& window) {
    detail::WindowState* s = window.State();
    return (s && s->widget) ? s->FocusWidget() : nullptr;
}

void SendKey(QWidget* w, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

}  // namespace

void CUserInput::Click(CWnd& window, CPoint clientPoint) {
    Target t = Under(window, clientPoint);
    if (!t.widget) {
        return;
    }
    SendMouse(t, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    if (t.widget) {
        SendMouse(t, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    }
}

void CUserInput::DoubleClick(CWnd& window, CPoint clientPoint) {
    Target t = Under(window, clientPoint);
    if (!t.widget) {
        return;
    }
    // Any handler may delete the widget, so the guard is tested before each further event. The
    // target is resolved once: the whole sequence goes to the same widget and point even if a
    // handler moves things.
    QPointer<QWidget> guard = t.widget;
    SendMouse(t, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    if (guard)
        SendMouse(t, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    // Qt reports the second press of a double click as MouseButtonDblClick, not as another
    // MouseButtonPress.
    if (guard)
        SendMouse(t, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    if (guard)
        SendMouse(t, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

void CUserInput::Drag(CWnd& window, CPoint from, CPoint to) {
    Target t = Under(window, from);
    if (!t.widget) {
        return;
    }
    QPointer<QWidget> guard = t.widget;
    SendMouse(t, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    const QPoint start = t.local;
    const QPoint startGlobal = t.global;
    const QPoint distance = detail::ToQPoint(to) - detail::ToQPoint(from);
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps && guard; ++i) {
        t.local = start + distance * i / kSteps;
        t.global = startGlobal + distance * i / kSteps;
        SendMouse(t, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    }
    if (guard) {
        SendMouse(t, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    }
}

std::string CUserInput::Hover(CWnd& window, CPoint clientPoint) {
    Target t = Under(window, clientPoint);
    if (!t.widget) {
        return {};
    }
    QPointer<QWidget> guard = t.widget;
    SendMouse(t, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    if (!guard) {
        return {};
    }
    // What resting there makes Qt ask; a widget with nothing to tell ignores it.
    QHelpEvent e(QEvent::ToolTip, t.local, t.global);
    QApplication::sendEvent(t.widget, &e);
    return e.isAccepted() && QToolTip::isVisible() ? detail::FromQt(QToolTip::text())
                                                   : std::string();
}

void CUserInput::RightClick(CWnd& window, CPoint clientPoint) {
    Target t = Under(window, clientPoint);
    if (!t.widget) {
        return;
    }
    QPointer<QWidget> guard = t.widget;
    SendMouse(t, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    if (guard)
        SendMouse(t, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    if (guard) {
        // Qt derives this event from native input, not from a mouse event sent straight to a
        // widget, so it has to be sent separately.
        QContextMenuEvent e(QContextMenuEvent::Mouse, t.local, t.global);
        QApplication::sendEvent(t.widget, &e);
    }
}

void CUserInput::Wheel(CWnd& window, CPoint clientPoint, int notches) {
    Target t = Under(window, clientPoint);
    if (!t.widget) {
        return;
    }
    QWheelEvent e(QPointF(t.local), QPointF(t.global), QPoint(), QPoint(0, 120 * notches),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(t.widget, &e);
}

void CUserInput::ContextMenuKey(CWnd& window) {
    detail::WindowState* s = window.State();
    if (!s || !s->widget) {
        return;
    }
    QWidget* w = s->MouseWidget() ? s->MouseWidget() : s->widget.data();
    // The keyboard has no pointer position, so the request carries the widget's top left corner.
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(0, 0), w->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(w, &e);
}

void CUserInput::TypeText(CWnd& window, const std::string& text) {
    QWidget* w = KeyTarget(window);
    if (!w) {
        return;
    }
    w->setFocus(Qt::OtherFocusReason);
    QString t = detail::ToQt(text);
    // "a\nb" becomes three strokes: a, Return, b. A surrogate pair is sent as one stroke, since
    // half a pair is not a character.
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QChar('\n')) {
            SendKey(w, Qt::Key_Return, QStringLiteral("\r"));
            continue;
        }
        QString one(t[i]);
        if (t[i].isHighSurrogate() && i + 1 < t.size()) {
            one += t[++i];
        }
        // The character travels in the event's text; the key code stays unknown, so handlers that
        // look at key codes see no letter or digit here.
        SendKey(w, Qt::Key_unknown, one);
    }
}

// Does not move the focus, unlike TypeText. Enter, Escape, Tab and Backspace carry their control
// character as text; Delete, Home and End carry none.
void CUserInput::PressKey(CWnd& window, Key key) {
    QWidget* w = KeyTarget(window);
    if (!w) {
        return;
    }
    switch (key) {
        case Key::Enter:
            SendKey(w, Qt::Key_Return, QStringLiteral("\r"));
            break;
        case Key::Escape:
            SendKey(w, Qt::Key_Escape, QString(QChar(27)));
            break;
        case Key::Tab:
            SendKey(w, Qt::Key_Tab, QStringLiteral("\t"));
            break;
        case Key::Backspace:
            SendKey(w, Qt::Key_Backspace, QString(QChar(8)));
            break;
        case Key::Delete:
            SendKey(w, Qt::Key_Delete, QString());
            break;
        case Key::Home:
            SendKey(w, Qt::Key_Home, QString());
            break;
        case Key::End:
            SendKey(w, Qt::Key_End, QString());
            break;
    }
}

}  // namespace ui
