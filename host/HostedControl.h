// The control as the host holds it: made by its ProgID through the registry, its window
// ready to embed, its events connected, and its members known by name from the type
// library its class is registered with, so that anything can be called by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/NamedDriver.h"
#include "platform/automation/TypeLib.h"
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
    // The dispatch interface and the event interface, from the type library.
    const automation::TypeDesc& Interface() const { return *m_named.Interface(); }
    const automation::TypeDesc& EventInterface() const { return *m_named.EventInterface(); }
    // The member of that name, ASCII letters in any case; nullptr when there is none.
    const automation::MemberDesc* Member(std::string_view name) const;
    const automation::MemberDesc* EventMember(std::string_view name) const;

    // A call through the dispatch interface. Raises automation::DispatchError.
    automation::Variant Invoke(const automation::MemberDesc& member, automation::InvokeKind kind,
                               std::vector<automation::Variant> args);
    // A method by name, for the host page's own buttons.
    automation::Variant Call(std::string_view name, std::vector<automation::Variant> args = {});

    // Every event the control fired, in order.
    const std::vector<Event>& EventLog() const { return m_log; }
    // Called for every event, after it was logged.
    void OnEvent(std::function<void(const Event&)> listener) {
        m_listeners.push_back(std::move(listener));
    }
    void ClearListeners() { m_listeners.clear(); }

    // "Login, JoinChannel, ..." for messages.
    static std::string Names(const automation::TypeDesc& iface, bool methods, bool properties);

private:
    class Sink;
    HostedControl() = default;
    void Deliver(automation::DispId id, const std::vector<automation::Variant>& args);

    automation::NamedDriver m_named;
    ui::CWnd* m_window = nullptr;
    automation::Ref<Sink> m_sink;
    std::uint32_t m_cookie = 0;
    std::vector<Event> m_log;
    std::vector<std::function<void(const Event&)>> m_listeners;
};

}  // namespace host
