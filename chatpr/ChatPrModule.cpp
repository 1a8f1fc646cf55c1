// The component's loadable module: its class factory and its registry entries.
#include <string>

#include "chatpr/ChatPrControl.h"
#include "chatpr/ModuleCount.h"
#include "platform/automation/ClassRegistration.h"
#include "platform/automation/ModuleExports.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/ObjectFactory.h"

namespace {

using automation::kOk;

std::string ThisModule() {
    // The function's own address lies inside the module it was linked into, so looking up that
    // address gives this module's file and not the host program's.
    return automation::ModuleFileOf(reinterpret_cast<const void*>(&ThisModule));
}

// Makes ChatPrControl objects for the class id and writes or removes the class's registry entries.
class ChatPrFactory final : public automation::ObjectFactory {
public:
    ChatPrFactory()
        : ObjectFactory(chatpr::ChatPrClassId(), chatpr::kChatPrProgId, chatpr::LiveObjects(), [] {
              // Made without a link factory, so controls created through the module use real
              // connections.
              return automation::Ref<automation::Object>(new chatpr::ChatPrControl());
          }) {}

    bool UpdateRegistry(bool registering) override {
        if (!registering) {
            return automation::UnregisterClass(ClassId(), ProgId());
        }
        automation::ServerClass c;
        c.clsid = ClassId();
        c.progId = ProgId();
        c.typeName = "Confab Chat Protocol Control";
        c.modulePath = ThisModule();
        // With no known path nothing is registered and the call fails; an entry without a module
        // path could not be loaded from.
        return !c.modulePath.empty() && automation::RegisterServerClass(c);
    }
};

// Made when the module is loaded, gone when it is unloaded.
struct Factories {
    Factories() { list.Add(automation::MakeRef<ChatPrFactory>()); }
    // Lets go of the factories explicitly, before the list itself is destroyed.
    ~Factories() { list.Clear(); }
    automation::ModuleFactories list;
} g_factories;

}  // namespace

extern "C" {

std::int32_t DllGetClassObject(const automation::Guid* clsid, automation::ClassFactory** factory) {
    return g_factories.list.GetClassObject(clsid, factory);
}

// Answers from the shared count that controls, channel makers and channel objects raise when
// constructed and lower when destroyed. A single channel still held by a caller thus counts, even
// after its control has gone.
std::int32_t DllCanUnloadNow() {
    return chatpr::LiveObjects().CanUnloadNow();
}

std::int32_t DllRegisterServer() {
    // The list reports one result for its factories; a false one becomes kSelfRegClass, the
    // standard way for a self-registering module to signal failure.
    return g_factories.list.UpdateRegistryAll(true) ? kOk : automation::kSelfRegClass;
}

std::int32_t DllUnregisterServer() {
    // Same path as registering, with the flag turned round; UpdateRegistry then removes the class
    // by id and program id.
    return g_factories.list.UpdateRegistryAll(false) ? kOk : automation::kSelfRegClass;
}

}  // extern "C"
