// The Confab module (confab.ocx): what happens when it is loaded and unloaded, and its
// four exports.
#include <filesystem>
#include <string>

#include "module/ConfabApp.h"
#include "module/ConfabCtrlFactory.h"
#include "module/ConfabPropPageFactory.h"
#include "module/LiveObjects.h"
#include "platform/activex/OleControl.h"
#include "platform/activex/PropertyFrame.h"
#include "platform/automation/ModuleExports.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/TypeLibRegistration.h"
#include "resources/ConfabIds.h"
#include "resources/ResourceSet.h"

namespace {

// Must stay above g_module: objects in one source file are constructed in order and destroyed in
// reverse, and g_module calls theApp in both its constructor and its destructor.
CConfabApp theApp;

std::string ThisModule() {
    // The address of a function in this module identifies the file it was loaded from.
    return automation::ModuleFileOf(reinterpret_cast<const void*>(&ThisModule));
}

// Loading makes the module's resources available, installs the property frame for the
// control's Properties verb, makes the two factories and starts the module object;
// unloading undoes it in the reverse order.
class CModule {
public:
    CModule() : m_path(ThisModule()) {
        resources::RegisterAll();
        // The frame that was set before is kept, so that unloading can put it back.
        m_previousFrame = activex::COleControl::SetPropertyFrame(&activex::ShowPropertyFrame);
        factories.Add(automation::MakeRef<CConfabCtrlFactory>(ConfabLiveObjects(), m_path));
        factories.Add(automation::MakeRef<CConfabPropPageFactory>(ConfabLiveObjects(), m_path));
        // A false result does not stop the load; DllGetClassObject then refuses every request.
        started = theApp.InitInstance();
    }
    ~CModule() {
        theApp.ExitInstance();
        // Cleared by hand because the member itself would be destroyed only after this body, when
        // the frame has already been put back.
        factories.Clear();
        activex::COleControl::SetPropertyFrame(std::move(m_previousFrame));
        automation::RemoveModuleTypeLibs(m_path);
    }

    const std::string& Path() const { return m_path; }

    automation::ModuleFactories factories;
    bool started = false;

private:
    std::string m_path;
    activex::COleControl::PropertyFrame m_previousFrame;
};

// Its constructor is the module's load step and its destructor the unload step.
CModule g_module;

// Registers the type library held in the module file, with the module's own folder as help
// directory: /opt/a/confab.ocx gives /opt/a. A failed load returns its status and registers
// nothing.
std::int32_t RegisterTypeLibrary() {
    automation::Ref<automation::TypeLib> lib;
    std::int32_t hr = automation::LoadTypeLib(g_module.Path(), lib);
    if (hr != automation::kOk) {
        return hr;
    }
    const std::string helpDir = std::filesystem::path(g_module.Path()).parent_path().string();
    return automation::RegisterTypeLib(*lib, g_module.Path(), helpDir);
}

}  // namespace

extern "C" {

std::int32_t DllGetClassObject(const automation::Guid* clsid, automation::ClassFactory** factory) {
    if (!g_module.started) {
        // The caller's pointer is cleared on failure too, so it never keeps an old value.
        if (factory != nullptr) {
            *factory = nullptr;
        }
        return automation::status::kFail;
    }
    return g_module.factories.GetClassObject(clsid, factory);
}

std::int32_t DllCanUnloadNow() {
    return ConfabLiveObjects().CanUnloadNow();
}

std::int32_t DllRegisterServer() {
    // An empty path, meaning the module file was not found, is reported as a type library error.
    // The classes are registered only after the type library.
    if (g_module.Path().empty() || RegisterTypeLibrary() != automation::kOk) {
        return automation::kSelfRegTypeLib;
    }
    return g_module.factories.UpdateRegistryAll(true) ? automation::kOk : automation::kSelfRegClass;
}

std::int32_t DllUnregisterServer() {
    // Takes the type library out first; if that fails, the class registrations are not touched.
    if (automation::UnRegisterTypeLib(confab::kLibId, confab::kTypeLibMajor, confab::kTypeLibMinor,
                                      0x409) != automation::kOk) {
        return automation::kSelfRegTypeLib;
    }
    return g_module.factories.UpdateRegistryAll(false) ? automation::kOk
                                                       : automation::kSelfRegClass;
}

}  // extern "C"
