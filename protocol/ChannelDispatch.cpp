/*
 * Turns each method into one call on the control's channel object, made by dispatch id with
 * arguments in a fixed order. The getters convert the reply to a number, CP949 text or an object.
 * No field is added to the driver, so nothing is cached here.
 */
#include "protocol/ChannelDispatch.h"

#include "platform/mschatpr/Dispids.h"

using automation::Variant;
namespace dispid = mschatpr::dispid;

std::int32_t CChannelDispatch::GetChannelNumber() const {
    return GetProperty(dispid::kChannelNumber).ToI4();
}

// Asked of the control on each call, so two calls in a row can differ.
std::int32_t CChannelDispatch::GetChannelState() const {
    return GetProperty(dispid::kChannelState).ToI4();
}

std::string CChannelDispatch::GetChannelName() const {
    return GetProperty(dispid::kChannelName).ToCp949();
}

std::string CChannelDispatch::GetChannelTopic() const {
    return GetProperty(dispid::kChannelTopic).ToCp949();
}

// The property name travels as an argument of the read and selects the collection returned.
automation::Ref<automation::Dispatch> CChannelDispatch::GetChannelProperty(
    const std::string& property) const {
    return GetProperty(dispid::kChannelProperty, property).ToDispatch();
}

void CChannelDispatch::CreateChannel(const std::string& name, const std::string& password,
                                     std::int32_t modes, std::int32_t maxMembers) const {
    InvokeMethod(dispid::kCreateChannel, Variant::Text(name), Variant::Text(password),
                 Variant(modes), Variant(maxMembers));
}

// The keyword is passed even when empty; there is no branch for it as there is for the recipient
// in SendMessage.
void CChannelDispatch::JoinChannel(const std::string& name, const std::string& keyword) const {
    InvokeMethod(dispid::kJoinChannel, Variant::Text(name), Variant::Text(keyword));
}

void CChannelDispatch::LeaveChannel() const {
    InvokeMethod(dispid::kLeaveChannel);
}

// An empty recipient goes out as a default Variant, not as an empty text. The fourth argument is a
// default Variant for every line, and callers cannot set it.
void CChannelDispatch::SendMessage(std::int32_t kind, const std::string& text,
                                   const std::string& recipient) const {
    InvokeMethod(dispid::kSendMessage, kind, Variant::Text(text),
                 recipient.empty() ? Variant() : Variant::Text(recipient), Variant());
}

void CChannelDispatch::InviteMember(const std::string& nickname) const {
    InvokeMethod(dispid::kInviteMember, nickname);
}

void CChannelDispatch::QueryMemberProperty(const std::string& property,
                                           const std::string& nickname) const {
    InvokeMethod(dispid::kQueryMemberProperty, property, Variant::Text(nickname));
}

// The value is handed on without conversion, so the caller must give it the type the property
// expects.
void CChannelDispatch::ChangeMemberProperty(const std::string& property, const Variant& value,
                                            const std::string& nickname) const {
    InvokeMethod(dispid::kChangeMemberProperty, property, value, Variant::Text(nickname));
}

// query is a plain pointer and must stay valid for the call. The braces fix the second argument as
// a 32-bit integer.
void CChannelDispatch::BanMembers(automation::Dispatch* query) const {
    InvokeMethod(dispid::kBanMembers, query, std::int32_t{1});
}

void CChannelDispatch::KickMember(const std::string& nickname, const std::string& reason) const {
    InvokeMethod(dispid::kKickMember, nickname, Variant::Text(reason));
}

void CChannelDispatch::ChangeChannelProperty(const std::string& property,
                                             const Variant& value) const {
    InvokeMethod(dispid::kChangeChannelProperty, property, value);
}
