// Makes and discards the channel objects of the control's rooms. Numbers are never reused
// while the component lives.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "chatpr/ChannelObject.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchMap.h"

namespace chatpr {

class ChannelMaker final : public automation::Dispatch {
public:
    explicit ChannelMaker(std::weak_ptr<ChannelOperations> session);
    ~ChannelMaker() override;

    automation::Variant Invoke(automation::DispId id, automation::InvokeKind kind,
                               std::vector<automation::Variant>& args) override;

    automation::Variant NewChannel(const automation::Variant&, const automation::Variant&);
    void Discard(const automation::Variant& number);

    std::size_t size() const { return channels_.size(); }

private:
    static const automation::DispatchMap<ChannelMaker>& Map();

    std::weak_ptr<ChannelOperations> session_;
    std::int32_t next_ = 1;
    std::map<std::int32_t, automation::Ref<ChannelObject>> channels_;
};

}  // namespace chatpr
