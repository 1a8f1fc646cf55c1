// Posted events. Objects never call their event sinks from inside a call into them:
// they post, and the queue delivers from the event loop, one event at a time, in order.
// Later events wait while an event is being delivered. While a modal dialog, message box
// or popup menu is open (the window layer opens a Modal for each, whoever opened it), an
// event that says it goes under a modal is still delivered, from the modal's nested loop;
// one set aside keeps its place among the events that wait, and those after it go on;
// the first one that waits holds back every event after it, until the last modal has
// closed. Then what waited and what was set aside goes out in the order it came.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace automation {

class Object;

class EventQueue {
public:
    // What an event may do when its turn comes while a modal is open.
    enum class UnderModal {
        Goes,      // delivered now
        Waits,     // holds back itself and every event after it
        SetAside,  // waits, but the events after it may still go
    };
    // Asked when the event's turn comes while a modal is open.
    using Rule = std::function<UnderModal()>;

    // An event as it waits: one object, delivered once or dropped.
    class Event {
    public:
        virtual ~Event() = default;
        virtual void Deliver() = 0;
        // Asked when its turn comes while a modal is open.
        virtual UnderModal WhileModal() const = 0;
    };

    static EventQueue& Instance();

    void Post(std::unique_ptr<Event> event);
    // Without a rule the event waits while any modal is open.
    void Post(std::function<void()> event, Rule underModal = {});
    // Posts an event that keeps `keep` alive until it has been delivered or dropped.
    void PostKeeping(Object* keep, std::function<void()> event);

    // True while an event's handler runs, also while it waits in a modal of its own.
    bool Delivering() const { return handlers_ > 0; }
    // True while an event's handler runs and has no modal of its own open: what is shown
    // now is shown by that handler.
    bool Handling() const { return !contexts_.empty() && contexts_.back() == Context::Handler; }
    // True while at least one modal is open.
    bool ModalOpen() const { return modals_ > 0; }
    std::size_t Pending() const { return queue_.size(); }

    // Stands for one open modal, for its lifetime. Modals nest.
    class Modal {
    public:
        Modal() { Instance().Enter(Context::Modal); }
        ~Modal() { Instance().Leave(); }
        Modal(const Modal&) = delete;
        Modal& operator=(const Modal&) = delete;
    };

    // Asks the current loop to deliver, e.g. after a loop has been installed.
    void Kick();

    // Delivers what may go now and whatever those events post, without a loop; for tests
    // that drive time themselves. Returns the number delivered.
    std::size_t DrainForTest();

private:
    enum class Context { Handler, Modal };

    void Enter(Context c);
    void Leave();
    // The position of the event that may go now, queue_.size() for none.
    std::size_t NextToGo() const;
    void Schedule();
    bool DeliverOne();

    std::deque<std::unique_ptr<Event>> queue_;
    // The most that waited at once since the queue was last empty.
    std::size_t peak_ = 0;
    // What runs now, outermost first: handlers, and the modals they or commands opened.
    std::vector<Context> contexts_;
    int handlers_ = 0;
    int modals_ = 0;
    bool scheduled_ = false;
};

}  // namespace automation
