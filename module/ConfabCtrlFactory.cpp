/*
 * Makes instances of the control and writes or removes its registration. The base class is given
 * the class id, the program id and a function that creates a counted CConfabCtrl; UpdateRegistry()
 * then describes the same class to the registry and adds it to both categories, creating each
 * category before the class joins it.
 */
#include "module/ConfabCtrlFactory.h"

#include "control/ConfabCtrl.h"
#include "module/Categories.h"
#include "platform/automation/ClassRegistration.h"
#include "platform/ui/Resources.h"
#include "resources/ConfabIds.h"
#include "resources/ResourceIds.h"

CConfabCtrlFactory::CConfabCtrlFactory(automation::ModuleCounter& live, std::string modulePath)
    : ObjectFactory(confab::kControlClsid, confab::kControlProgId, live,
                    [&live] {
                        return automation::Ref<automation::Object>(
                            new automation::Counted<CConfabCtrl>(live));
                    }),
      m_modulePath(std::move(modulePath)) {}

bool CConfabCtrlFactory::UpdateRegistry(bool registering) {
    if (!registering) {
        return automation::UnregisterClass(ClassId(), ProgId());
    }
    automation::ControlClass c;
    c.server.clsid = ClassId();
    c.server.progId = ProgId();
    // Read from the resources, so they must be registered before this runs; the module does that
    // when it loads.
    c.server.typeName = ui::CResources::LoadString(IDS_CONFAB);
    c.server.modulePath = m_modulePath;
    c.server.threadingModel = "Apartment";
    c.bitmapId = IDB_CONFAB;
    c.miscStatus = confab::kControlMiscStatus;
    c.libId = confab::kLibId;
    c.libMajor = confab::kTypeLibMajor;
    c.libMinor = confab::kTypeLibMinor;
    if (!automation::RegisterControlClass(c)) {
        return false;
    }
    // Only a negative status stops the registration; zero and positive ones go on.
    if (CreateCategory(confab::kCatidSafeForScripting, u"Controls that are safely scriptable") <
        0) {
        return false;
    }
    if (RegisterClassInCategory(ClassId(), confab::kCatidSafeForScripting) < 0) {
        return false;
    }
    if (CreateCategory(confab::kCatidSafeForInitializing,
                       u"Controls safely initializable from persistent data") < 0) {
        return false;
    }
    return RegisterClassInCategory(ClassId(), confab::kCatidSafeForInitializing) >= 0;
}
