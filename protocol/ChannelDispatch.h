// CChannelDispatch: a channel object of the chat protocol control: one room, entered or
// not. Names in wire form; every call raises automation::DispatchError on failure.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/DispatchDriver.h"

class CChannelDispatch : public automation::DispatchDriver {
public:
    using automation::DispatchDriver::DispatchDriver;

    std::int32_t GetChannelNumber() const;  // 10
    std::int32_t GetChannelState() const;   // 11: 0 closed, 2 open
    std::string GetChannelName() const;     // 12
    std::string GetChannelTopic() const;    // 13
    // 17: the items of one channel property.
    automation::Ref<automation::Dispatch> GetChannelProperty(const std::string& property) const;

    // 60: creates the channel and enters it.
    void CreateChannel(const std::string& name, const std::string& password, std::int32_t modes,
                       std::int32_t maxMembers) const;
    // 61: enters the channel, with its keyword when it has one.
    void JoinChannel(const std::string& name, const std::string& keyword) const;
    // 62: leaves; the channel's state goes to 0.
    void LeaveChannel() const;
    // 63: a line of that kind (mschatpr::message); an empty recipient sends to the whole
    // channel.
    void SendMessage(std::int32_t kind, const std::string& text,
                     const std::string& recipient = {}) const;
    // 64: invites a user.
    void InviteMember(const std::string& nickname) const;
    // 66: asks for a property of a member; the answer comes as an event.
    void QueryMemberProperty(const std::string& property, const std::string& nickname) const;
    // 67: sets a property of a member.
    void ChangeMemberProperty(const std::string& property, const automation::Variant& value,
                              const std::string& nickname) const;
    // 68: bans the users a query collection names.
    void BanMembers(automation::Dispatch* query) const;
    // 69: kicks a member with a reason.
    void KickMember(const std::string& nickname, const std::string& reason) const;
    // 71: sets a property of the channel.
    void ChangeChannelProperty(const std::string& property, const automation::Variant& value) const;
};
