// The sinks connected to an object's outgoing events.
#pragma once

#include <cstdint>
#include <forward_list>
#include <memory>
#include <vector>

#include "platform/automation/DispatchDriver.h"
#include "platform/automation/EventQueue.h"

namespace automation {

// Event arguments that may hold references: the variants referred to are owned here,
// so a posted event keeps them alive until it has been delivered.
class EventArgs {
public:
    EventArgs() = default;
    EventArgs(EventArgs&&) = default;
    EventArgs& operator=(EventArgs&&) = default;

    // Chainable on a temporary too: cp.Post(id, EventArgs().Add(1).Add(text)).
    template <typename A>
    EventArgs& Add(A&& a) & {
        Room();
        values_.push_back(ToArg(std::forward<A>(a)));
        return *this;
    }
    template <typename A>
    EventArgs&& Add(A&& a) && {
        return std::move(Add(std::forward<A>(a)));
    }
    EventArgs& AddByRef(Variant v) &;
    EventArgs&& AddByRef(Variant v) && { return std::move(AddByRef(std::move(v))); }
    EventArgs& AddBoolByRef(bool b) &;
    EventArgs&& AddBoolByRef(bool b) && { return std::move(AddBoolByRef(b)); }

    std::vector<Variant>& values() { return values_; }
    const std::vector<Variant>& values() const { return values_; }

private:
    // Room for the arguments of any chat event at the first one, so that a waiting event's
    // arguments are one block.
    void Room() {
        if (values_.capacity() == 0) {
            values_.reserve(6);
        }
    }

    std::vector<Variant> values_;
    // Where the references point: list nodes stay put when the arguments move.
    std::forward_list<Variant> boxes_;
    std::forward_list<bool> flags_;
};

// A sink that can tell, for one of its events, what its handler may do while a modal is
// open (EventQueue): it only draws (lines, rows, marks) and goes, it only opens a dialog
// of its own and is set aside, or it waits. A sink without it has every event wait.
class DrawingSink {
public:
    virtual ~DrawingSink() = default;
    virtual EventQueue::UnderModal WhileModal(DispId id,
                                              const std::vector<Variant>& args) const = 0;
};

class ConnectionPoint {
public:
    ConnectionPoint();
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    // Returns a cookie for Unadvise (never 0).
    std::uint32_t Advise(Ref<Dispatch> sink);
    void Unadvise(std::uint32_t cookie);
    std::size_t SinkCount() const;

    // Calls every sink now. A sink's failure does not stop the others.
    void Fire(DispId id, std::vector<Variant> args) const;
    template <typename... A>
    void FireArgs(DispId id, A&&... a) const {
        Fire(id, MakeArgs(std::forward<A>(a)...));
    }

    // Queues the event on the event queue; it goes to the sinks connected when it is
    // delivered, and to none if this point is gone by then. While a modal is open it waits
    // when any sink connected then says so, is set aside when any says that, and else goes.
    void Post(DispId id, EventArgs args) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace automation
