#include "platform/automation/ClassTable.h"

#include <dlfcn.h>

#include <map>

#include "platform/automation/DispatchError.h"
#include "platform/automation/ModuleExports.h"

namespace automation {
namespace {

ModuleLocator& Locator() {
    static ModuleLocator locator;
    return locator;
}

// Modules stay loaded for the life of the process: objects they made may still live.
std::map<std::string, void*>& LoadedModules() {
    static std::map<std::string, void*> modules;
    return modules;
}

}  // namespace

ClassTable& ClassTable::Instance() {
    static ClassTable table;
    return table;
}

void ClassTable::Register(const Guid& clsid, Ref<ClassFactory> factory) {
    factories_[clsid] = std::move(factory);
}

void ClassTable::Unregister(const Guid& clsid) {
    factories_.erase(clsid);
}

Ref<ClassFactory> ClassTable::Find(const Guid& clsid) const {
    auto it = factories_.find(clsid);
    return it == factories_.end() ? Ref<ClassFactory>() : it->second;
}

void SetModuleLocator(ModuleLocator locator) {
    Locator() = std::move(locator);
}

Ref<ClassFactory> FactoryFromModule(const std::string& path, const Guid& clsid) {
    auto& loaded = LoadedModules();
    void* handle = nullptr;
    if (auto it = loaded.find(path); it != loaded.end()) {
        handle = it->second;
    } else {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            throw CreationError(status::kClassNotRegistered,
                                "Cannot load module " + path + ": " + (why ? why : "unknown"));
        }
        loaded[path] = handle;
    }
    auto get = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    if (get == nullptr) {
        throw CreationError(status::kClassNotRegistered,
                            "Module " + path + " does not export DllGetClassObject");
    }
    ClassFactory* raw = nullptr;
    std::int32_t hr = get(&clsid, &raw);
    if (hr < 0 || raw == nullptr) {
        throw CreationError(hr < 0 ? hr : status::kClassNotRegistered,
                            "Module " + path + " serves no class " + clsid.ToString());
    }
    Ref<ClassFactory> factory(raw);
    raw->Release();  // the module's reference now lives in `factory`
    return factory;
}

Ref<Object> CreateObject(const Guid& clsid) {
    Ref<ClassFactory> factory = ClassTable::Instance().Find(clsid);
    if (!factory) {
        std::optional<std::string> path;
        path = Locator() ? Locator()(clsid) : RegisteredModulePath(clsid);
        if (!path) {
            throw CreationError(status::kClassNotRegistered,
                                "Class " + clsid.ToString() + " is not registered");
        }
        factory = FactoryFromModule(*path, clsid);
    }
    Ref<Object> obj = factory->CreateInstance();
    if (!obj) {
        throw CreationError(status::kFail, "The factory of " + clsid.ToString() + " made nothing");
    }
    return obj;
}

}  // namespace automation
