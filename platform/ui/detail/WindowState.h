// The platform side of a CWnd: its Qt widget and how messages map onto it. Internal to
// platform/ui (and its tests); nothing outside includes it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <memory>

#include "platform/ui/MessageMap.h"
#include "platform/ui/Types.h"

class QFont;

namespace ui {
class CWnd;
class CFont;
}  // namespace ui

namespace ui::detail {

enum class WindowKind {
    Plain,
    ReportList,
    TabStrip,
    History,
    Edit,
    Button,
    Label,
    GroupBox,
    DropList,
    Dialog
};

// How a message reaches a window's message map (CWnd::SendMessage): the window class
// hands it to the state it makes, so that this side, which only translates the toolkit's
// input into messages, needs nothing of the class above it. 0 for a window that has none.
using WindowProc = LRESULT (*)(CWnd& window, unsigned message, WPARAM wParam, LPARAM lParam);

class WindowState : public QObject {
public:
    WindowState(CWnd* owner, WindowKind kind, const CCreateStruct& cs);
    ~WindowState() override;

    // Called once the widget is made: installs the input translation.
    void Attach(QWidget* widget);

    // Sends a message to a window now (owner, parent or any other); 0 without one.
    LRESULT Send(CWnd* window, unsigned message, WPARAM wParam, LPARAM lParam) const;

    WindowProc windowProc = nullptr;
    CWnd* owner;
    WindowKind kind;
    unsigned style;
    unsigned exStyle;
    int id;
    CWnd* parent;
    QPointer<QWidget> widget;
    CFont* font = nullptr;
    QString text;  // window text of kinds without a widget text
    QSize lastSize{-1, -1};
    bool ownsWidget = true;  // false once the widget's parent has taken it
    // Order of creation among all windows, for listing children as they were made
    // (Qt reorders its children when one is raised).
    unsigned long long serial;

    // The client area in widget coordinates.
    virtual QRect ClientRect() const;
    // Where children of this window are put.
    virtual QWidget* Container() const { return widget; }
    // The widget whose mouse input becomes messages (none: the widget handles its own).
    QWidget* MouseWidget() const { return mouseTarget.data(); }
    QPointer<QWidget> mouseTarget;
    // False: presses on mouseTarget stay the widget's own; only context menus become messages.
    bool mouseMessages = true;
    virtual void SetText(const QString& t);
    virtual QString Text() const;
    virtual void ApplyFont(const QFont& f);
    // Widget to give the focus to.
    virtual QWidget* FocusWidget() const { return widget; }

    // Sends WM_SIZE when the client size changed since the last one.
    void CheckSize();
    // Sends a notification to the parent window.
    LRESULT NotifyParent(CNotifyHeader& header);
    void CommandParent(int code);

    // The window of a widget (or of its nearest ancestor that has one).
    static WindowState* Of(const QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A client point (client coordinates of state) to widget-local coordinates of target.
QPoint ClientToWidget(const WindowState& state, QWidget* target, QPoint client);
QPoint WidgetToClient(const WindowState& state, QWidget* source, QPoint local);

}  // namespace ui::detail
