/*
 * A token bucket decides when outgoing lines may leave. The push methods only sort lines into
 * waiting places; takeReady refills the bucket from the clock and then drains them by rank: urgent
 * lines, then the PONG taking turns with the normal queue, then later lines. timeUntilNext applies
 * the same thresholds without taking a line, so its answer matches what takeReady would release.
 * Whatever adds or removes a line must also adjust queuedBytes_.
 */
#include "chatpr/irc/OutputThrottle.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace chatpr::irc {

// Timer rounding must not leave a line waiting for a millionth of a token.
constexpr double kWhole = 1.0 - 1e-9;

OutputThrottle::OutputThrottle(ThrottleSettings settings, Now now)
    : settings_(settings), now_(std::move(now)) {
    // A bucket of size zero would never let a paced line out, and the interval is a divisor in
    // refill().
    if (settings_.burst == 0) {
        settings_.burst = 1;
    }
    if (settings_.interval.count() <= 0) {
        settings_.interval = std::chrono::milliseconds(1);
    }
    tokens_ = static_cast<double>(settings_.burst);
    last_ = now_();
}

void OutputThrottle::push(std::string line) {
    queuedBytes_ += line.size();
    queue_.push_back(std::move(line));
}

void OutputThrottle::pushUrgent(std::string line) {
    queuedBytes_ += line.size();
    urgent_.push_back(std::move(line));
}

void OutputThrottle::pushPong(std::string line) {
    // The replaced PONG leaves the byte count first; with none waiting this subtracts zero.
    queuedBytes_ -= pong_.size();
    queuedBytes_ += line.size();
    pong_ = std::move(line);
}

void OutputThrottle::pushLater(std::string line) {
    queuedBytes_ += line.size();
    later_.push_back(std::move(line));
}

void OutputThrottle::refill() {
    Clock::time_point t = now_();
    if (t <= last_) {
        return;
    }
    // Fractions are kept: 250 ms at an interval of 1000 ms adds 0.25 token.
    double gained = std::chrono::duration<double, std::milli>(t - last_).count() /
                    static_cast<double>(settings_.interval.count());
    tokens_ = std::min(static_cast<double>(settings_.burst), tokens_ + gained);
    last_ = t;
}

std::vector<std::string> OutputThrottle::takeReady() {
    std::vector<std::string> out;
    refill();
    while (!urgent_.empty()) {
        // Out at once, but the server counts it like any other line: it leaves a debt that
        // the queue waits out, so the average rate never rises above the steady one.
        tokens_ -= 1.0;
        queuedBytes_ -= urgent_.front().size();
        out.push_back(std::move(urgent_.front()));
        urgent_.pop_front();
    }
    while ((!queue_.empty() || !pong_.empty()) && tokens_ >= kWhole) {
        // kWhole lets a line go at slightly under one token; the clamp stops that from leaving a
        // tiny debt.
        tokens_ = std::max(0.0, tokens_ - 1.0);
        if (!pong_.empty() && (queue_.empty() || !pongWent_)) {
            queuedBytes_ -= pong_.size();
            out.push_back(std::move(pong_));
            // An empty pong_ means that none waits, and a moved-from string need not be empty.
            pong_.clear();
            pongWent_ = true;
            continue;
        }
        queuedBytes_ -= queue_.front().size();
        out.push_back(std::move(queue_.front()));
        queue_.pop_front();
        pongWent_ = false;
    }
    while (queue_.empty() && pong_.empty() && !later_.empty() && tokens_ >= reserve() + kWhole) {
        tokens_ -= 1.0;
        queuedBytes_ -= later_.front().size();
        out.push_back(std::move(later_.front()));
        later_.pop_front();
    }
    return out;
}

std::optional<std::chrono::milliseconds> OutputThrottle::timeUntilNext() {
    if (!urgent_.empty()) {
        return std::chrono::milliseconds(0);
    }
    if (queue_.empty() && pong_.empty() && later_.empty()) {
        return std::nullopt;
    }
    refill();
    // Only later lines wait: they wait for a token beyond the reserve.
    double needed = queue_.empty() && pong_.empty() ? reserve() + 1.0 : 1.0;
    if (tokens_ >= needed - 1.0 + kWhole) {
        return std::chrono::milliseconds(0);
    }
    // With 0.25 token and 1000 ms, a queued line waits 750 ms and a later one, with a reserve of
    // 1, 1750 ms. Rounding up keeps the wait from ending too early.
    double wait = (needed - tokens_) * static_cast<double>(settings_.interval.count());
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(wait)));
}

void OutputThrottle::reset() {
    urgent_.clear();
    queue_.clear();
    later_.clear();
    pong_.clear();
    pongWent_ = false;
    queuedBytes_ = 0;
    tokens_ = static_cast<double>(settings_.burst);
    last_ = now_();
}

}  // namespace chatpr::irc
