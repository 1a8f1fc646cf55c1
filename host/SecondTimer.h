// SecondTimer: the host's clock for the countdown to logging in again, a timer on the
// event loop that ticks once a second (or once a unit: tests and the
// CONFAB_RECONNECT_SECOND_MS setting make it short).
#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

#include "host/Reconnector.h"

namespace host {

class SecondTimer final : public Reconnector::Clock {
public:
    explicit SecondTimer(std::chrono::milliseconds unit = std::chrono::seconds(1));

    void Start(std::function<void()> tick) override;
    void Stop() override;

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

}  // namespace host
