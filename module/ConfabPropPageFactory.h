// The class factory of the property page: "CONFAB.ConfabPropPage.1" makes a new
// CConfabPropPage, counted as a live object of the module.
#pragma once

#include <string>

#include "platform/automation/ObjectFactory.h"

class CConfabPropPageFactory final : public automation::ObjectFactory {
public:
    CConfabPropPageFactory(automation::ModuleCounter& live, std::string modulePath);

    // The page class with its name for users (string 2), or its entries removed.
    bool UpdateRegistry(bool registering) override;

private:
    std::string m_modulePath;
};
