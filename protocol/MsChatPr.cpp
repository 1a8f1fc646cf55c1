/*
 * Turns typed C++ calls into calls by dispatch id on the hosted control. Each method goes through
 * Driver() and passes its arguments by position; the two getters convert the returned value to a
 * dispatch reference, while the requests ignore what the call returns.
 */
#include "protocol/MsChatPr.h"

#include "platform/automation/Variant.h"
#include "platform/mschatpr/Dispids.h"

using automation::Variant;
namespace dispid = mschatpr::dispid;

const automation::Guid& CMsChatPr::ClassId() {
    // Parsed on the first call and kept, so the returned reference stays valid. The literal must
    // remain a well-formed GUID, because the parse result is dereferenced directly.
    static const automation::Guid id =
        *automation::Guid::Parse("{039397C0-46DF-11D0-99CB-00C04FD64497}");
    return id;
}

CMsChatPr::CMsChatPr() = default;
CMsChatPr::~CMsChatPr() = default;

automation::Ref<automation::Dispatch> CMsChatPr::GetChannels() const {
    return Driver().GetProperty(dispid::kChannels).ToDispatch();
}

automation::Ref<automation::Dispatch> CMsChatPr::GetNewItems() const {
    return Driver().GetProperty(dispid::kNewItems).ToDispatch();
}

void CMsChatPr::Login(const std::string& server, const std::string& nickname,
                      const std::string& userName) const {
    // The three empty Variants hold the places of trailing arguments that this wrapper does not
    // offer.
    Driver().InvokeMethod(dispid::kLogin, server, nickname, Variant::Text(userName), Variant(),
                          Variant(), Variant());
}

void CMsChatPr::ListChannels(automation::Dispatch* query) const {
    Driver().InvokeMethod(dispid::kListChannels, query);
}

void CMsChatPr::ListUsers(automation::Dispatch* query) const {
    Driver().InvokeMethod(dispid::kListUsers, query);
}

void CMsChatPr::ChangeNickname(const std::string& nickname) const {
    Driver().InvokeMethod(dispid::kChangeNickname, nickname);
}

void CMsChatPr::SendPrivateMessage(std::int32_t kind, const std::string& text,
                                   const std::string& recipient) const {
    // The order is kind, text, recipient, then one argument left empty.
    Driver().InvokeMethod(dispid::kSendPrivateMessage, kind, Variant::Text(text),
                          Variant::Text(recipient), Variant());
}
