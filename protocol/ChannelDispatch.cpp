/*
 * Turns typed calls on a channel object into dispatch calls: each method sends a fixed dispatch id
 * with its arguments through the inherited driver, and the getters convert the returned Variant to
 * the type they promise. Nothing is cached here, so a getter asks the component again on each
 * call. The order of the arguments is part of the contract with the component and must not change.
 */
#include "protocol/ChannelDispatch.h"

using automation::Variant;

std::int32_t CChannelDispatch::GetChannelNumber() const {
    return GetProperty(10).ToI4();
}

std::int32_t CChannelDispatch::GetChannelState() const {
    return GetProperty(11).ToI4();
}

std::string CChannelDispatch::GetChannelName() const {
    return GetProperty(12).ToCp949();
}

std::string CChannelDispatch::GetChannelTopic() const {
    return GetProperty(13).ToCp949();
}

// The property name goes along as an argument of the read, so one dispatch id serves whatever
// property the caller names.
automation::Ref<automation::Dispatch> CChannelDispatch::GetChannelProperty(
    const std::string& property) const {
    return GetProperty(17, property).ToDispatch();
}

void CChannelDispatch::CreateChannel(const std::string& name, const std::string& password,
                                     std::int32_t modes, std::int32_t maxMembers) const {
    InvokeMethod(60, Variant::Text(name), Variant::Text(password), Variant(modes),
                 Variant(maxMembers));
}

void CChannelDispatch::JoinChannel(const std::string& name, const std::string& keyword) const {
    InvokeMethod(61, Variant::Text(name), Variant::Text(keyword));
}

void CChannelDispatch::LeaveChannel() const {
    InvokeMethod(62);
}

void CChannelDispatch::SendMessage(std::int32_t kind, const std::string& text,
                                   const std::string& recipient) const {
    // An empty recipient becomes a default Variant, not an empty text. SendMessage(kChat, "hi")
    // therefore sends 0, "hi" and two blanks, while a whisper to "bob" sends 32, "hi", "bob" and
    // one blank.
    InvokeMethod(63, kind, Variant::Text(text),
                 recipient.empty() ? Variant() : Variant::Text(recipient), Variant());
}

void CChannelDispatch::InviteMember(const std::string& nickname) const {
    InvokeMethod(64, nickname);
}

void CChannelDispatch::QueryMemberProperty(const std::string& property,
                                           const std::string& nickname) const {
    InvokeMethod(66, property, Variant::Text(nickname));
}

void CChannelDispatch::ChangeMemberProperty(const std::string& property, const Variant& value,
                                            const std::string& nickname) const {
    InvokeMethod(67, property, value, Variant::Text(nickname));
}

void CChannelDispatch::BanMembers(automation::Dispatch* query) const {
    // The braces fix the second argument as a 32-bit integer.
    InvokeMethod(68, query, std::int32_t{1});
}

void CChannelDispatch::KickMember(const std::string& nickname, const std::string& reason) const {
    InvokeMethod(69, nickname, Variant::Text(reason));
}

void CChannelDispatch::ChangeChannelProperty(const std::string& property,
                                             const Variant& value) const {
    InvokeMethod(71, property, value);
}
