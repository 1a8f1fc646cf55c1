// Lines of standard input, read on a thread of their own so that the event loop never
// waits for them; the script runner takes what has arrived.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace host {

class StdinLines {
public:
    // Starts reading file descriptor fd (0: standard input).
    explicit StdinLines(int fd = 0);
    ~StdinLines();
    StdinLines(const StdinLines&) = delete;
    StdinLines& operator=(const StdinLines&) = delete;

    // The complete lines read so far (without their line end), in order.
    std::deque<std::string> Take();
    // True once the input ended and every line was taken.
    bool Ended();

private:
    void Read();

    int m_fd;
    std::mutex m_mutex;
    std::deque<std::string> m_lines;
    bool m_ended = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace host
