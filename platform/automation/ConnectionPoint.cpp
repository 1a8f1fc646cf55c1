#include "platform/automation/ConnectionPoint.h"

#include <utility>

#include "platform/automation/EventQueue.h"

namespace automation {

EventArgs& EventArgs::AddByRef(Variant v) & {
    Room();
    boxes_.push_front(std::move(v));
    values_.push_back(Variant::RefTo(&boxes_.front()));
    return *this;
}

EventArgs& EventArgs::AddBoolByRef(bool b) & {
    Room();
    flags_.push_front(b);
    values_.push_back(Variant::RefToBool(&flags_.front()));
    return *this;
}

struct ConnectionPoint::State {
    std::vector<std::pair<std::uint32_t, Ref<Dispatch>>> sinks;
    std::uint32_t nextCookie = 1;

    // The arguments go to the last sink as they are, and a copy to each one before it.
    void Fire(DispId id, std::vector<Variant>& args) const {
        if (sinks.size() == 1) {
            // Held: the sink may unadvise itself while being called.
            const Ref<Dispatch> sink = sinks.front().second;
            Call(*sink, id, args);
            return;
        }
        // A copy: a sink may unadvise itself or others while being called.
        auto sinksNow = sinks;
        for (std::size_t i = 0; i < sinksNow.size(); ++i) {
            if (i + 1 == sinksNow.size()) {
                Call(*sinksNow[i].second, id, args);
            } else {
                std::vector<Variant> copy = args;
                Call(*sinksNow[i].second, id, copy);
            }
        }
    }

    static void Call(Dispatch& sink, DispId id, std::vector<Variant>& args) {
        try {
            sink.Invoke(id, InvokeKind::Method, args);
        } catch (const DispatchError&) {
        }
    }

    EventQueue::UnderModal WhileModal(DispId id, const std::vector<Variant>& args) const {
        auto what = EventQueue::UnderModal::Goes;
        for (const auto& [cookie, sink] : sinks) {
            const auto* drawing = dynamic_cast<const DrawingSink*>(sink.get());
            const auto its =
                drawing != nullptr ? drawing->WhileModal(id, args) : EventQueue::UnderModal::Waits;
            if (its == EventQueue::UnderModal::Waits) {
                return its;
            }
            if (its == EventQueue::UnderModal::SetAside) {
                what = its;
            }
        }
        return what;
    }
};

ConnectionPoint::ConnectionPoint() : state_(std::make_shared<State>()) {}
ConnectionPoint::~ConnectionPoint() = default;

std::uint32_t ConnectionPoint::Advise(Ref<Dispatch> sink) {
    std::uint32_t cookie = state_->nextCookie++;
    state_->sinks.emplace_back(cookie, std::move(sink));
    return cookie;
}

// An unknown cookie, or one already removed, does nothing.
void ConnectionPoint::Unadvise(std::uint32_t cookie) {
    auto& s = state_->sinks;
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it->first == cookie) {
            s.erase(it);
            return;
        }
    }
}

std::size_t ConnectionPoint::SinkCount() const {
    return state_->sinks.size();
}

void ConnectionPoint::Fire(DispId id, std::vector<Variant> args) const {
    state_->Fire(id, args);
}

namespace {

// A posted event as it waits: one object, its arguments one block beside it.
template <typename State>
class PostedEvent final : public EventQueue::Event {
public:
    PostedEvent(std::weak_ptr<State> state, DispId id, EventArgs args)
        : state_(std::move(state)), id_(id), args_(std::move(args)) {}

    void Deliver() override {
        if (auto state = state_.lock()) {
            state->Fire(id_, args_.values());
        }
    }
    EventQueue::UnderModal WhileModal() const override {
        // An event that reaches nobody does nothing.
        auto state = state_.lock();
        return state == nullptr ? EventQueue::UnderModal::Goes
                                : state->WhileModal(id_, args_.values());
    }

private:
    std::weak_ptr<State> state_;
    DispId id_;
    EventArgs args_;
};

}  // namespace

void ConnectionPoint::Post(DispId id, EventArgs args) const {
    EventQueue::Instance().Post(std::make_unique<PostedEvent<State>>(state_, id, std::move(args)));
}

}  // namespace automation
