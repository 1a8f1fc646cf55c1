// COleControl: the base of a control that a host embeds. It is a window (the control's
// user interface) and an automation object at once: the host calls it by dispatch id,
// connects a sink to its events, asks whether it changed since it was last saved, saves
// and loads its state, and invokes its verbs. Objects are reference counted: make them
// with automation::MakeRef and hold them by Ref.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/activex/OleControlSite.h"
#include "platform/activex/PropExchange.h"
#include "platform/automation/ConnectionPoint.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/DispatchMap.h"
#include "platform/automation/EventSource.h"
#include "platform/automation/Guid.h"
#include "platform/ui/Wnd.h"

namespace activex {

// The standard verbs a container may invoke.
inline constexpr int OLEIVERB_PRIMARY = 0;
inline constexpr int OLEIVERB_SHOW = -1;
inline constexpr int OLEIVERB_PROPERTIES = -7;

class COleControl : public ui::CWnd,
                    public automation::Dispatch,
                    public automation::EventSource,
                    public CEventSinkOwner {
public:
    // Shows a control's property pages, given by class id, owned by the control; true
    // when the pages were shown. The module installs it; without one nothing is shown.
    using PropertyFrame =
        std::function<bool(COleControl& control, const std::vector<automation::Guid>& pages)>;
    static PropertyFrame SetPropertyFrame(PropertyFrame frame);

    COleControl();
    ~COleControl() override;

    // The host's sinks connect here.
    automation::ConnectionPoint& Events() override { return m_events; }

    // The events the control fires, checked by FireEvent; none by default.
    virtual const automation::EventMap& GetEventMap() const;

    // Fires an event of the event map to every connected sink now, before returning.
    // Raises DispatchError for an event that is not in the map or arguments that do
    // not fit its parameters.
    template <typename... A>
    void FireEvent(automation::DispId id, A&&... args) {
        FireEventArgs(id, automation::MakeArgs(std::forward<A>(args)...));
    }
    void FireEventArgs(automation::DispId id, std::vector<automation::Variant> args);

    // Whether the state changed since it was last saved or loaded.
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    bool IsModified() const { return m_modified; }

    // The persistent state as a stream; clears the modified flag.
    std::string SaveState();
    // Takes the state from a stream; false, with nothing changed, when the stream is
    // not one. Clears the modified flag.
    bool LoadState(const std::string& stream);
    // Back to the defaults of every persistent property.
    virtual void OnResetState();
    // The version the last load or save exchanged; 0 before either.
    std::uint32_t GetLoadedVersion() const { return m_loadedVersion; }

    // Size that the host gave the control, kept with its state.
    ui::CSize GetExtent() const { return m_extent; }
    void SetExtent(ui::CSize extent) { m_extent = extent; }

    // The identities of the control's dispatch and event interfaces.
    void InitializeIIDs(const automation::Guid& dispatchIid, const automation::Guid& eventsIid);
    const automation::Guid& GetDispatchIid() const { return m_dispatchIid; }
    const automation::Guid& GetEventsIid() const { return m_eventsIid; }

    // What the control answers about itself.
    virtual automation::Guid GetClassId() const;
    virtual std::vector<automation::Guid> GetPropertyPageIds() const;
    // Its name for users (CP949) and its misc status bits; empty and 0 by default.
    virtual std::string GetUserTypeName() const;
    virtual std::uint32_t GetMiscStatus() const;

    // A verb of the container; false when the control has no such verb or it failed.
    bool DoVerb(int verb);
    // The Properties verb: the control's property pages.
    virtual bool OnProperties();

    // Events of the controls this control holds; dropped unless a derived control
    // binds them.
    bool OnControlEvent(int ctrlId, automation::DispId id,
                        std::vector<automation::Variant>& args) override;

    static const ui::CMessageMap<COleControl> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    // Saves or loads every persistent property; the base keeps its extent. A derived
    // control exchanges its own and then calls the base.
    virtual void DoPropExchange(CPropExchange& px);
    // Version of the control's persistent state, for ExchangeVersion.
    void ExchangeVersion(CPropExchange& px, std::uint32_t current);

    int OnCreate(ui::CCreateStruct& cs);
    void OnSize(unsigned type, int cx, int cy);

private:
    automation::ConnectionPoint m_events;
    bool m_modified = false;
    std::uint32_t m_loadedVersion = 0;
    ui::CSize m_extent;
    automation::Guid m_dispatchIid;
    automation::Guid m_eventsIid;
};

}  // namespace activex
