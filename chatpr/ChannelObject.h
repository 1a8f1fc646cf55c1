// One channel as the control holds it: the session's channel with a dispatch front, its
// number, state and properties, and the channel operations, which go to the adapter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chatpr/ChannelOperations.h"
#include "chatpr/client/Channel.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchMap.h"
#include "platform/automation/Variant.h"

namespace chatpr {

class ChannelObject final : public automation::Dispatch, public client::Channel {
public:
    ChannelObject(std::int32_t number, std::weak_ptr<ChannelOperations> session);
    ~ChannelObject() override;

    std::shared_ptr<client::Channel> Keep() override;

    automation::Variant Invoke(automation::DispId id, automation::InvokeKind kind,
                               std::vector<automation::Variant>& args) override;

    // The dispatch surface. Name() is the channel's name as the control knows it (name(),
    // its wire bytes).
    std::int32_t Number() const { return number_; }
    std::int32_t State() const;
    std::string Name() const { return shownName_; }
    std::string Topic() const { return topic(); }
    automation::Variant Property(std::string name) const;
    void Create(const automation::Variant& name, const automation::Variant& password,
                const automation::Variant& mode, const automation::Variant& capacity);
    void Join(const automation::Variant& name, const automation::Variant& keyword);
    void Leave();
    void Send(std::int32_t type, const automation::Variant& text,
              const automation::Variant& recipient, const automation::Variant& unused);
    void Invite(std::string nickname);
    void RequestMemberProperty(std::string property, const automation::Variant& nickname);
    void SetMemberProperty(std::string property, const automation::Variant& value,
                           const automation::Variant& nickname);
    void Ban(const automation::Variant& query, std::int32_t how);
    void Kick(std::string nickname, const automation::Variant& reason);
    void SetProperty(std::string property, const automation::Variant& value);

    void setShownName(std::string name) { shownName_ = std::move(name); }

private:
    static const automation::DispatchMap<ChannelObject>& Map();
    // Gives the session or throws the not-connected failure, so the result is never null.
    std::shared_ptr<ChannelOperations> SessionOrThrow() const;

    std::int32_t number_;
    std::weak_ptr<ChannelOperations> session_;
    std::string shownName_;
};

}  // namespace chatpr
