#include "platform/automation/ConnectionPoint.h"

#include <utility>

#include "platform/automation/EventQueue.h"

namespace automation {

EventArgs& EventArgs::AddByRef(Variant v) & {
    boxes_.push_back(std::make_unique<Variant>(std::move(v)));
    values_.push_back(Variant::RefTo(boxes_.back().get()));
    return *this;
}

EventArgs& EventArgs::AddBoolByRef(bool b) & {
    flags_.push_back(std::make_unique<bool>(b));
    values_.push_back(Variant::RefToBool(flags_.back().get()));
    return *this;
}

struct ConnectionPoint::State {
    std::vector<std::pair<std::uint32_t, Ref<Dispatch>>> sinks;
    std::uint32_t nextCookie = 1;

    void Fire(DispId id, std::vector<Variant>& args) const {
        // Copy: a sink may unadvise itself or others while being called.
        auto sinksNow = sinks;
        for (auto& [cookie, sink] : sinksNow) {
            std::vector<Variant> copy = args;
            try {
                sink->Invoke(id, InvokeKind::Method, copy);
            } catch (const DispatchError&) {
            }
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

void ConnectionPoint::Post(DispId id, EventArgs args) const {
    std::weak_ptr<State> weak = state_;
    auto shared = std::make_shared<EventArgs>(std::move(args));
    EventQueue::Instance().Post(
        [weak, id, shared] {
            if (auto state = weak.lock()) {
                state->Fire(id, shared->values());
            }
        },
        [weak, id, shared] {
            // An event that reaches nobody does nothing.
            auto state = weak.lock();
            return state == nullptr ? EventQueue::UnderModal::Goes
                                    : state->WhileModal(id, shared->values());
        });
}

}  // namespace automation
