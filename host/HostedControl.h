// The control as the host holds it: made by its ProgID through the registry, its window
// ready to embed, its events connected, and its members known by name from its type
// library, so that anything can be called by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/MemberTable.h"
#include "platform/automation/Object.h"
#include "platform/automation/Variant.h"

namespace ui {
class CWnd;
}

namespace host {

class HostedControl {
public:
    struct Event {
        std::string name;
        automation::DispId id = 0;
        std::vector<automation::Variant> args;
    };

    // Registers the built modules first when they are not registered. nullptr with
    // *error (in words a user can act on) when the control cannot be made.
    static std::unique_ptr<HostedControl> Create(const std::string& progId, std::string* error);
    ~HostedControl();
    HostedControl(const HostedControl&) = delete;
    HostedControl& operator=(const HostedControl&) = delete;

    // The control's top-level window, hidden until the host embeds and shows it.
    ui::CWnd& Window() const { return *m_window; }
    const MemberTable& Members() const { return m_members; }
    const MemberTable& EventMembers() const { return m_events; }

    // A call through the dispatch interface. Raises automation::DispatchError.
    automation::Variant Invoke(const MemberInfo& member, automation::InvokeKind kind,
                               std::vector<automation::Variant> args);
    // By name, for the host page's own buttons; args as the member expects them.
    automation::Variant Call(const std::string& name, std::vector<automation::Variant> args = {});

    // Every event the control fired, in order.
    const std::vector<Event>& EventLog() const { return m_log; }
    // Called for every event, after it was logged.
    void OnEvent(std::function<void(const Event&)> listener) {
        m_listeners.push_back(std::move(listener));
    }
    void ClearListeners() { m_listeners.clear(); }

private:
    class Sink;
    HostedControl() = default;
    void Deliver(automation::DispId id, const std::vector<automation::Variant>& args);

    automation::Ref<automation::Object> m_object;
    automation::Ref<automation::Dispatch> m_dispatch;
    ui::CWnd* m_window = nullptr;
    automation::Ref<Sink> m_sink;
    std::uint32_t m_cookie = 0;
    MemberTable m_members;
    MemberTable m_events;
    std::vector<Event> m_log;
    std::vector<std::function<void(const Event&)>> m_listeners;
};

}  // namespace host
