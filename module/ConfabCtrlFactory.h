// The class factory of the control: "CONFAB.ConfabCtrl.1" makes a new CConfabCtrl,
// counted as a live object of the module. Registering records the control class and
// puts it in its two component categories.
#pragma once

#include <string>

#include "platform/automation/ObjectFactory.h"

class CConfabCtrlFactory final : public automation::ObjectFactory {
public:
    CConfabCtrlFactory(automation::ModuleCounter& live, std::string modulePath);

    // Registering stops at the first step that fails; what it wrote before stays.
    // Unregistering leaves the categories themselves registered.
    bool UpdateRegistry(bool registering) override;

private:
    std::string m_modulePath;
};
