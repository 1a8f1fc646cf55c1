// The members of a control's dispatch interface and of its event interface, by name,
// from the type library registered for its class.
#pragma once

#include <string>

#include "host/MemberTable.h"
#include "platform/automation/Guid.h"

namespace host {

bool LoadTypeLibraryMembers(const automation::Guid& clsid, MemberTable* methods,
                            MemberTable* events, std::string* error);

}  // namespace host
