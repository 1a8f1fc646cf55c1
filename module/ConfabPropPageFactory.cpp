/*
 * Makes counted property pages on request and writes or removes the registry entries of their
 * class.
 */
#include "module/ConfabPropPageFactory.h"

#include "module/ConfabPropPage.h"
#include "platform/automation/ClassRegistration.h"
#include "platform/ui/Resources.h"
#include "resources/ConfabIds.h"
#include "resources/ResourceIds.h"

CConfabPropPageFactory::CConfabPropPageFactory(automation::ModuleCounter& live,
                                               std::string modulePath)
    : ObjectFactory(confab::kPropPageClsid, confab::kPropPageProgId, live,
                    [&live] {
                        // The lambda holds live by reference, so the counter must outlive every
                        // call of it.
                        return automation::Ref<automation::Object>(
                            new automation::Counted<CConfabPropPage>(live));
                    }),
      m_modulePath(std::move(modulePath)) {}

bool CConfabPropPageFactory::UpdateRegistry(bool registering) {
    if (!registering) {
        // No ProgID is passed, because RegisterPropertyPageClass writes none for a page.
        return automation::UnregisterClass(ClassId());
    }
    return automation::RegisterPropertyPageClass(
        ClassId(), ui::CResources::LoadString(IDS_CONFAB_PPG), m_modulePath);
}
