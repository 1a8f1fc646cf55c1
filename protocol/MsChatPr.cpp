/*
 * Sends the protocol control's own calls through the dispatch driver that Driver() supplies, one
 * fixed id per method. The getters hand back bare dispatch references for the caller to wrap, and
 * the requests return no result of their own.
 */
#include "protocol/MsChatPr.h"

#include "platform/automation/Variant.h"

using automation::Variant;

const automation::Guid& CMsChatPr::ClassId() {
    // Parsed on the first call and shared afterwards. The dereference has no check, so the literal
    // must stay a well-formed GUID text.
    static const automation::Guid id =
        *automation::Guid::Parse("{039397C0-46DF-11D0-99CB-00C04FD64497}");
    return id;
}

CMsChatPr::CMsChatPr() = default;
CMsChatPr::~CMsChatPr() = default;

automation::Ref<automation::Dispatch> CMsChatPr::GetChannels() const {
    return Driver().GetProperty(46).ToDispatch();
}

automation::Ref<automation::Dispatch> CMsChatPr::GetNewItems() const {
    return Driver().GetProperty(47).ToDispatch();
}

void CMsChatPr::Login(const std::string& server, const std::string& nickname,
                      const std::string& userName) const {
    // The three blank Variants hold the remaining argument places of this call.
    Driver().InvokeMethod(92, server, nickname, Variant::Text(userName), Variant(), Variant(),
                          Variant());
}

void CMsChatPr::ListChannels(automation::Dispatch* query) const {
    Driver().InvokeMethod(95, query);
}

void CMsChatPr::ListUsers(automation::Dispatch* query) const {
    Driver().InvokeMethod(98, query);
}

void CMsChatPr::ChangeNickname(const std::string& nickname) const {
    Driver().InvokeMethod(104, nickname);
}

void CMsChatPr::SendPrivateMessage(std::int32_t kind, const std::string& text,
                                   const std::string& recipient) const {
    // Unlike CChannelDispatch::SendMessage, the recipient is passed as text even when it is empty.
    Driver().InvokeMethod(108, kind, Variant::Text(text), Variant::Text(recipient), Variant());
}
