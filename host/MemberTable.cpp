/*
 * Finds members by name or id with a scan in the order they were added, so the first of two equal
 * entries wins. The pointers returned point into the table's vector and hold only until the next
 * Add.
 */
#include "host/MemberTable.h"

namespace host {

namespace {
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z alone, whatever the locale: "LOGIN" equals "login", while other bytes must
        // match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}
}  // namespace

const MemberInfo* MemberTable::Find(std::string_view name) const {
    for (const MemberInfo& m : m_members) {
        if (SameName(m.name, name)) {
            return &m;
        }
    }
    return nullptr;
}

const MemberInfo* MemberTable::FindId(automation::DispId id) const {
    for (const MemberInfo& m : m_members) {
        if (m.id == id) {
            return &m;
        }
    }
    return nullptr;
}

std::string MemberTable::Names() const {
    std::string names;
    for (const MemberInfo& m : m_members) {
        names += (names.empty() ? "" : ", ") + m.name;
    }
    return names;
}

}  // namespace host
