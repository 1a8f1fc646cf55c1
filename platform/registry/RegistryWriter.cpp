/*
 * Changes keys and values through statements on the shared connection. It begins and commits
 * nothing itself: Registry::Write puts the transaction around it, so a change of several
 * statements that fails halfway is undone there. Setting a value creates the missing keys of its
 * path, while the delete methods look the key up and report false when it is absent.
 */
#include "platform/registry/RegistryWriter.h"

#include <stdexcept>
#include <string>

#include <sqlite3.h>

#include "platform/registry/Database.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/Statement.h"

namespace registry {

// Finds or creates each name in turn and returns the last id. For "A\B" with A present as id 5,
// the first round yields 5 and the second inserts B with parent 5.
std::int64_t RegistryWriter::EnsureKey(std::string_view key) {
    const auto names = SplitKeyPath(key);
    if (names.empty()) {
        throw std::invalid_argument("the registry root holds no values");
    }
    std::int64_t id = 0;
    for (const std::string_view name : names) {
        Statement find(*db_, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2");
        find.Bind(1, id).Bind(2, name);
        if (find.Step()) {
            id = find.Integer(0);
            continue;
        }
        Statement insert(*db_, "INSERT INTO keys(parent, name) VALUES(?1, ?2)");
        insert.Bind(1, id).Bind(2, name).Run();
        // Must directly follow the insert, since a later insert on this connection would replace
        // the id.
        id = sqlite3_last_insert_rowid(db_->handle());
    }
    return id;
}

void RegistryWriter::CreateKey(std::string_view key) {
    EnsureKey(key);
}

void RegistryWriter::SetValue(std::string_view key, std::string_view name,
                              const RegistryValue& value) {
    // Comes before EnsureKey so that a rejected name creates no keys, even if the body catches the
    // exception and goes on.
    CheckValueName(name);
    const std::int64_t id = EnsureKey(key);
    Statement set(*db_,
                  "INSERT INTO key_values(key, name, data) VALUES(?1, ?2, ?3) "
                  "ON CONFLICT(key, name) DO UPDATE SET data = excluded.data");
    // On a conflict only the data is replaced, so the name keeps its first spelling.
    set.Bind(1, id).Bind(2, name);
    if (const auto* text = std::get_if<std::string>(&value)) {
        set.Bind(3, std::string_view(*text));
    } else {
        set.Bind(3, static_cast<std::int64_t>(std::get<std::uint32_t>(value)));
    }
    set.Run();
}

void RegistryWriter::SetString(std::string_view key, std::string_view name, std::string_view text) {
    SetValue(key, name, RegistryValue(std::string(text)));
}

void RegistryWriter::SetInteger(std::string_view key, std::string_view name, std::uint32_t number) {
    SetValue(key, name, RegistryValue(number));
}

bool RegistryWriter::DeleteValue(std::string_view key, std::string_view name) {
    CheckValueName(name);
    const auto id = FindKey(key);
    if (!id) {
        return false;
    }
    Statement del(*db_, "DELETE FROM key_values WHERE key = ?1 AND name = ?2");
    del.Bind(1, *id).Bind(2, name).Run();
    // Zero when the key exists but has no such value.
    return sqlite3_changes(db_->handle()) > 0;
}

// Removes the key with everything below it; the recursive query collects the ids, starting with
// the key's own.
bool RegistryWriter::DeleteKey(std::string_view key) {
    if (SplitKeyPath(key).empty()) {
        throw std::invalid_argument("the registry root cannot be deleted");
    }
    const auto id = FindKey(key);
    if (!id) {
        return false;
    }
    // Values first: the keys they belong to must still exist until they are gone.
    Statement values(*db_,
                     "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                     "SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) "
                     "DELETE FROM key_values WHERE key IN tree");
    values.Bind(1, *id).Run();
    // One statement can take parents and children in any order, because SQLite checks these
    // foreign keys when the statement ends.
    Statement keys(*db_,
                   "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                   "SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) "
                   "DELETE FROM keys WHERE id IN tree");
    keys.Bind(1, *id).Run();
    return true;
}

}  // namespace registry
