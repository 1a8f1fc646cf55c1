#include "platform/automation/DispatchDriver.h"

namespace automation {

Variant DispatchDriver::Invoke(DispId id, InvokeKind kind, std::vector<Variant> args) const {
    if (!disp_) {
        throw DispatchError::Runtime(
            status::kNullObject,
            "Call of dispatch id " + std::to_string(id) + " on an empty object reference");
    }
    // Keep the object alive for the whole call even if the callee drops our holder.
    Ref<Dispatch> keep = disp_;
    return keep->Invoke(id, kind, args);
}

}  // namespace automation
