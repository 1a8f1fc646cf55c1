#include "host/SecondTimer.h"

namespace host {

SecondTimer::SecondTimer(std::chrono::milliseconds unit) {
    m_timer.setInterval(unit);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The tick may stop the timer and start it again with another.
        std::function<void()> tick = m_tick;
        if (tick) {
            tick();
        }
    });
}

void SecondTimer::Start(std::function<void()> tick) {
    m_tick = std::move(tick);
    m_timer.start();
}

void SecondTimer::Stop() {
    m_timer.stop();
    m_tick = nullptr;
}

}  // namespace host
