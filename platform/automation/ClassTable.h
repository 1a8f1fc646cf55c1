// Where objects come from: the process's own table of classes first (tests put fakes
// there), then the modules recorded in the registry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/CreationError.h"
#include "platform/automation/DispatchError.h"

namespace automation {

class ClassTable {
public:
    static ClassTable& Instance();

    void Register(const Guid& clsid, Ref<ClassFactory> factory);
    void Unregister(const Guid& clsid);
    Ref<ClassFactory> Find(const Guid& clsid) const;

private:
    ClassTable();
    std::unordered_map<Guid, Ref<ClassFactory>> factories_;
};

// Looks a module path up by class id. Without one installed, the registry is asked.
using ModuleLocator = std::function<std::optional<std::string>(const Guid& clsid)>;
void SetModuleLocator(ModuleLocator locator);
// The module recorded in the registry for clsid (CLSID\{...}\InprocServer32).
std::optional<std::string> RegisteredModulePath(const Guid& clsid);

// The class factory a module file serves for a class id (loads the module once).
Ref<ClassFactory> FactoryFromModule(const std::string& path, const Guid& clsid);

// Makes an object by class id. Raises CreationError.
Ref<Object> CreateObject(const Guid& clsid);

// The class id recorded in the registry for a ProgID ("CONFAB.ConfabCtrl.1"); empty when
// there is none.
std::optional<Guid> ClassIdFromProgId(std::string_view progId);
// Makes an object by ProgID through the registry. Raises CreationError.
Ref<Object> CreateObjectByProgId(std::string_view progId);

// Makes an object by class id and asks it for the interface I: kOk, or the failure's
// status (class not registered, no such interface, ...) with out left empty.
template <typename I>
std::int32_t CreateInstance(const Guid& clsid, Ref<I>& out) {
    out.reset();
    try {
        out = QueryAs<I>(CreateObject(clsid));
    } catch (const CreationError& e) {
        return e.status();
    }
    return out ? 0 : status::kNoInterface;
}

}  // namespace automation
