// Where objects come from: the process's own table of classes first (tests put fakes
// there), then the modules recorded in the registry.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/CreationError.h"

namespace automation {

class ClassTable {
public:
    static ClassTable& Instance();

    void Register(const Guid& clsid, Ref<ClassFactory> factory);
    void Unregister(const Guid& clsid);
    Ref<ClassFactory> Find(const Guid& clsid) const;

private:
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

}  // namespace automation
