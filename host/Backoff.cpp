/*
 * Hands out the stored delay, then doubles it: after 32 comes 60, not 64.
 */
#include "host/Backoff.h"

#include <algorithm>

namespace host {

int Backoff::Next() {
    int now = m_next;
    m_next = std::min(kMaxSeconds, m_next * 2);
    ++m_attempts;
    return now;
}

void Backoff::Reset() {
    m_next = kFirstSeconds;
    m_attempts = 0;
}

}  // namespace host
