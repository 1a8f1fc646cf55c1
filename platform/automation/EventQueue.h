// Posted events. Objects never call their event sinks from inside a call into them:
// they post, and the queue delivers from the event loop, one event at a time. Later
// events wait while an event is being delivered, and while the queue is held: the
// window layer holds it for as long as any modal dialog, message box or popup menu is
// open, whoever opened it, so that no handler runs in the middle of a command or of
// another handler. What waited goes out in order once the last hold ends.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

namespace automation {

class Object;

class EventQueue {
public:
    static EventQueue& Instance();

    void Post(std::function<void()> event);
    // Posts an event that keeps `keep` alive until it has been delivered or dropped.
    void PostKeeping(Object* keep, std::function<void()> event);

    // True while an event's handler runs.
    bool Delivering() const { return delivering_; }
    // True while at least one hold is in force.
    bool Held() const { return holds_ > 0; }
    std::size_t Pending() const { return queue_.size(); }

    // Holds may nest; delivery resumes when the last one ends.
    void BeginHold();
    void EndHold();

    // Holds the queue for its lifetime.
    class Hold {
    public:
        Hold() { Instance().BeginHold(); }
        ~Hold() { Instance().EndHold(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    // Asks the current loop to deliver, e.g. after a loop has been installed.
    void Kick();

    // Delivers everything queued now and whatever those events post, without a loop;
    // for tests that drive time themselves. Returns the number delivered (none while
    // held).
    std::size_t DrainForTest();

private:
    void Schedule();
    bool DeliverOne();

    std::deque<std::function<void()>> queue_;
    bool delivering_ = false;
    bool scheduled_ = false;
    int holds_ = 0;
};

}  // namespace automation
