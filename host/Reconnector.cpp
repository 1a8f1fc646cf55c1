/*
 * Decides from the reported connection states when to log in again. A lost connection or a failed
 * attempt leads to Schedule, which takes the next delay from the back-off and starts the clock;
 * Tick counts down and calls m_login at zero. A successful login clears the back-off, while Cancel
 * and Stop set flags that keep further attempts from being scheduled.
 */
#include "host/Reconnector.h"

#include "host/PageState.h"

namespace host {

Reconnector::Reconnector(LoginAgain login, Report report, Clock& clock)
    : m_login(std::move(login)), m_report(std::move(report)), m_clock(clock) {}

namespace {
constexpr const char* kLost = "연결이 끊어졌습니다.";
constexpr const char* kNicknameTaken = "대화명이 아직 사용되고 있습니다.";
}  // namespace

void Reconnector::OnConnectionState(int state) {
    if (state == PageState::kLoggedIn) {
        m_attempting = false;
        m_loggedInOnce = true;
        m_cancelled = false;
        m_backoff.Reset();
        m_clock.Stop();
        m_secondsLeft = 0;
        m_report("");
    } else if (state == PageState::kDisconnected) {
        m_attempting = false;
        // Pending() keeps a repeated disconnect report from restarting a countdown and using up a
        // longer delay.
        if (m_loggedInOnce && !m_cancelled && !m_stopped && !Pending()) {
            Schedule(kLost);
        }
    } else if (state == PageState::kNicknameRefused && m_attempting) {
        // Nobody is asked for another nickname: the server lets a lost connection's go
        // within its ping timeout.
        m_attempting = false;
        Schedule(kNicknameTaken);
    }
}

void Reconnector::Cancel(bool say) {
    // During a running attempt the countdown is already 0, so the attempt count is what shows
    // there is something to cancel.
    if (!Pending() && m_backoff.Attempts() == 0) {
        return;
    }
    m_clock.Stop();
    m_secondsLeft = 0;
    m_attempting = false;
    m_cancelled = true;
    m_backoff.Reset();
    m_report(say ? "다시 로그인을 취소했습니다." : "");
}

void Reconnector::Stop() {
    m_stopped = true;
    m_attempting = false;
    m_clock.Stop();
    m_secondsLeft = 0;
}

void Reconnector::Schedule(const char* why) {
    // Only the pointer is kept, so why must be a text that outlives the countdown, such as the
    // constants above.
    m_why = why;
    m_delay = m_backoff.Next();
    m_secondsLeft = m_delay;
    m_report(std::string(m_why) + " " + std::to_string(m_secondsLeft) +
             "초 후에 다시 로그인합니다.");
    m_clock.Start([this] { Tick(); });
}

void Reconnector::Tick() {
    // With a delay of 4 the status shows 4, 3, 2, 1, and the fourth tick logs in.
    if (--m_secondsLeft > 0) {
        m_report(std::string(m_why) + " " + std::to_string(m_secondsLeft) +
                 "초 후에 다시 로그인합니다.");
        return;
    }
    m_clock.Stop();
    m_report("다시 로그인하는 중입니다. (" + std::to_string(m_backoff.Attempts()) + "번째)");
    // The attempt's own states follow: 4 ends the back-off; 0, or 2 for a nickname still
    // taken, schedules the next try.
    if (m_login()) {
        // Marks a refused nickname as this attempt's; a refusal after a login by hand is not
        // retried.
        m_attempting = true;
    } else if (!m_stopped && !m_cancelled) {
        Schedule(m_why);
    }
}

}  // namespace host
