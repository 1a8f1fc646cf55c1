#include "platform/automation/ClassTable.h"

#include <dlfcn.h>

#include "platform/automation/ComponentCategories.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/ModuleExports.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/registry/Registry.h"

namespace automation {
namespace {

ModuleLocator& Locator() {
    // Built on first use, so it can be reached during static initialisation. It starts empty,
    // which CreateObject reads as "ask the registry".
    static ModuleLocator locator;
    return locator;
}

}  // namespace

ClassTable& ClassTable::Instance() {
    static ClassTable table;
    return table;
}

// The runtime's own classes are there from the start, like any other class.
ClassTable::ClassTable() {
    Register(kStdComponentCategoriesMgr, ComponentCategoryManagerFactory());
}

void ClassTable::Register(const Guid& clsid, Ref<ClassFactory> factory) {
    // Registering a class id again replaces its factory.
    factories_[clsid] = std::move(factory);
}

void ClassTable::Unregister(const Guid& clsid) {
    factories_.erase(clsid);
}

Ref<ClassFactory> ClassTable::Find(const Guid& clsid) const {
    auto it = factories_.find(clsid);
    // The caller gets a reference of its own, so the factory survives an Unregister while in use.
    return it == factories_.end() ? Ref<ClassFactory>() : it->second;
}

void SetModuleLocator(ModuleLocator locator) {
    Locator() = std::move(locator);
}

Ref<ClassFactory> FactoryFromModule(const std::string& path, const Guid& clsid) {
    void* handle = LoadModule(path);
    auto get = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    if (get == nullptr) {
        throw CreationError(status::kClassNotRegistered,
                            "Module " + path + " does not export DllGetClassObject");
    }
    ClassFactory* raw = nullptr;
    std::int32_t hr = get(&clsid, &raw);
    // A module that reports success but hands back no factory counts as not serving the class; a
    // negative hr is passed on as the error's status.
    if (hr < 0 || raw == nullptr) {
        throw CreationError(hr < 0 ? hr : status::kClassNotRegistered,
                            "Module " + path + " serves no class " + clsid.ToString());
    }
    // Ref adds a reference of its own: a new factory arrives with a count of 1, goes to 2 here and
    // back to 1 with the Release, without which it would never be freed.
    Ref<ClassFactory> factory(raw);
    raw->Release();  // the module's reference now lives in `factory`
    return factory;
}

Ref<Object> CreateObject(const Guid& clsid) {
    Ref<ClassFactory> factory = ClassTable::Instance().Find(clsid);
    if (!factory) {
        std::optional<std::string> path;
        // An installed locator replaces the registry altogether: when it finds no path, the
        // registry is not asked.
        path = Locator() ? Locator()(clsid) : RegisteredModulePath(clsid);
        if (!path) {
            throw CreationError(status::kClassNotRegistered,
                                "Class " + clsid.ToString() + " is not registered");
        }
        // Not stored in the table, so a later Register or SetModuleLocator takes effect at the
        // next call.
        factory = FactoryFromModule(*path, clsid);
    }
    Ref<Object> obj = factory->CreateInstance();
    if (!obj) {
        throw CreationError(status::kFail, "The factory of " + clsid.ToString() + " made nothing");
    }
    return obj;
}

std::optional<Guid> ClassIdFromProgId(std::string_view progId) {
    if (progId.empty()) {
        return std::nullopt;
    }
    try {
        auto text = registry::Registry::Shared()->GetString(std::string(progId) + "\\CLSID", "");
        return text ? Guid::Parse(*text) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;  // no readable registry, or a ProgID that is no key name
    }
}

Ref<Object> CreateObjectByProgId(std::string_view progId) {
    std::optional<Guid> clsid = ClassIdFromProgId(progId);
    if (!clsid) {
        throw CreationError(status::kInvalidClassString,
                            "No class is registered under the ProgID " + std::string(progId));
    }
    return CreateObject(*clsid);
}

}  // namespace automation
