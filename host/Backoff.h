// Delays between attempts to log in again: 1, 2, 4 ... seconds, at most 60.
#pragma once

namespace host {

class Backoff {
public:
    static constexpr int kFirstSeconds = 1;
    static constexpr int kMaxSeconds = 60;

    // The delay before the next attempt; each call doubles the one after.
    int Next();
    void Reset();
    // Attempts handed out since the last reset.
    int Attempts() const { return m_attempts; }

private:
    int m_next = kFirstSeconds;
    int m_attempts = 0;
};

}  // namespace host
