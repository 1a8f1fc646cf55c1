/*
 * Two calls by dispatch id on the maker object; AddChannel passes two default Variants and takes
 * the reply as an object.
 */
#include "protocol/ChannelMakerDispatch.h"

#include "platform/mschatpr/Dispids.h"

using automation::Variant;
namespace dispid = mschatpr::dispid;

automation::Ref<automation::Dispatch> CChannelMakerDispatch::AddChannel() const {
    return InvokeMethod(dispid::kAddChannel, Variant(), Variant()).ToDispatch();
}

void CChannelMakerDispatch::RemoveChannel(std::int32_t number) const {
    InvokeMethod(dispid::kRemoveChannel, Variant(number));
}
