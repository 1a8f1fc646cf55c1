// COleControlSite: a child window that holds another control, made by its class id
// (the chat protocol control, for one). The window stands for the control inside its
// owner; calls go to the control's automation object through Driver(), and the
// control's events go to the owner when the owner is a CEventSinkOwner.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/automation/DispatchDriver.h"
#include "platform/automation/EventQueue.h"
#include "platform/automation/Guid.h"
#include "platform/automation/Object.h"
#include "platform/automation/Variant.h"
#include "platform/ui/Wnd.h"

namespace activex {

// A window that receives the events of the controls it holds, by their control id.
class CEventSinkOwner {
public:
    virtual ~CEventSinkOwner() = default;
    // False when the event was dropped (no entry for it).
    virtual bool OnControlEvent(int ctrlId, automation::DispId id,
                                std::vector<automation::Variant>& args) = 0;
    // What the handler of that event may do while a modal is open: go when it only draws,
    // be set aside when it only opens a dialog of its own; by default every event waits.
    virtual automation::EventQueue::UnderModal EventWhileModal(
        int /*ctrlId*/, automation::DispId /*id*/,
        const std::vector<automation::Variant>& /*args*/) const {
        return automation::EventQueue::UnderModal::Waits;
    }
};

class COleControlSite : public ui::CWnd {
public:
    COleControlSite();
    ~COleControlSite() override;

    // Makes the control of class clsid and a window for it, a child of parent with
    // that style, rectangle and id, and connects the control's events to parent when
    // it is a CEventSinkOwner. False when the control cannot be made, has no
    // automation interface, or the window cannot be made; nothing is kept then.
    bool CreateControl(const automation::Guid& clsid, unsigned style, const ui::CRect& rect,
                       ui::CWnd* parent, int id);
    // Disconnects the events and lets the control go; the window stays.
    void ReleaseControl();

    // The control's automation object; empty before CreateControl or after release.
    automation::Object* GetControlObject() const override { return m_object.get(); }
    // Calls on the control; they raise DispatchError, also when there is no control.
    const automation::DispatchDriver& Driver() const { return m_driver; }
    // Whether the control's events reach an owner.
    bool IsEventSinkConnected() const { return m_cookie != 0; }

private:
    class SiteSink;

    automation::Ref<automation::Object> m_object;
    automation::DispatchDriver m_driver;
    automation::Ref<SiteSink> m_sink;
    std::uint32_t m_cookie = 0;
};

}  // namespace activex
