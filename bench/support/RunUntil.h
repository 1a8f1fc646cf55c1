// Turns the event loop until a condition holds, without spinning: the loop sleeps until
// something comes (a timer wakes it every few milliseconds to look again), so that a
// benchmark's CPU time is the work it measures, not its waiting.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>

namespace benchloop {

// False when timeout passed first.
inline bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (t.elapsed() > timeout.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Turns the loop for a while, whatever comes.
inline void RunFor(std::chrono::milliseconds span) {
    QElapsedTimer t;
    t.start();
    RunUntil([&] { return t.elapsed() >= span.count(); }, span + span);
}

}  // namespace benchloop
