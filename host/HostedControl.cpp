/*
 * Builds a control from a ProgID, connects its events to a sink and carries calls to its dispatch
 * interface. Create works in a fixed order: registration, object, checks for a window and events,
 * event connection, and last the window itself. From then on an event runs from the sink's Invoke
 * to Deliver, which logs it before it calls the listeners. A call by name runs the other way, from
 * Call through Member to Invoke. The destructor cuts the event path before it destroys the window.
 */
#include "host/HostedControl.h"

#include "host/ModuleRegistration.h"
#include "platform/automation/CreationError.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/EventSource.h"
#include "platform/registry/RegistryError.h"
#include "platform/ui/Wnd.h"

namespace host {

namespace {
constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 480;
}  // namespace

// Receives the control's events and hands them to the host.
class HostedControl::Sink final : public automation::Dispatch {
public:
    explicit Sink(HostedControl* owner) : m_owner(owner) {}
    // A reference held elsewhere may keep the sink alive longer than its owner; with the owner
    // null, a late event is dropped in Invoke.
    void Disconnect() { m_owner = nullptr; }
    automation::Variant Invoke(automation::DispId id, automation::InvokeKind,
                               std::vector<automation::Variant>& args) override {
        if (m_owner != nullptr) {
            m_owner->Deliver(id, args);
        }
        return {};
    }

private:
    HostedControl* m_owner;
};

std::unique_ptr<HostedControl> HostedControl::Create(const std::string& progId,
                                                     std::string* error) {
    if (!ModuleRegistration::EnsureRegistered(error)) {
        return nullptr;
    }
    // The constructor is private, so make_unique could not reach it. From here an early return
    // runs the destructor, which therefore tests the sink, the cookie and the window before it
    // uses them.
    std::unique_ptr<HostedControl> c(new HostedControl());
    try {
        c->m_named = automation::NamedDriver::CreateByProgId(progId);
    } catch (const automation::CreationError& e) {
        *error = "cannot make " + progId + ": " + e.what();
        return nullptr;
    } catch (const registry::RegistryError& e) {
        *error = e.what();
        return nullptr;
    }
    const automation::Ref<automation::Object>& object = c->m_named.object();
    // A borrowed pointer into the object m_named holds, not a second reference; null when the
    // object is no window.
    c->m_window = dynamic_cast<ui::CWnd*>(object.get());
    automation::EventSource* events = automation::EventSourceOf(object.get());
    if (c->m_window == nullptr || events == nullptr || c->m_named.EventInterface() == nullptr) {
        *error = progId + " is not a control (it has no window or no events)";
        return nullptr;
    }
    // Connected before the window is made, so that events fired during its creation reach the log
    // too.
    c->m_sink = automation::MakeRef<Sink>(c.get());
    c->m_cookie = events->Events().Advise(automation::Ref<automation::Dispatch>(c->m_sink.get()));
    if (!c->m_window->Create(0, ui::CRect(0, 0, kInitialWidth, kInitialHeight), nullptr, 0)) {
        *error = "the window of " + progId + " could not be made";
        return nullptr;
    }
    return c;
}

HostedControl::~HostedControl() {
    // Disconnecting comes first: events fired by the steps below must not reach Deliver while this
    // object is being taken down.
    if (m_sink) {
        m_sink->Disconnect();
    }
    if (m_cookie != 0) {
        if (automation::EventSource* events = automation::EventSourceOf(m_named.object().get())) {
            events->Events().Unadvise(m_cookie);
        }
    }
    if (m_window != nullptr) {
        m_window->DestroyWindow();
    }
}

const automation::MemberDesc* HostedControl::Member(std::string_view name) const {
    return automation::FindMember(Interface(), name);
}

const automation::MemberDesc* HostedControl::EventMember(std::string_view name) const {
    return automation::FindMember(EventInterface(), name);
}

automation::Variant HostedControl::Invoke(const automation::MemberDesc& member,
                                          automation::InvokeKind kind,
                                          std::vector<automation::Variant> args) {
    // The host may be let go of while a call waits in a dialog; the driver keeps the object.
    automation::DispatchDriver driver = m_named.driver();
    return driver.Invoke(member.id, kind, std::move(args));
}

automation::Variant HostedControl::Call(std::string_view name,
                                        std::vector<automation::Variant> args) {
    const automation::MemberDesc* m = Member(name);
    // A property of that name is refused in the same way as an unknown name.
    if (m == nullptr || m->kind != automation::MemberKind::Method) {
        throw automation::DispatchError::Runtime(automation::status::kMemberNotFound,
                                                 "The control has no method " + std::string(name));
    }
    return Invoke(*m, automation::InvokeKind::Method, std::move(args));
}

std::string HostedControl::Names(const automation::TypeDesc& iface, bool methods, bool properties) {
    std::string names;
    for (const automation::MemberDesc& m : iface.members) {
        bool property = m.kind == automation::MemberKind::Property;
        // Whatever is not a property counts as a method here.
        if ((property && properties) || (!property && methods)) {
            names += (names.empty() ? "" : ", ") + m.name;
        }
    }
    return names;
}

void HostedControl::Deliver(automation::DispId id, const std::vector<automation::Variant>& args) {
    std::string name = m_named.EventName(id);
    // An id without a name is still logged: id 7 becomes "event 7".
    m_log.push_back({name.empty() ? "event " + std::to_string(id) : name, id, args});
    // Listeners get a copy because one of them may set off another event, and the push_back for it
    // could move the log's elements and leave a reference dangling.
    Event copy = m_log.back();
    for (auto& listener : m_listeners) {
        listener(copy);
    }
}

}  // namespace host
