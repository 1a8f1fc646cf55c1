// The default way to find a class's module: its InprocServer32 entry in the registry.
#include <string>

#include "platform/automation/ClassTable.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/EventSource.h"
#include "platform/registry/Registry.h"

namespace automation {

EventSource::~EventSource() = default;

std::optional<std::string> RegisteredModulePath(const Guid& clsid) {
    try {
        return registry::Registry::Shared()->GetString(
            "CLSID\\" + clsid.ToString() + "\\InprocServer32", "");
    } catch (const registry::RegistryError& e) {
        throw CreationError(status::kClassNotRegistered, e.what());
    }
}

}  // namespace automation
