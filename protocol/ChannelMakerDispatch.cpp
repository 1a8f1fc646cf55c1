/*
 * Forwards two calls to the channel maker by dispatch id: one makes a channel object from two
 * blank arguments, the other discards one by number.
 */
#include "protocol/ChannelMakerDispatch.h"

using automation::Variant;

automation::Ref<automation::Dispatch> CChannelMakerDispatch::AddChannel() const {
    return InvokeMethod(80, Variant(), Variant()).ToDispatch();
}

void CChannelMakerDispatch::RemoveChannel(std::int32_t number) const {
    InvokeMethod(81, Variant(number));
}
