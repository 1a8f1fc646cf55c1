// Posted events. Objects never call their event sinks from inside a call into them:
// they post, and the queue delivers from the event loop, one event at a time. While an
// event is being delivered (its handler may sit in a modal dialog running a nested
// loop), later events wait until it returns.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

namespace automation {

class EventQueue {
public:
    static EventQueue& Instance();

    void Post(std::function<void()> event);

    // True while an event's handler runs.
    bool Delivering() const { return delivering_; }
    std::size_t Pending() const { return queue_.size(); }

    // Asks the current loop to deliver, e.g. after a loop has been installed.
    void Kick();

    // Delivers everything queued now and whatever those events post, without a loop;
    // for tests that drive time themselves. Returns the number delivered.
    std::size_t DrainForTest();

private:
    void Schedule();
    bool DeliverOne();

    std::deque<std::function<void()>> queue_;
    bool delivering_ = false;
    bool scheduled_ = false;
};

}  // namespace automation
