/*
 * Registers a component category, or a class as a member of one, through the standard category
 * manager, which each call creates for itself and releases before returning.
 */
#include "module/Categories.h"

#include "platform/automation/ClassTable.h"
#include "platform/automation/ComponentCategories.h"

std::int32_t CreateCategory(const automation::Guid& catid, std::u16string_view description) {
    automation::Ref<automation::CatRegister> manager;
    std::int32_t hr = automation::CreateInstance(automation::kStdComponentCategoriesMgr, manager);
    // Without a manager nothing is registered, and its creation status goes back to the caller.
    if (hr < 0) {
        return hr;
    }
    const automation::CategoryInfo info = automation::MakeCategoryInfo(catid, 0x409, description);
    hr = manager->RegisterCategories({info});
    manager.reset();
    return hr;
}

std::int32_t RegisterClassInCategory(const automation::Guid& clsid, const automation::Guid& catid) {
    automation::Ref<automation::CatRegister> manager;
    std::int32_t hr = automation::CreateInstance(automation::kStdComponentCategoriesMgr, manager);
    if (hr < 0) {
        return hr;
    }
    // Adds only the link; the category's description is registered separately by CreateCategory.
    hr = manager->RegisterClassImplCategories(clsid, {catid});
    manager.reset();
    return hr;
}
