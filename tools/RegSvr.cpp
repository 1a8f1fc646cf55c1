// confab-regsvr: registers or unregisters a self-registering component module (one that
// exports DllRegisterServer and DllUnregisterServer), in the registry of
// $CONFAB_REGISTRY, else the user's.
//
//   confab-regsvr build/module/confab.ocx        register
//   confab-regsvr -u build/module/confab.ocx     unregister
//   confab-regsvr -l                             list the registered classes
//
// It says what happened in words; the exit status is 0 only on success (1 the module's
// registration failed, 2 wrong use, 3 the module cannot be loaded, 4 it is not a
// self-registering module).
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/automation/ModuleExports.h"
#include "platform/registry/Registry.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCannotLoad = 3;
constexpr int kExitNotSelfRegistering = 4;

int Usage() {
    std::fprintf(stderr,
                 "usage: confab-regsvr [-u] MODULE   register (or with -u unregister) a module\n"
                 "       confab-regsvr -l            list the registered classes\n");
    return kExitUsage;
}

std::string Hex(std::int32_t status) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<std::uint32_t>(status));
    return buf;
}

std::string Why(std::int32_t status) {
    switch (status) {
        case automation::kSelfRegTypeLib:
            return "its type library could not be recorded";
        case automation::kSelfRegClass:
            return "one of its classes could not be recorded";
        default:
            return "it failed";
    }
}

int List() {
    try {
        registry::Registry reg;
        std::printf("Classes in %s:\n", reg.file().c_str());
        for (const std::string& clsid : reg.Subkeys("CLSID")) {
            const std::string key = "CLSID\\" + clsid;
            std::printf("%s  %s  %s  %s\n", clsid.c_str(),
                        reg.GetString(key + "\\ProgID", "").value_or("-").c_str(),
                        reg.GetString(key, "").value_or("").c_str(),
                        reg.GetString(key + "\\InprocServer32", "").value_or("-").c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "confab-regsvr: %s\n", e.what());
        return kExitFailed;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    const char* module = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0 || std::strcmp(argv[i], "/u") == 0) {
            unregister = true;
        } else if (std::strcmp(argv[i], "-l") == 0 && argc == 2) {
            return List();
        } else if (argv[i][0] == '-' || module != nullptr) {
            return Usage();
        } else {
            module = argv[i];
        }
    }
    if (module == nullptr) {
        return Usage();
    }

    // The module records its own path, so it is loaded by its absolute one.
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(module, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        std::fprintf(stderr, "confab-regsvr: %s: no such module file\n", module);
        return kExitCannotLoad;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        std::fprintf(stderr, "confab-regsvr: cannot load %s: %s\n", path.c_str(),
                     why ? why : "unknown reason");
        return kExitCannotLoad;
    }
    const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<automation::DllRegisterServerFn>(dlsym(handle, name));
    if (entry == nullptr) {
        std::fprintf(stderr, "confab-regsvr: %s is not a self-registering module (no %s)\n",
                     path.c_str(), name);
        return kExitNotSelfRegistering;
    }
    const std::int32_t status = entry();
    if (status < 0) {
        std::fprintf(stderr, "confab-regsvr: %s in %s failed: %s (%s)\n", name, path.c_str(),
                     Why(status).c_str(), Hex(status).c_str());
        return kExitFailed;
    }
    std::printf("%s in %s succeeded.\n", name, path.c_str());
    return 0;
}
