/*
 * Hosts another control inside a child window and carries its events to the parent window.
 * CreateControl makes the object, then the window, and connects a SiteSink last; from then on each
 * event the control fires enters the sink's Invoke and goes on to the owner with the site's
 * control id. ReleaseControl undoes this in reverse and also runs from the destructor.
 */
#include "platform/activex/OleControlSite.h"

#include "platform/automation/ClassTable.h"
#include "platform/automation/ConnectionPoint.h"
#include "platform/automation/CreationError.h"
#include "platform/automation/EventSource.h"

namespace activex {

// What the held control fires at: forwards to the owner under the site's control id
// until disconnected, so that an event already on its way never reaches a gone owner.
class COleControlSite::SiteSink final : public automation::Dispatch,
                                        public automation::DrawingSink {
public:
    SiteSink(CEventSinkOwner* owner, int ctrlId) : m_owner(owner), m_ctrlId(ctrlId) {}

    void Disconnect() { m_owner = nullptr; }

    automation::Variant Invoke(automation::DispId id, automation::InvokeKind,
                               std::vector<automation::Variant>& args) override {
        // The owner gets the caller's own argument vector, not a copy; whether it handled the
        // event is not reported back.
        if (m_owner != nullptr) {
            m_owner->OnControlEvent(m_ctrlId, id, args);
        }
        return {};
    }

    automation::EventQueue::UnderModal WhileModal(
        automation::DispId id, const std::vector<automation::Variant>& args) const override {
        // Without an owner Invoke does nothing, so there is no reason to hold the event back.
        return m_owner == nullptr ? automation::EventQueue::UnderModal::Goes
                                  : m_owner->EventWhileModal(m_ctrlId, id, args);
    }

private:
    CEventSinkOwner* m_owner;
    int m_ctrlId;
};

COleControlSite::COleControlSite() = default;

COleControlSite::~COleControlSite() {
    ReleaseControl();
}

bool COleControlSite::CreateControl(const automation::Guid& clsid, unsigned style,
                                    const ui::CRect& rect, ui::CWnd* parent, int id) {
    // ReleaseControl keeps the window, so a released site is still refused here while that window
    // exists.
    if (m_object || HasWindow()) {
        return false;
    }
    automation::Ref<automation::Object> object;
    try {
        object = automation::CreateObject(clsid);
    } catch (const automation::CreationError&) {
        return false;
    }
    automation::Ref<automation::Dispatch> dispatch =
        automation::QueryAs<automation::Dispatch>(object);
    if (!dispatch) {
        return false;
    }
    // The window comes after the object checks and before any member is set: a failure at either
    // stage leaves the site empty, and the local references let the object go.
    if (!Create(style, rect, parent, id)) {
        return false;
    }
    m_object = object;
    m_driver.Attach(dispatch);
    auto* owner = dynamic_cast<CEventSinkOwner*>(parent);
    automation::EventSource* source = automation::EventSourceOf(object.get());
    if (owner != nullptr && source != nullptr) {
        m_sink = automation::MakeRef<SiteSink>(owner, id);
        m_cookie = source->Events().Advise(automation::Ref<automation::Dispatch>(m_sink.get()));
    }
    return true;
}

void COleControlSite::ReleaseControl() {
    // The sink must be cut off and unadvised while m_object is still held, since the event source
    // is found through it. A second call finds no sink and has no effect.
    if (m_sink) {
        m_sink->Disconnect();
        if (automation::EventSource* source = automation::EventSourceOf(m_object.get())) {
            source->Events().Unadvise(m_cookie);
        }
        m_sink.reset();
        m_cookie = 0;
    }
    m_driver.Release();
    m_object.reset();
}

}  // namespace activex
