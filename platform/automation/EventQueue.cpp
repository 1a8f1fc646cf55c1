#include "platform/automation/EventQueue.h"

#include <chrono>
#include <exception>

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

void EventQueue::Post(std::function<void()> event) {
    queue_.push_back(std::move(event));
    Schedule();
}

void EventQueue::PostKeeping(Object* keep, std::function<void()> event) {
    Post([ref = Ref<Object>(keep), event = std::move(event)] { event(); });
}

void EventQueue::BeginHold() {
    ++holds_;
}

void EventQueue::EndHold() {
    if (holds_ > 0 && --holds_ == 0) {
        Schedule();
    }
}

void EventQueue::Kick() {
    scheduled_ = false;
    Schedule();
}

void EventQueue::Schedule() {
    if (scheduled_ || delivering_ || holds_ > 0 || queue_.empty() || g_loop == nullptr) {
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
        Schedule();
    });
}

bool EventQueue::DeliverOne() {
    if (delivering_ || holds_ > 0 || queue_.empty()) {
        return false;
    }
    std::function<void()> event = std::move(queue_.front());
    queue_.pop_front();
    delivering_ = true;
    try {
        event();
    } catch (const DispatchError&) {
        // A failed call outside the handler's guarded blocks ends the handler there.
    } catch (const std::exception&) {
    }
    delivering_ = false;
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
