/*
 * Writes and deletes the registry entries by which classes are found by class id or ProgID. The
 * public functions hand a body to Write, which runs it as one registry transaction and turns an
 * exception into false. WriteServerClass holds the entries common to all classes; a control adds
 * its own to them, and a property page is a server class with an empty progId.
 */
#include "platform/automation/ClassRegistration.h"

#include <exception>
#include <functional>

#include "platform/registry/Registry.h"
#include "platform/text/Cp949.h"

namespace automation {
namespace {

bool Write(const std::function<void(registry::RegistryWriter&)>& body) {
    try {
        // Opened inside the try, so a registry that cannot be opened also ends as false.
        registry::Registry reg;
        reg.Write(body);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string ClassKey(const Guid& clsid) {
    return "CLSID\\" + clsid.ToString();
}

void WriteServerClass(registry::RegistryWriter& w, const ServerClass& c) {
    const std::string key = ClassKey(c.clsid);
    const std::string name = text::Cp949ToUtf8(c.typeName);
    w.SetString(key, "", name);
    w.SetString(key + "\\InprocServer32", "", c.modulePath);
    w.SetString(key + "\\InprocServer32", "ThreadingModel", c.threadingModel);
    if (!c.progId.empty()) {
        w.SetString(key + "\\ProgID", "", c.progId);
        w.SetString(c.progId, "", name);
        w.SetString(c.progId + "\\CLSID", "", c.clsid.ToString());
    }
}

}  // namespace

bool RegisterServerClass(const ServerClass& c) {
    return Write([&](registry::RegistryWriter& w) { WriteServerClass(w, c); });
}

bool RegisterControlClass(const ControlClass& c) {
    return Write([&](registry::RegistryWriter& w) {
        // Calls the helper rather than RegisterServerClass, to keep the server entries in this
        // transaction; otherwise a failure further down would leave a class registered without its
        // control entries.
        WriteServerClass(w, c.server);
        const std::string key = ClassKey(c.server.clsid);
        w.CreateKey(key + "\\Control");
        w.SetString(key + "\\ToolboxBitmap32", "",
                    c.server.modulePath + ", " + std::to_string(c.bitmapId));
        w.SetString(key + "\\MiscStatus", "", "0");
        w.SetString(key + "\\MiscStatus\\1", "", std::to_string(c.miscStatus));
        w.SetString(key + "\\TypeLib", "", c.libId.ToString());
        w.SetString(key + "\\Version", "",
                    std::to_string(c.libMajor) + "." + std::to_string(c.libMinor));
    });
}

bool RegisterPropertyPageClass(const Guid& clsid, std::string_view typeName,
                               std::string_view modulePath) {
    ServerClass c;
    c.clsid = clsid;
    c.typeName = std::string(typeName);
    c.modulePath = std::string(modulePath);
    return RegisterServerClass(c);
}

bool UnregisterClass(const Guid& clsid, std::string_view progId) {
    return Write([&](registry::RegistryWriter& w) {
        w.DeleteKey(ClassKey(clsid));
        // A ProgID that another class has taken over since stays with that class.
        if (!progId.empty()) {
            auto owner = w.GetString(std::string(progId) + "\\CLSID", "");
            // Compares parsed ids, not their text. A ProgID key without a CLSID entry is deleted
            // too, while one whose text yields no id compares unequal and stays.
            if (!owner || Guid::Parse(*owner) == clsid) {
                w.DeleteKey(progId);
            }
        }
    });
}

}  // namespace automation
