// The members of one dispatch interface by name, as its type library describes them:
// what a call by name needs to find the dispatch id and to convert the arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchMap.h"

namespace host {

struct MemberInfo {
    std::string name;
    automation::DispId id = 0;
    bool property = false;                      // else a method (or an event)
    std::vector<automation::ParamKind> params;  // a property: its one value kind
};

class MemberTable {
public:
    void Add(MemberInfo member) { m_members.push_back(std::move(member)); }
    // By name, ASCII letters in any case, as a call by name finds members.
    const MemberInfo* Find(std::string_view name) const;
    const MemberInfo* FindId(automation::DispId id) const;
    const std::vector<MemberInfo>& All() const { return m_members; }
    // "Login, JoinChannel, ..." for messages.
    std::string Names() const;

private:
    std::vector<MemberInfo> m_members;
};

}  // namespace host
