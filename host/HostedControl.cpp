#include "host/HostedControl.h"

#include "host/ModuleRegistration.h"
#include "host/TypeLibraryMembers.h"
#include "platform/automation/ClassTable.h"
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
    std::optional<automation::Guid> clsid;
    try {
        clsid = ModuleRegistration::RegisteredClass(progId);
    } catch (const registry::RegistryError& e) {
        *error = e.what();
        return nullptr;
    }
    if (!clsid) {
        *error = progId + " is not registered (register its module with confab-regsvr)";
        return nullptr;
    }

    std::unique_ptr<HostedControl> c(new HostedControl());
    try {
        c->m_object = automation::CreateObject(*clsid);
    } catch (const automation::CreationError& e) {
        *error = "cannot make " + progId + ": " + e.what();
        return nullptr;
    }
    c->m_dispatch = automation::QueryAs<automation::Dispatch>(c->m_object);
    c->m_window = dynamic_cast<ui::CWnd*>(c->m_object.get());
    automation::EventSource* events = automation::EventSourceOf(c->m_object.get());
    if (!c->m_dispatch || c->m_window == nullptr || events == nullptr) {
        *error = progId + " is not a control (no dispatch interface, window or events)";
        return nullptr;
    }
    if (!LoadTypeLibraryMembers(*clsid, &c->m_members, &c->m_events, error)) {
        return nullptr;
    }
    c->m_sink = automation::MakeRef<Sink>(c.get());
    c->m_cookie = events->Events().Advise(automation::Ref<automation::Dispatch>(c->m_sink.get()));
    if (!c->m_window->Create(0, ui::CRect(0, 0, kInitialWidth, kInitialHeight), nullptr, 0)) {
        *error = "the window of " + progId + " could not be made";
        return nullptr;
    }
    return c;
}

HostedControl::~HostedControl() {
    if (m_sink) {
        m_sink->Disconnect();
    }
    if (m_cookie != 0) {
        if (automation::EventSource* events = automation::EventSourceOf(m_object.get())) {
            events->Events().Unadvise(m_cookie);
        }
    }
    if (m_window != nullptr) {
        m_window->DestroyWindow();
    }
    m_dispatch.reset();
    m_object.reset();
}

automation::Variant HostedControl::Invoke(const MemberInfo& member, automation::InvokeKind kind,
                                          std::vector<automation::Variant> args) {
    // The control may let the host go while a call waits in a dialog; keep it.
    automation::Ref<automation::Dispatch> keep = m_dispatch;
    return keep->Invoke(member.id, kind, args);
}

automation::Variant HostedControl::Call(const std::string& name,
                                        std::vector<automation::Variant> args) {
    const MemberInfo* m = m_members.Find(name);
    if (m == nullptr) {
        throw automation::DispatchError(0, automation::status::kMemberNotFound,
                                        "The control has no member " + name);
    }
    return Invoke(*m, automation::InvokeKind::Method, std::move(args));
}

void HostedControl::Deliver(automation::DispId id, const std::vector<automation::Variant>& args) {
    const MemberInfo* m = m_events.FindId(id);
    m_log.push_back({m != nullptr ? m->name : "event " + std::to_string(id), id, args});
    Event copy = m_log.back();
    for (auto& listener : m_listeners) {
        listener(copy);
    }
}

}  // namespace host
