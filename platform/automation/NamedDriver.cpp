/*
 * Turns member names into dispatch ids and sends the calls on by id. A class id leads to two
 * things, the registered type library and a new object; the library's default interface is then
 * the table in which a name is looked up before the call goes out. The interface pointers point
 * into the library's own description, so the library reference held beside them is what keeps them
 * valid.
 */
#include "platform/automation/NamedDriver.h"

#include "platform/automation/ClassTable.h"
#include "platform/automation/CreationError.h"
#include "platform/automation/ModuleExports.h"
#include "platform/automation/TypeLibRegistration.h"

namespace automation {

NamedDriver::NamedDriver(Ref<Object> object, Ref<TypeLib> lib, const Guid& clsid)
    : object_(std::move(object)), lib_(std::move(lib)) {
    driver_.Attach(QueryAs<Dispatch>(object_));
    // Without a library the driver still holds the object, but a lookup by name then raises
    // kUnknownName.
    if (lib_) {
        iface_ = lib_->DefaultInterfaceOf(clsid);
        events_ = lib_->DefaultInterfaceOf(clsid, true);
    }
}

NamedDriver NamedDriver::CreateByProgId(std::string_view progId) {
    std::optional<Guid> clsid = ClassIdFromProgId(progId);
    if (!clsid) {
        throw CreationError(status::kInvalidClassString,
                            "No class is registered under the ProgID " + std::string(progId));
    }
    return Create(*clsid);
}

NamedDriver NamedDriver::Create(const Guid& clsid) {
    Ref<TypeLib> lib;
    if (std::int32_t hr = TypeLibOfClass(clsid, lib); hr != kOk) {
        throw CreationError(hr,
                            "The type library of class " + clsid.ToString() + " cannot be loaded");
    }
    // The library is checked before the object is made, so a class that cannot be called by name
    // fails here without its object being created.
    if (lib->DefaultInterfaceOf(clsid) == nullptr) {
        throw CreationError(status::kNoInterface, "The type library of class " + clsid.ToString() +
                                                      " gives it no default interface");
    }
    Ref<Object> object = CreateObject(clsid);
    if (!QueryAs<Dispatch>(object)) {
        throw CreationError(status::kNoInterface,
                            "The object of class " + clsid.ToString() + " cannot be called");
    }
    return NamedDriver(std::move(object), std::move(lib), clsid);
}

DispId NamedDriver::IdOf(std::string_view name) const {
    if (iface_ == nullptr) {
        throw DispatchError::Runtime(status::kUnknownName,
                                     "No type information to look up " + std::string(name));
    }
    return IdOfName(*iface_, name);
}

DispId NamedDriver::Member(std::string_view name, MemberKind kind, bool writing) const {
    const DispId id = IdOf(name);
    // IdOf has already raised for a missing interface or an unknown name, so iface_ is set here
    // and the id is sure to be found again. Should two members share an id, the first one listed
    // is the one judged.
    const MemberDesc* m = FindMember(*iface_, id);
    // A Put on a read-only property has the right kind but is refused because writing is set; a
    // Get of the same property passes.
    if (m->kind != kind || (writing && m->readOnly)) {
        const char* what = kind == MemberKind::Method ? "a method"
                           : writing                  ? "a writable property"
                                                      : "a property";
        throw DispatchError::Runtime(status::kMemberNotFound,
                                     iface_->name + "." + m->name + " is not " + what);
    }
    return id;
}

Variant NamedDriver::Get(std::string_view name) const {
    return driver_.Invoke(Member(name, MemberKind::Property), InvokeKind::PropertyGet, {});
}

void NamedDriver::PutArgs(std::string_view name, std::vector<Variant> args) const {
    driver_.Invoke(Member(name, MemberKind::Property, true), InvokeKind::PropertyPut,
                   std::move(args));
}

std::string NamedDriver::EventName(DispId id) const {
    // No event interface and an id that it lacks both end in an empty name, not in an error.
    const MemberDesc* m = events_ ? FindMember(*events_, id) : nullptr;
    return m ? m->name : std::string();
}

}  // namespace automation
