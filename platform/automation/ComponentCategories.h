// Component categories: named kinds of classes ("Controls that are safely scriptable")
// and which classes implement them, kept in the registry. The runtime's category manager
// is a class like any other, made by its class id; its category-registration interface
// is CatRegister.
//
//   Ref<CatRegister> cats;
//   if (CreateInstance(kStdComponentCategoriesMgr, cats) == kOk) {
//       CategoryInfo info = MakeCategoryInfo(catid, 0x409, u"Controls that are safely scriptable");
//       cats->RegisterCategories({info});
//       cats->RegisterClassImplCategories(clsid, {catid});
//   }
//
// Registry: Component Categories\{catid} holds the description under the locale's hex
// name ("409"); CLSID\{clsid}\Implemented Categories\{catid} (and Required Categories)
// are empty keys.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/Guid.h"
#include "platform/automation/Object.h"

namespace automation {

inline const Guid kStdComponentCategoriesMgr{
    0x0002E005, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// One category: its id, the locale of its description, and the description as a wide
// string with its terminating zero in a record of 128 characters.
struct CategoryInfo {
    Guid catid;
    std::uint32_t lcid = 0;
    std::array<char16_t, 128> description{};
};

// A record for catid; a description longer than 127 characters is cut to 127.
CategoryInfo MakeCategoryInfo(const Guid& catid, std::uint32_t lcid, std::u16string_view text);

class CatRegister : public Object {
public:
    static const Guid kIid;  // {0002E012-0000-0000-C000-000000000046}

    // Each returns kOk or a failure status (negative); what was written before a failure
    // of the registry stays.
    virtual std::int32_t RegisterCategories(const std::vector<CategoryInfo>& categories) = 0;
    virtual std::int32_t UnRegisterCategories(const std::vector<Guid>& catids) = 0;
    virtual std::int32_t RegisterClassImplCategories(const Guid& clsid,
                                                     const std::vector<Guid>& catids) = 0;
    virtual std::int32_t UnRegisterClassImplCategories(const Guid& clsid,
                                                       const std::vector<Guid>& catids) = 0;
    virtual std::int32_t RegisterClassReqCategories(const Guid& clsid,
                                                    const std::vector<Guid>& catids) = 0;
    virtual std::int32_t UnRegisterClassReqCategories(const Guid& clsid,
                                                      const std::vector<Guid>& catids) = 0;
};

// The factory of the runtime's category manager, which the class table holds under
// kStdComponentCategoriesMgr from the start.
Ref<ClassFactory> ComponentCategoryManagerFactory();

}  // namespace automation
