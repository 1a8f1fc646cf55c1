/*
 * Finds type libraries through two stores: a table in memory keyed by module path and resource id,
 * and registry entries that lead from a library id and version to a module path. A lookup by class
 * reads the library id and version, picks a path by locale, then asks the table, loading the
 * module when the table has no entry yet. Registering and looking up build their key names with
 * the same helpers, so a change to those makes existing entries unreachable. Exceptions from
 * registry work come back as status codes.
 */
#include "platform/automation/TypeLibRegistration.h"

#include <cstdio>
#include <exception>
#include <map>
#include <utility>

#include "platform/automation/CreationError.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/ModuleExports.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/registry/Registry.h"
#include "platform/text/Cp949.h"

namespace automation {
namespace {

std::map<std::pair<std::string, int>, Ref<TypeLib>>& Resources() {
    // Built on first use, so it is ready even when a module adds its library from a static
    // initializer.
    static std::map<std::pair<std::string, int>, Ref<TypeLib>> table;
    return table;
}

Ref<TypeLib> FindResource(const std::string& canonical, int id) {
    auto it = Resources().find({canonical, id});
    return it == Resources().end() ? Ref<TypeLib>() : it->second;
}

// No prefix and no leading zeros: 1033 gives "409". A 32-bit value needs at most eight digits and
// the terminator, so the buffer is large enough.
std::string Hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

std::string VersionName(std::uint16_t major, std::uint16_t minor) {
    return Hex(major) + "." + Hex(minor);
}

std::string VersionKey(const Guid& libid, std::uint16_t major, std::uint16_t minor) {
    return "TypeLib\\" + libid.ToString() + "\\" + VersionName(major, minor);
}

// Tells locale subkeys from their neighbours FLAGS and HELPDIR, which contain letters that are not
// hex digits. The empty name needs its own test, because find_first_not_of gives npos for it too.
bool IsLocaleName(const std::string& name) {
    return name.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos && !name.empty();
}

// "1.0" in hex.
bool ParseVersion(const std::string& s, std::uint16_t& major, std::uint16_t& minor) {
    unsigned a = 0;
    unsigned b = 0;
    char extra = 0;
    // The %c catches trailing text: "1.a" converts two fields and gives 1 and 10, while "1.0.2"
    // converts three and is refused. The range is checked before narrowing, or "10000.0" would
    // become version 0.0.
    if (std::sscanf(s.c_str(), "%x.%x%c", &a, &b, &extra) != 2 || a > 0xFFFF || b > 0xFFFF) {
        return false;
    }
    major = static_cast<std::uint16_t>(a);
    minor = static_cast<std::uint16_t>(b);
    return true;
}

}  // namespace

void AddModuleTypeLib(const std::string& modulePath, int resourceId, Ref<TypeLib> lib) {
    // Replaces a library already held under the same path and id. The table's reference keeps the
    // library alive until it is removed.
    Resources()[{CanonicalModulePath(modulePath), resourceId}] = std::move(lib);
}

void RemoveModuleTypeLibs(const std::string& modulePath) {
    const std::string key = CanonicalModulePath(modulePath);
    std::erase_if(Resources(), [&](const auto& entry) { return entry.first.first == key; });
}

std::int32_t LoadTypeLib(const std::string& modulePath, Ref<TypeLib>& out, int resourceId) {
    out.reset();
    const std::string canonical = CanonicalModulePath(modulePath);
    // The table is asked before loading, so a module that has already added its library is not
    // loaded again through here.
    out = FindResource(canonical, resourceId);
    if (!out) {
        try {
            LoadModule(canonical);  // a module adds its resources when it is loaded
        } catch (const CreationError&) {
            return status::kCantLoadLibrary;
        }
        // Loading fills the table only as a side effect, hence the second look. A module that
        // loads but adds nothing under this id also ends in kCantLoadLibrary.
        out = FindResource(canonical, resourceId);
    }
    return out ? kOk : status::kCantLoadLibrary;
}

std::int32_t RegisterTypeLib(const TypeLib& lib, const std::string& modulePath,
                             const std::string& helpDir) {
    const TypeLibDesc& d = lib.Desc();
    try {
        registry::Registry reg;
        reg.Write([&](registry::RegistryWriter& w) {
            const std::string key = VersionKey(d.guid, d.major, d.minor);
            w.SetString(key, "", text::Cp949ToUtf8(d.helpString));
            w.SetString(key + "\\FLAGS", "", "0");
            w.SetString(key + "\\HELPDIR", "", helpDir);
            // The path is stored as given and made canonical only when read back, so a relative
            // one would depend on the reader's working directory.
            w.SetString(key + "\\" + Hex(d.lcid) + "\\" + kTypeLibPlatform, "", modulePath);
            for (const TypeDesc& t : d.types) {
                // Classes get no entry here; their link to the library is read from under CLSID by
                // TypeLibOfClass.
                if (t.kind != TypeKind::DispatchInterface) {
                    continue;
                }
                const std::string iface = "Interface\\" + t.guid.ToString();
                w.SetString(iface, "", t.name);
                w.SetString(iface + "\\TypeLib", "", d.guid.ToString());
                w.SetString(iface + "\\TypeLib", "Version", VersionName(d.major, d.minor));
            }
        });
    } catch (const std::exception&) {
        return status::kRegistryAccess;
    }
    return kOk;
}

std::int32_t UnRegisterTypeLib(const Guid& libid, std::uint16_t major, std::uint16_t minor,
                               std::uint32_t lcid) {
    try {
        registry::Registry reg;
        reg.Write([&](registry::RegistryWriter& w) {
            const std::string key = VersionKey(libid, major, minor);
            // A version that is not registered counts as success: nothing is deleted and the
            // result is kOk.
            if (!w.KeyExists(key)) {
                return;
            }
            w.DeleteKey(key + "\\" + Hex(lcid));
            for (const std::string& sub : w.Subkeys(key)) {
                if (IsLocaleName(sub)) {
                    return;  // another locale of this version stays registered
                }
            }
            w.DeleteKey(key);
            const std::string libKey = "TypeLib\\" + libid.ToString();
            // The library's own key goes only with its last version: removing 1.0 while 1.1 is
            // registered leaves it.
            if (w.Subkeys(libKey).empty()) {
                w.DeleteKey(libKey);
            }
            for (const std::string& iid : w.Subkeys("Interface")) {
                const std::string tl = "Interface\\" + iid + "\\TypeLib";
                auto owner = w.GetString(tl, "");
                auto version = w.GetString(tl, "Version");
                // An interface has one entry whatever the version, and a later registration
                // overwrites it. Matching both library and version spares entries that now belong
                // to another; a missing or unparsable value does not match either.
                if (owner && Guid::Parse(*owner) == libid && version == VersionName(major, minor)) {
                    w.DeleteKey("Interface\\" + iid);
                }
            }
        });
    } catch (const std::exception&) {
        return status::kRegistryAccess;
    }
    return kOk;
}

std::int32_t LoadRegTypeLib(const Guid& libid, std::uint16_t major, std::uint16_t minor,
                            std::uint32_t lcid, Ref<TypeLib>& out) {
    out.reset();
    std::optional<std::string> path;
    try {
        const auto reg = registry::Registry::Shared();
        const std::string key = VersionKey(libid, major, minor);
        auto at = [&](const std::string& locale) {
            return reg->GetString(key + "\\" + locale + "\\" + kTypeLibPlatform, "");
        };
        // The exact locale is tried first, then 0, then the first other locale that has a path.
        // Asking for 0x412 when only 409 is registered tries "412" and "0" and ends with the path
        // under "409".
        path = at(Hex(lcid));
        if (!path) {
            path = at("0");
        }
        for (const std::string& sub : reg->Subkeys(key)) {
            if (path) {
                break;
            }
            if (IsLocaleName(sub)) {
                path = at(sub);
            }
        }
    } catch (const std::exception&) {
        return status::kRegistryAccess;
    }
    if (!path) {
        return status::kLibNotRegistered;
    }
    // The registry holds a path but no resource id, so only the library under the default id can
    // be found this way.
    return LoadTypeLib(*path, out);
}

std::int32_t TypeLibOfClass(const Guid& clsid, Ref<TypeLib>& out) {
    out.reset();
    std::optional<Guid> libid;
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    try {
        const auto reg = registry::Registry::Shared();
        const std::string key = "CLSID\\" + clsid.ToString();
        auto lib = reg->GetString(key + "\\TypeLib", "");
        auto version = reg->GetString(key + "\\Version", "");
        if (lib) {
            libid = Guid::Parse(*lib);
        }
        if (!libid || !version || !ParseVersion(*version, major, minor)) {
            return status::kLibNotRegistered;
        }
    } catch (const std::exception&) {
        return status::kRegistryAccess;
    }
    // Locale 0 is asked for because no locale is read from the class's entries; the fallback still
    // finds a library registered under another one.
    return LoadRegTypeLib(*libid, major, minor, 0, out);
}

}  // namespace automation
