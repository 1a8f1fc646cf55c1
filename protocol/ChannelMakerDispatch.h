// CChannelMakerDispatch: the chat protocol control's channel maker (its property 46).
// It makes channel objects and discards them by number.
#pragma once

#include <cstdint>

#include "platform/automation/DispatchDriver.h"

class CChannelMakerDispatch : public automation::DispatchDriver {
public:
    using automation::DispatchDriver::DispatchDriver;

    // 80: a new channel object.
    automation::Ref<automation::Dispatch> AddChannel() const;
    // 81: discards the channel object with that number.
    void RemoveChannel(std::int32_t number) const;
};
