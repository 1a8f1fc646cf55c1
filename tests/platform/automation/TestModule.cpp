// A tiny component module for the loader tests.
#include "platform/automation/ClassFactory.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/ModuleExports.h"
#include "platform/automation/Variant.h"

using namespace automation;

namespace {
const Guid kClass = *Guid::Parse("{0A0B0C0D-0000-4000-8000-00000000C1A5}");
// Shared by the objects and the exports: each Hundred holds a ModuleObjectCount on it, and
// DllCanUnloadNow answers from it.
ModuleCounter g_counter;

class Hundred : public Dispatch {
public:
    Hundred() : count_(g_counter) {}
    Variant Invoke(DispId id, InvokeKind, std::vector<Variant>&) override {
        // The result depends on the id alone, so a caller can check that its id arrived: 2 gives
        // 200.
        return Variant(id * 100);
    }

private:
    ModuleObjectCount count_;
};
}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t DllGetClassObject(
    const Guid* clsid, ClassFactory** factory) {
    if (*clsid != kClass)
        return status::kClassNotAvailable;
    // detach() gives up the local reference without releasing it; the caller now owns it and must
    // release it.
    auto f = MakeRef<FunctionFactory>([] { return Ref<Object>(MakeRef<Hundred>()); });
    *factory = f.detach();
    return kOk;
}

extern "C" __attribute__((visibility("default"))) std::int32_t DllCanUnloadNow() {
    return g_counter.CanUnloadNow();
}
