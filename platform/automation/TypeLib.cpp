/*
 * Looks up types and members by walking the lists of a library's description in order, so the
 * first match wins. The pointers handed back lead into those lists and last only as long as the
 * description does. A class reaches its interface in two steps: its entry gives an interface id,
 * and that id is looked up among the types of the same library.
 */
#include "platform/automation/TypeLib.h"

#include <algorithm>

#include "platform/automation/DispatchError.h"

namespace automation {

bool SameName(std::string_view a, std::string_view b) {
    // Folding A to Z by hand keeps the result independent of the C locale, which tolower would
    // follow.
    auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

const TypeDesc* TypeLib::FindType(std::string_view name) const {
    for (const TypeDesc& t : desc_.types) {
        if (SameName(t.name, name)) {
            return &t;
        }
    }
    return nullptr;
}

const TypeDesc* TypeLib::FindType(const Guid& guid) const {
    for (const TypeDesc& t : desc_.types) {
        if (t.guid == guid) {
            return &t;
        }
    }
    return nullptr;
}

const TypeDesc* TypeLib::DefaultInterfaceOf(const Guid& clsid, bool source) const {
    const TypeDesc* cls = FindType(clsid);
    if (cls == nullptr || cls->kind != TypeKind::CoClass) {
        return nullptr;
    }
    for (const ImplementedInterface& i : cls->interfaces) {
        if (i.isDefault && i.isSource == source) {
            // This is nullptr too when the class names an interface that the library does not
            // describe.
            return FindType(i.iid);
        }
    }
    return nullptr;
}

const MemberDesc* FindMember(const TypeDesc& iface, std::string_view name) {
    for (const MemberDesc& m : iface.members) {
        if (SameName(m.name, name)) {
            return &m;
        }
    }
    return nullptr;
}

const MemberDesc* FindMember(const TypeDesc& iface, DispId id) {
    for (const MemberDesc& m : iface.members) {
        if (m.id == id) {
            return &m;
        }
    }
    return nullptr;
}

DispId IdOfName(const TypeDesc& iface, std::string_view name) {
    if (const MemberDesc* m = FindMember(iface, name)) {
        return m->id;
    }
    throw DispatchError::Runtime(status::kUnknownName,
                                 iface.name + " has no member named " + std::string(name));
}

}  // namespace automation
