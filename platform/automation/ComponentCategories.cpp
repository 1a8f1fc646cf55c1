/*
 * Implements the category manager on top of the registry, and the factory that makes it. Its
 * methods each run one transaction through Write and report kOk or kFail. Descriptions are values
 * under the category's key, while a class's membership is an empty key below its CLSID key. The
 * Implemented and Required variants differ just in the list name they pass to AddClassCategories
 * or RemoveClassCategories. The manager holds no state, so separate instances work on the same
 * data.
 */
#include "platform/automation/ComponentCategories.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/automation/DispatchError.h"
#include "platform/automation/ModuleExports.h"
#include "platform/registry/Registry.h"
#include "platform/text/Cp949.h"

namespace automation {

const Guid CatRegister::kIid{
    0x0002E012, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

CategoryInfo MakeCategoryInfo(const Guid& catid, std::uint32_t lcid, std::u16string_view text) {
    CategoryInfo info;
    info.catid = catid;
    info.lcid = lcid;
    // Leaves room for the terminating zero: of 200 characters 127 are copied, and the last element
    // keeps the zero it was initialised with.
    const std::size_t n = std::min(text.size(), info.description.size() - 1);
    std::copy_n(text.begin(), n, info.description.begin());
    return info;
}

namespace {

// The locale in lower-case hex without prefix or padding: 1033 gives "409". Eight digits at most,
// so the buffer is large enough.
std::string LocaleName(std::uint32_t lcid) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", lcid);
    return buf;
}

std::u16string DescriptionOf(const CategoryInfo& info) {
    std::u16string s;
    // Stops at the first zero, or at the end of the array when a caller filled all 128 elements
    // and left no terminator.
    for (char16_t c : info.description) {
        if (c == 0) {
            break;
        }
        s.push_back(c);
    }
    return s;
}

std::string CategoryKey(const Guid& catid) {
    return "Component Categories\\" + catid.ToString();
}

std::string ClassCategoryKey(const Guid& clsid, const char* which, const Guid& catid) {
    return "CLSID\\" + clsid.ToString() + "\\" + which + "\\" + catid.ToString();
}

// Runs one transaction; kOk, or kFail when the registry cannot be read or written.
template <typename F>
std::int32_t Write(F&& body) {
    try {
        registry::Registry reg;
        reg.Write(body);
        // Callers of the interface expect a status, so a std::exception from the registry or from
        // the body ends here as kFail.
        return kOk;
    } catch (const std::exception&) {
        return status::kFail;
    }
}

class ComponentCategoryManager final : public CatRegister {
public:
    std::int32_t RegisterCategories(const std::vector<CategoryInfo>& categories) override {
        return Write([&](registry::RegistryWriter& w) {
            for (const CategoryInfo& info : categories) {
                // The locale is the value's name, so descriptions in several locales stand side by
                // side under one category, and registering the same locale again replaces its
                // text.
                w.SetString(CategoryKey(info.catid), LocaleName(info.lcid),
                            text::Utf16ToUtf8(DescriptionOf(info)));
            }
        });
    }
    std::int32_t UnRegisterCategories(const std::vector<Guid>& catids) override {
        return Write([&](registry::RegistryWriter& w) {
            for (const Guid& catid : catids) {
                // Takes the descriptions in all locales with it. Classes that list the category
                // keep their entries, which have to be removed through the class methods.
                w.DeleteKey(CategoryKey(catid));
            }
        });
    }
    std::int32_t RegisterClassImplCategories(const Guid& clsid,
                                             const std::vector<Guid>& catids) override {
        return AddClassCategories(clsid, "Implemented Categories", catids);
    }
    std::int32_t UnRegisterClassImplCategories(const Guid& clsid,
                                               const std::vector<Guid>& catids) override {
        return RemoveClassCategories(clsid, "Implemented Categories", catids);
    }
    std::int32_t RegisterClassReqCategories(const Guid& clsid,
                                            const std::vector<Guid>& catids) override {
        return AddClassCategories(clsid, "Required Categories", catids);
    }
    std::int32_t UnRegisterClassReqCategories(const Guid& clsid,
                                              const std::vector<Guid>& catids) override {
        return RemoveClassCategories(clsid, "Required Categories", catids);
    }

private:
    static std::int32_t AddClassCategories(const Guid& clsid, const char* which,
                                           const std::vector<Guid>& catids) {
        return Write([&](registry::RegistryWriter& w) {
            for (const Guid& catid : catids) {
                // The key's existence is the whole record; no value is written.
                w.CreateKey(ClassCategoryKey(clsid, which, catid));
            }
        });
    }
    static std::int32_t RemoveClassCategories(const Guid& clsid, const char* which,
                                              const std::vector<Guid>& catids) {
        return Write([&](registry::RegistryWriter& w) {
            for (const Guid& catid : catids) {
                w.DeleteKey(ClassCategoryKey(clsid, which, catid));
            }
            // The list key goes with its last entry.
            const std::string list = "CLSID\\" + clsid.ToString() + "\\" + which;
            // Looked at after the loop, once the deletions are made. With entries A and B,
            // removing A keeps the list and removing B afterwards deletes it. A list that holds
            // values of its own stays, and KeyExists comes first so that the other two ask only
            // about a key that is there.
            if (w.KeyExists(list) && w.Subkeys(list).empty() && w.ValueNames(list).empty()) {
                w.DeleteKey(list);
            }
        });
    }
};

}  // namespace

Ref<ClassFactory> ComponentCategoryManagerFactory() {
    // One factory, made at the first call, serves the whole process; it makes a new manager for
    // each CreateInstance.
    static Ref<ClassFactory> factory =
        MakeRef<FunctionFactory>([] { return Ref<Object>(MakeRef<ComponentCategoryManager>()); });
    return factory;
}

}  // namespace automation
