// CUserInput: what a user does with mouse and keyboard, delivered to a window as the
// platform's own input events, so that every handler and default handling runs as in
// real use. For tests and scripted runs; never sleeps.
#pragma once

#include <string>

#include "platform/ui/Types.h"

namespace ui {

class CWnd;

class CUserInput {
public:
    enum class Key { Enter, Escape, Tab, Backspace, Delete, Home, End };

    // A press and release of the left button at a client point.
    static void Click(CWnd& window, CPoint clientPoint);
    static void DoubleClick(CWnd& window, CPoint clientPoint);
    // The left button pressed at from, the mouse moved to to in a few steps, released there.
    static void Drag(CWnd& window, CPoint from, CPoint to);
    // The pointer moved to a client point without a button and resting there: the tooltip
    // that shows (CP949), empty for none.
    static std::string Hover(CWnd& window, CPoint clientPoint);
    // Press and release of the right button, then the context-menu request.
    static void RightClick(CWnd& window, CPoint clientPoint);
    // Turns of the mouse wheel over a client point: positive away from the user (up).
    static void Wheel(CWnd& window, CPoint clientPoint, int notches);
    // A context-menu request from the keyboard.
    static void ContextMenuKey(CWnd& window);
    // Types text (CP949) character by character into the window, after focusing it;
    // "\n" is the Enter key.
    static void TypeText(CWnd& window, const std::string& text);
    static void PressKey(CWnd& window, Key key);
};

}  // namespace ui
