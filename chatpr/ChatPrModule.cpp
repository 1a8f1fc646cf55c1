// The component's loadable module: its class factory and its registry entries.
#include <dlfcn.h>

#include <exception>
#include <string>

#include "chatpr/ChatPrControl.h"
#include "chatpr/ModuleCount.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/ModuleExports.h"
#include "platform/registry/Registry.h"

namespace {

using automation::kOk;

class ChatPrFactory final : public automation::ClassFactory {
public:
    automation::Ref<automation::Object> CreateInstance() override {
        return automation::Ref<automation::Object>(new chatpr::ChatPrControl());
    }
    void LockServer(bool lock) override {
        lock ? chatpr::LiveObjects().Add() : chatpr::LiveObjects().Remove();
    }
};

std::string ModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr) {
        return std::string();
    }
    return info.dli_fname;
}

std::string ClassKey() {
    return "CLSID\\" + chatpr::ChatPrClassId().ToString();
}

}  // namespace

extern "C" {

std::int32_t DllGetClassObject(const automation::Guid* clsid, automation::ClassFactory** factory) {
    if (factory == nullptr || clsid == nullptr) {
        return automation::status::kNullObject;
    }
    *factory = nullptr;
    if (*clsid != chatpr::ChatPrClassId()) {
        return automation::status::kClassNotRegistered;
    }
    automation::Ref<automation::ClassFactory> made(new ChatPrFactory());
    *factory = made.detach();
    return kOk;
}

std::int32_t DllCanUnloadNow() {
    return chatpr::LiveObjects().CanUnloadNow();
}

std::int32_t DllRegisterServer() {
    std::string path = ModulePath();
    if (path.empty()) {
        return automation::kSelfRegClass;
    }
    try {
        registry::Registry reg;
        const std::string key = ClassKey();
        const std::string progId = chatpr::kChatPrProgId;
        reg.Write([&](registry::RegistryWriter& w) {
            w.SetString(key, "", "Confab Chat Protocol Control");
            w.SetString(key + "\\InprocServer32", "", path);
            w.SetString(key + "\\InprocServer32", "ThreadingModel", "Apartment");
            w.SetString(key + "\\ProgID", "", progId);
            w.SetString(progId, "", "Confab Chat Protocol Control");
            w.SetString(progId + "\\CLSID", "", chatpr::ChatPrClassId().ToString());
        });
    } catch (const std::exception&) {
        return automation::kSelfRegClass;
    }
    return kOk;
}

std::int32_t DllUnregisterServer() {
    try {
        registry::Registry reg;
        reg.Write([&](registry::RegistryWriter& w) {
            w.DeleteKey(ClassKey());
            w.DeleteKey(chatpr::kChatPrProgId);
        });
    } catch (const std::exception&) {
        return automation::kSelfRegClass;
    }
    return kOk;
}

}  // extern "C"
