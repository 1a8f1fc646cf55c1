/*
 * Hands out numbered channel objects through two Dispatch methods and keeps a counted reference to
 * each until it is discarded. NewChannel gives the object the same weak pointer to the session
 * that the maker holds, so neither keeps the session alive. Discard drops the map's reference and
 * then has the session, if it still exists, forget the object.
 */
#include "chatpr/ChannelMaker.h"

#include "chatpr/DispatchGuard.h"
#include "chatpr/ErrorText.h"
#include "chatpr/ModuleCount.h"
#include "platform/automation/DispatchError.h"
#include "platform/mschatpr/Dispids.h"

namespace chatpr {

using automation::Variant;
namespace dispid = mschatpr::dispid;

ChannelMaker::ChannelMaker(std::weak_ptr<ChannelOperations> session)
    : session_(std::move(session)) {
    LiveObjects().Add();
}

ChannelMaker::~ChannelMaker() {
    LiveObjects().Remove();
}

const automation::DispatchMap<ChannelMaker>& ChannelMaker::Map() {
    using C = ChannelMaker;
    static const automation::DispatchMap<C> map{
        automation::DispMethod(dispid::kAddChannel, "NewChannel", &C::NewChannel),
        automation::DispMethod(dispid::kRemoveChannel, "Discard", &C::Discard),
    };
    return map;
}

Variant ChannelMaker::Invoke(automation::DispId id, automation::InvokeKind kind,
                             std::vector<Variant>& args) {
    return Guarded([&] { return Map().Invoke(*this, id, kind, args); });
}

Variant ChannelMaker::NewChannel(const Variant&, const Variant&) {
    std::int32_t number = next_++;
    auto ch = automation::MakeRef<ChannelObject>(number, session_);
    channels_[number] = ch;
    return Variant(automation::Ref<automation::Dispatch>(ch.get()));
}

void ChannelMaker::Discard(const Variant& number) {
    auto it = channels_.find(number.ToI4());
    if (it == channels_.end()) {
        throw automation::DispatchError::Raised(code::kBadArgument,
                                                describe::NoChannelObject(number.ToI4()));
    }
    // Holds the object past the erase, which may drop the last other reference; Forget below still
    // needs it alive.
    automation::Ref<ChannelObject> ch = it->second;
    channels_.erase(it);
    if (auto session = session_.lock()) {
        session->Forget(*ch);
    }
}

}  // namespace chatpr
