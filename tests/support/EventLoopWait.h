// Waiting for a condition while the Qt event loop turns, for the tests that run windows,
// the control or the chat protocol component in their own process. Header only: the
// support library stays plain C++, and only the tests that include this use Qt Core.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <chrono>
#include <functional>

namespace confab::test {

// Turns the event loop until done() holds; false when it still does not after timeout.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeout.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

}  // namespace confab::test
