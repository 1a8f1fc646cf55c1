// Type libraries: what a module's classes and interfaces look like, as data. A library
// has an id, a name, a version, a locale, a help string and file, and its types: dispatch
// interfaces with their members (name, dispatch id, kind, parameter types) and creatable
// classes with their default interface and default event interface. A container reads it
// to call an object by member name instead of by dispatch id.
//
// Names compare case-insensitively (ASCII), as callers by name expect.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/Dispatch.h"
#include "platform/automation/Guid.h"
#include "platform/automation/Object.h"
#include "platform/automation/Variant.h"

namespace automation {

enum class TypeKind { DispatchInterface, CoClass };

// A property can be read and, unless read-only, written; a method is called.
enum class MemberKind { Method, Property };

struct ParamDesc {
    std::string name;
    VarType type = VarType::Empty;
};

struct MemberDesc {
    DispId id = 0;
    std::string name;
    MemberKind kind = MemberKind::Method;
    // A property's value type, or a method's result (Empty: none).
    VarType type = VarType::Empty;
    std::vector<ParamDesc> params;
    bool readOnly = false;
    std::string doc;
};

// An interface that a class implements; a default source is its default event interface.
struct ImplementedInterface {
    Guid iid;
    bool isDefault = false;
    bool isSource = false;
};

struct TypeDesc {
    TypeKind kind = TypeKind::DispatchInterface;
    Guid guid;
    std::string name;
    std::string doc;
    std::vector<MemberDesc> members;               // a dispatch interface's
    std::vector<ImplementedInterface> interfaces;  // a class's
    bool creatable = false;
    bool control = false;
};

struct TypeLibDesc {
    Guid guid;
    std::string name;
    std::uint16_t major = 1;
    std::uint16_t minor = 0;
    std::uint32_t lcid = 0;
    std::string helpString;
    std::string helpFile;
    std::vector<TypeDesc> types;
};

class TypeLib final : public Object {
public:
    explicit TypeLib(TypeLibDesc desc) : desc_(std::move(desc)) {}

    const TypeLibDesc& Desc() const { return desc_; }
    const std::vector<TypeDesc>& Types() const { return desc_.types; }

    // nullptr when the library has no such type.
    const TypeDesc* FindType(std::string_view name) const;
    const TypeDesc* FindType(const Guid& guid) const;
    // A class's default interface, or its default event interface (isSource).
    const TypeDesc* DefaultInterfaceOf(const Guid& clsid, bool source = false) const;

private:
    TypeLibDesc desc_;
};

// A member by name, or by dispatch id; nullptr when the interface has none.
const MemberDesc* FindMember(const TypeDesc& iface, std::string_view name);
const MemberDesc* FindMember(const TypeDesc& iface, DispId id);
// The dispatch id of a member name. Raises DispatchError (unknown name) when there is none.
DispId IdOfName(const TypeDesc& iface, std::string_view name);

bool SameName(std::string_view a, std::string_view b);

}  // namespace automation
