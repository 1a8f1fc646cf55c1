#include "platform/automation/ModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <system_error>

#include "platform/automation/CreationError.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/ModuleExports.h"

namespace automation {
namespace {

// Keyed by the file's canonical path, so that two spellings of one file are one module.
std::map<std::string, void*>& LoadedModules() {
    static std::map<std::string, void*> modules;
    return modules;
}

}  // namespace

std::string CanonicalModulePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

void* LoadModule(const std::string& path) {
    const std::string key = CanonicalModulePath(path);
    auto& loaded = LoadedModules();
    if (auto it = loaded.find(key); it != loaded.end()) {
        return it->second;
    }
    // An absolute name, so that the module learns where it lives (it registers itself
    // by that path) and so that dlopen never searches the library path for it.
    void* handle = dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        throw CreationError(status::kClassNotRegistered,
                            "Cannot load module " + path + ": " + (why ? why : "unknown"));
    }
    loaded[key] = handle;
    return handle;
}

bool IsModuleLoaded(const std::string& path) {
    return LoadedModules().count(CanonicalModulePath(path)) != 0;
}

std::size_t FreeUnusedModules() {
    std::size_t freed = 0;
    auto& loaded = LoadedModules();
    for (auto it = loaded.begin(); it != loaded.end();) {
        auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(it->second, "DllCanUnloadNow"));
        if (canUnload != nullptr && canUnload() == kOk) {
            dlclose(it->second);
            it = loaded.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    return freed;
}

std::string ModuleFileOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0') {
        return std::string();
    }
    return CanonicalModulePath(info.dli_fname);
}

}  // namespace automation
