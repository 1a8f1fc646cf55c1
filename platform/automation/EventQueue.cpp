#include "platform/automation/EventQueue.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "platform/automation/DispatchError.h"
#include "platform/automation/EventLoop.h"
#include "platform/automation/Object.h"

namespace automation {

namespace {
EventLoop* g_loop = nullptr;
}

EventLoop* CurrentEventLoop() {
    return g_loop;
}

EventLoop* InstallEventLoop(EventLoop* loop) {
    EventLoop* old = g_loop;
    g_loop = loop;
    EventQueue::Instance().Kick();
    return old;
}

EventQueue& EventQueue::Instance() {
    // Never destroyed: events still queued at exit may hold windows, which must not be
    // torn down after the window system has gone.
    static EventQueue* queue = new EventQueue;
    return *queue;
}

namespace {

class FunctionEvent final : public EventQueue::Event {
public:
    FunctionEvent(std::function<void()> event, EventQueue::Rule underModal)
        : event_(std::move(event)), underModal_(std::move(underModal)) {}
    void Deliver() override { event_(); }
    EventQueue::UnderModal WhileModal() const override {
        return underModal_ ? underModal_() : EventQueue::UnderModal::Waits;
    }

private:
    std::function<void()> event_;
    EventQueue::Rule underModal_;
};

// Past this many waiting at once, the memory they took goes back to the system once the
// queue is empty again: a burst must not leave its peak behind for the rest of the session.
constexpr std::size_t kTrimAfter = 4096;

}  // namespace

void EventQueue::Post(std::unique_ptr<Event> event) {
    queue_.push_back(std::move(event));
    peak_ = std::max(peak_, queue_.size());
    Schedule();
}

void EventQueue::Post(std::function<void()> event, Rule underModal) {
    Post(std::make_unique<FunctionEvent>(std::move(event), std::move(underModal)));
}

void EventQueue::PostKeeping(Object* keep, std::function<void()> event) {
    Post([ref = Ref<Object>(keep), event = std::move(event)] { event(); });
}

void EventQueue::Enter(Context c) {
    contexts_.push_back(c);
    if (c == Context::Handler) {
        ++handlers_;
        return;
    }
    ++modals_;
    // A modal opened inside a handler runs a loop of its own, from which what may go
    // under it is delivered.
    Schedule();
}

// After a handler the turn that delivered it goes on by itself.
void EventQueue::Leave() {
    const Context c = contexts_.back();
    contexts_.pop_back();
    if (c == Context::Handler) {
        --handlers_;
        return;
    }
    --modals_;
    Schedule();
}

void EventQueue::Kick() {
    scheduled_ = false;
    Schedule();
}

// Nothing is delivered inside a handler, except from the loop of a modal it opened; and
// under a modal only what says it goes, past what is set aside, so that nothing overtakes
// an event that waits.
std::size_t EventQueue::NextToGo() const {
    if (queue_.empty() || (!contexts_.empty() && contexts_.back() == Context::Handler)) {
        return queue_.size();
    }
    if (modals_ == 0) {
        return 0;
    }
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        const UnderModal what = queue_[i]->WhileModal();
        if (what == UnderModal::Goes) {
            return i;
        }
        if (what == UnderModal::Waits) {
            break;
        }
    }
    return queue_.size();
}

void EventQueue::Schedule() {
    if (scheduled_ || g_loop == nullptr || NextToGo() == queue_.size()) {
        return;
    }
    scheduled_ = true;
    g_loop->Post([this] {
        scheduled_ = false;
        // Several events per turn of the loop, one after the other, but never so many that
        // painting and input wait: a long listing arrives in slices.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(8);
        while (DeliverOne() && std::chrono::steady_clock::now() < until) {
        }
        if (queue_.empty() && std::exchange(peak_, 0) > kTrimAfter) {
            ::malloc_trim(0);
        }
        Schedule();
    });
}

bool EventQueue::DeliverOne() {
    const std::size_t next = NextToGo();
    if (next == queue_.size()) {
        return false;
    }
    std::unique_ptr<Event> event = std::move(queue_[next]);
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(next));
    // Left again however the handler ends.
    struct HandlerScope {
        explicit HandlerScope(EventQueue& q) : queue(q) { queue.Enter(Context::Handler); }
        ~HandlerScope() { queue.Leave(); }
        EventQueue& queue;
    } scope(*this);
    try {
        event->Deliver();
    } catch (const DispatchError&) {
        // A failed call outside the handler's guarded blocks ends the handler there.
    } catch (const std::exception&) {
    }
    return true;
}

std::size_t EventQueue::DrainForTest() {
    std::size_t n = 0;
    while (DeliverOne()) {
        ++n;
    }
    return n;
}

}  // namespace automation
