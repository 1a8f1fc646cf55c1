/*
 * Turns the bytes of a descriptor into lines on a worker thread. Read polls, splits what arrives
 * and queues whole lines under m_mutex. Take swaps the queue out for the caller, and Ended holds
 * only once the input is over and that queue is empty.
 */
#include "host/StdinLines.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace host {

namespace {
// Bounds how long an idle thread takes to notice m_stop.
constexpr int kPollMs = 100;
}

// m_thread is declared last, so the members Read uses exist before it starts.
StdinLines::StdinLines(int fd) : m_fd(fd), m_thread([this] { Read(); }) {}

StdinLines::~StdinLines() {
    m_stop = true;
    m_thread.join();
}

void StdinLines::Read() {
    std::string partial;
    char chunk[4096];
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        int r = ::poll(&p, 1, kPollMs);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r == 0) {
            continue;
        }
        ssize_t n = r > 0 ? ::read(m_fd, chunk, sizeof chunk) : -1;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (n <= 0) {
            // A last line without a line end still counts.
            if (!partial.empty()) {
                m_lines.push_back(partial);
            }
            m_ended = true;
            return;
        }
        partial.append(chunk, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = partial.find('\n')) != std::string::npos) {
            m_lines.push_back(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
    }
}

std::deque<std::string> StdinLines::Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_lines, {});
}

bool StdinLines::Ended() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended && m_lines.empty();
}

}  // namespace host
