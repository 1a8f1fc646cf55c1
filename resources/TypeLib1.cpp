// Type library 1: CONFABLib, the control's dispatch interface, its event interface and
// the control class, for containers that call the control by member name.
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/TypeLib.h"
#include "platform/automation/TypeLibRegistration.h"
#include "resources/ConfabIds.h"
#include "resources/ResourceSet.h"

namespace {

using automation::MemberDesc;
using automation::MemberKind;
using automation::TypeDesc;
using automation::TypeKind;
using automation::VarType;

// Describes a method without a return value (VarType::Empty); leaving out params describes one
// that takes no arguments.
MemberDesc Method(automation::DispId id, const char* name,
                  std::vector<automation::ParamDesc> params = {}) {
    return {id, name, MemberKind::Method, VarType::Empty, std::move(params), false, {}};
}

// Describes an event with exactly one 32-bit integer argument; an event of another shape needs its
// own description.
MemberDesc Event(automation::DispId id, const char* name, const char* param) {
    return {id, name, MemberKind::Method, VarType::Empty, {{param, VarType::I4}}, false, {}};
}

// Builds the whole library description afresh on each call, with the interface ids, class id and
// version taken from ConfabIds.h.
automation::TypeLibDesc ConfabLib() {
    const VarType text = VarType::BStr;
    automation::TypeLibDesc lib;
    lib.guid = confab::kLibId;
    lib.name = "CONFABLib";
    lib.major = confab::kTypeLibMajor;
    lib.minor = confab::kTypeLibMinor;
    lib.lcid = 0x409;
    lib.helpString = "Confab ActiveX Control module";
    lib.helpFile = "Confab.hlp";

    TypeDesc dispatch;
    dispatch.kind = TypeKind::DispatchInterface;
    dispatch.guid = confab::kDispatchIid;
    dispatch.name = "_DConfab";
    dispatch.doc = "Dispatch interface for Confab Control";
    // Containers may bind by number as well as by name, so an existing member keeps its id and a
    // new one takes the next free number, here 15. UserName is the only property; the methods
    // without parameters take nothing from the caller.
    dispatch.members = {
        {1, "UserName", MemberKind::Property, text, {}, false, {}},
        Method(2, "Login"),
        Method(3, "JoinChannel"),
        Method(4, "LeaveChannel"),
        Method(5, "ChangeNickname"),
        Method(6, "ListChannels", {{"szItemName", text}, {"szKey", text}}),
        Method(7, "ListUsers", {{"szItemName", text}, {"szKey", text}}),
        Method(8, "CreateChannel"),
        Method(9, "ChangeChannelProps"),
        Method(10, "SendMessage", {{"szMsg", text}}),
        Method(11, "SendWhisper", {{"szMsg", text}}),
        Method(12, "SendInvitation"),
        Method(13, "KickMember"),
        Method(14, "SendPrivateMessage"),
    };

    TypeDesc events;
    events.kind = TypeKind::DispatchInterface;
    events.guid = confab::kEventsIid;
    events.name = "_DConfabEvents";
    events.doc = "Event interface for Confab Control";
    // Event ids are numbered apart from the dispatch interface's members, so 1 and 2 can occur in
    // both.
    events.members = {
        Event(1, "OnTabSelChanged", "nSel"),
        Event(2, "OnConnectionState", "nState"),
    };

    TypeDesc control;
    control.kind = TypeKind::CoClass;
    control.guid = confab::kControlClsid;
    control.name = "Confab";
    control.doc = "Confab Control";
    // Both interfaces are defaults, each in its own direction: the first is what the control
    // implements, the second, with the last flag set, is the source it fires events through. The
    // ids must match those of the two descriptions above.
    control.interfaces = {{confab::kDispatchIid, true, false}, {confab::kEventsIid, true, true}};
    control.creatable = true;
    control.control = true;

    // The three descriptions are moved from here and must not be read afterwards.
    lib.types = {std::move(dispatch), std::move(events), std::move(control)};
    return lib;
}

void RegisterTypeLib1() {
    // The function's own address tells which module file this code was loaded from, so the library
    // is attached to that file, under number 1, without its name or path being written here.
    automation::AddModuleTypeLib(
        automation::ModuleFileOf(reinterpret_cast<const void*>(&RegisterTypeLib1)), 1,
        automation::MakeRef<automation::TypeLib>(ConfabLib()));
}

}  // namespace

// The type library shares the registration list with the dialogs, so it becomes available only
// once RegisterAll() has run.
CONFAB_RESOURCES(RegisterTypeLib1);
