// CMsChatPr: the chat protocol control, held as a hidden child window of the chat
// control. Typed calls of its dispatch ids; every call raises automation::DispatchError
// when the control refuses it or is not there. Nicknames and channel names are in wire
// form; strings are CP949.
#pragma once

#include <cstdint>
#include <string>

#include "platform/activex/OleControlSite.h"
#include "platform/automation/Guid.h"

class CMsChatPr : public activex::COleControlSite {
public:
    // {039397C0-46DF-11D0-99CB-00C04FD64497}
    static const automation::Guid& ClassId();

    CMsChatPr();
    ~CMsChatPr() override;

    // 46: the channel maker.
    automation::Ref<automation::Dispatch> GetChannels() const;
    // 47: a new, empty item collection.
    automation::Ref<automation::Dispatch> GetNewItems() const;
    // 92: logs in; the outcome comes as connection-state events.
    void Login(const std::string& server, const std::string& nickname,
               const std::string& userName) const;
    // 95: asks for the rooms that match a query collection.
    void ListChannels(automation::Dispatch* query) const;
    // 98: asks for the users that match a query collection (or a channel's members).
    void ListUsers(automation::Dispatch* query) const;
    // 104: asks for a new nickname.
    void ChangeNickname(const std::string& nickname) const;
    // 108: a private message of that kind (0 a note) to recipient.
    void SendPrivateMessage(std::int32_t kind, const std::string& text,
                            const std::string& recipient) const;
};
