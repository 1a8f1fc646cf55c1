// Logs in again by itself when a connection that had logged in is lost, after 1, 2,
// 4 ... at most 60 seconds, counting down in the status line; the user may cancel. An
// attempt whose nickname is still taken (what is left of the lost connection, until the
// server lets it go) counts as failed, and the next tries the same nickname again.
// Nothing is tried before a first login or after the host began to end.
#pragma once

#include <functional>
#include <string>

#include "host/Backoff.h"

namespace host {

class Reconnector {
public:
    // False when no login request went out (the next attempt is then scheduled).
    using LoginAgain = std::function<bool()>;
    // The status line's text (UTF-8); empty when there is nothing to say any more.
    using Report = std::function<void(const std::string& status)>;

    // What counts the seconds down: once started, tick runs once a second until it is
    // stopped. The host's runs on the event loop (SecondTimer); tests count by hand.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual void Start(std::function<void()> tick) = 0;
        virtual void Stop() = 0;
    };

    // clock: not owned; it outlives the reconnector.
    Reconnector(LoginAgain login, Report report, Clock& clock);

    // Every state the control reports, in order.
    void OnConnectionState(int state);
    // The user's cancel: no attempt until the next successful login. Quietly when the
    // user logs in by hand instead.
    void Cancel(bool say = true);
    // The host ends: nothing is tried again.
    void Stop();

    bool Pending() const { return m_secondsLeft > 0; }
    int SecondsLeft() const { return m_secondsLeft; }
    // The attempt that is pending or running, 1 for the first; 0 when none.
    int Attempt() const { return m_backoff.Attempts(); }
    bool Cancelled() const { return m_cancelled; }
    // The delay the pending attempt waits, in seconds.
    int Delay() const { return m_delay; }

private:
    // why: what the status line gives as the reason for waiting.
    void Schedule(const char* why);
    void Tick();

    LoginAgain m_login;
    Report m_report;
    Clock& m_clock;
    Backoff m_backoff;
    bool m_loggedInOnce = false;
    bool m_cancelled = false;
    bool m_stopped = false;
    // A login request of an attempt went out and its outcome has not come yet.
    bool m_attempting = false;
    const char* m_why = "";
    int m_secondsLeft = 0;
    int m_delay = 0;
};

}  // namespace host
