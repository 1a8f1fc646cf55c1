/*
 * Answers resolution and colour queries from Qt's primary screen and the application palette, read
 * anew on each call so that changes to them show up.
 */
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include "platform/ui/Messages.h"
#include "platform/ui/detail/Convert.h"

namespace ui {

int GetScreenDeviceCaps(int index) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        // Keeps the dpi usable as a divisor, as in GetTabStopsAt, when there is no screen.
        return 96;
    }
    if (index == LOGPIXELSX) {
        // Rounds to the nearest integer: 95.6 gives 96, not 95.
        return static_cast<int>(screen->logicalDotsPerInchX() + 0.5);
    }
    if (index == LOGPIXELSY) {
        return static_cast<int>(screen->logicalDotsPerInchY() + 0.5);
    }
    return 0;
}

COLORREF GetSysColor(int index) {
    QPalette pal = QApplication::palette();
    switch (index) {
        case COLOR_3DFACE:
            return detail::FromQColor(pal.color(QPalette::Button));
        case COLOR_WINDOW:
            return detail::FromQColor(pal.color(QPalette::Base));
        case COLOR_WINDOWTEXT:
            return detail::FromQColor(pal.color(QPalette::Text));
        default:
            return detail::FromQColor(pal.color(QPalette::Window));
    }
}

}  // namespace ui
