#include "host/Reconnector.h"

#include "host/PageState.h"

namespace host {

Reconnector::Reconnector(LoginAgain login, Report report, Clock& clock)
    : m_login(std::move(login)), m_report(std::move(report)), m_clock(clock) {}

void Reconnector::OnConnectionState(int state) {
    if (state == PageState::kLoggedIn) {
        m_loggedInOnce = true;
        m_cancelled = false;
        m_backoff.Reset();
        m_clock.Stop();
        m_secondsLeft = 0;
        m_report("");
    } else if (state == PageState::kDisconnected && m_loggedInOnce && !m_cancelled && !m_stopped &&
               !Pending()) {
        Schedule();
    }
}

void Reconnector::Cancel(bool say) {
    if (!Pending() && m_backoff.Attempts() == 0) {
        return;
    }
    m_clock.Stop();
    m_secondsLeft = 0;
    m_cancelled = true;
    m_backoff.Reset();
    m_report(say ? "다시 로그인을 취소했습니다." : "");
}

void Reconnector::Stop() {
    m_stopped = true;
    m_clock.Stop();
    m_secondsLeft = 0;
}

void Reconnector::Schedule() {
    m_delay = m_backoff.Next();
    m_secondsLeft = m_delay;
    m_report("연결이 끊어졌습니다. " + std::to_string(m_secondsLeft) +
             "초 후에 다시 로그인합니다.");
    m_clock.Start([this] { Tick(); });
}

void Reconnector::Tick() {
    if (--m_secondsLeft > 0) {
        m_report("연결이 끊어졌습니다. " + std::to_string(m_secondsLeft) +
                 "초 후에 다시 로그인합니다.");
        return;
    }
    m_clock.Stop();
    m_report("다시 로그인하는 중입니다. (" + std::to_string(m_backoff.Attempts()) + "번째)");
    // The attempt's own states follow: 4 ends the back-off, 0 schedules the next try.
    if (!m_login() && !m_stopped && !m_cancelled) {
        Schedule();
    }
}

}  // namespace host
