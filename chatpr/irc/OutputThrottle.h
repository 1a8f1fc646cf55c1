// Paces outgoing lines so that a server's flood protection never disconnects us.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace chatpr::irc {

// A bucket of `burst` lines that refills one line per `interval`. The defaults stay inside
// InspIRCd's default class (10 lines at once, then one a second, 4096 bytes of receive
// queue): five full lines are 2560 bytes, and the steady rate is the server's own.
struct ThrottleSettings {
    std::size_t burst = 5;
    std::chrono::milliseconds interval{1000};
};

class OutputThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    explicit OutputThrottle(ThrottleSettings settings = {}, Now now = &Clock::now);

    // Queues a line behind the others.
    void push(std::string line);
    // A line that must go at once (a PONG, a QUIT): it passes the queue, so a long paste
    // never delays it, and still counts against the rate, as it does at the server.
    void pushUrgent(std::string line);
    // The answer to a server's PING: at most one waits, the newest, and it goes ahead of the
    // queue when a line may go, taking turns with the queue, so that a flood of PINGs never
    // holds the user's lines back by more than a line's normal wait.
    void pushPong(std::string line);
    // A line of the component's own (a listing's query) that goes only when nothing else
    // waits, and leaves a line's room in the bucket: the user's next line goes at once.
    void pushLater(std::string line);

    // The lines that may be written now, in order, taken out of the queue.
    std::vector<std::string> takeReady();
    // How long until the next queued line may go; nothing when the queue is empty.
    std::optional<std::chrono::milliseconds> timeUntilNext();

    std::size_t queuedLines() const {
        return queue_.size() + urgent_.size() + later_.size() + (pong_.empty() ? 0 : 1);
    }
    std::size_t queuedBytes() const { return queuedBytes_; }
    // Forgets every queued line and refills the bucket (a new connection).
    void reset();

private:
    void refill();
    // Tokens a later line leaves in the bucket.
    double reserve() const { return settings_.burst > 1 ? 1.0 : 0.0; }

    ThrottleSettings settings_;
    Now now_;
    double tokens_;
    Clock::time_point last_;
    std::deque<std::string> urgent_;
    std::deque<std::string> queue_;
    std::deque<std::string> later_;
    std::string pong_;
    bool pongWent_ = false;  // the last line paced out was a PONG
    std::size_t queuedBytes_ = 0;
};

}  // namespace chatpr::irc
