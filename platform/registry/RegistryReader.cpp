/*
 * Answers lookups with SQL queries on the shared Database. A key path is first resolved to a row
 * id by FindKey, and values or subkeys are then selected by that id. The typed getters build on
 * GetValue, so absence and damage are judged in one place and they add the check of the kind.
 */
#include "platform/registry/RegistryReader.h"

#include "platform/registry/Database.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/Statement.h"

namespace registry {

namespace {

constexpr std::int64_t kRootKey = 0;

std::string Describe(std::string_view key, std::string_view name) {
    return "value \"" + std::string(name) + "\" of key \"" + std::string(key) + "\"";
}

}  // namespace

// Walks down from the root with one query per name: for "A\B" it looks for A under parent 0, then
// for B under the id just found. The first missing name ends the walk. The empty path gives the
// root's id without a query.
std::optional<std::int64_t> RegistryReader::FindKey(std::string_view key) const {
    std::int64_t id = kRootKey;
    for (const std::string_view name : SplitKeyPath(key)) {
        // The name column is declared NOCASE, so this comparison finds "CLSID" when asked for
        // "clsid".
        Statement find(*db_, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2");
        find.Bind(1, id).Bind(2, name);
        if (!find.Step()) {
            return std::nullopt;
        }
        id = find.Integer(0);
    }
    return id;
}

std::optional<RegistryValue> RegistryReader::GetValue(std::string_view key,
                                                      std::string_view name) const {
    CheckValueName(name);
    const auto id = FindKey(key);
    if (!id) {
        return std::nullopt;
    }
    Statement get(*db_, "SELECT data FROM key_values WHERE key = ?1 AND name = ?2");
    get.Bind(1, *id).Bind(2, name);
    if (!get.Step()) {
        return std::nullopt;
    }
    if (get.IsText(0)) {
        return RegistryValue(get.Text(0));
    }
    const std::int64_t number = get.Integer(0);
    // The schema's CHECK already keeps such data out, so this catches a file changed by other
    // means. Without the range test the cast below would wrap: 4294967296 would come back as 0.
    if (!get.IsInteger(0) || number < 0 || number > UINT32_MAX) {
        throw RegistryError(db_->file(), "is damaged (" + Describe(key, name) +
                                             " is neither text nor a 32-bit integer)");
    }
    return RegistryValue(static_cast<std::uint32_t>(number));
}

std::optional<std::string> RegistryReader::GetString(std::string_view key,
                                                     std::string_view name) const {
    auto value = GetValue(key, name);
    if (!value) {
        return std::nullopt;
    }
    // An absent value has already returned empty, so what is left here is text or the wrong kind,
    // and the latter is reported instead of converted.
    if (auto* text = std::get_if<std::string>(&*value)) {
        return std::move(*text);
    }
    throw RegistryError(db_->file(), Describe(key, name) + " is an integer, not text");
}

std::optional<std::uint32_t> RegistryReader::GetInteger(std::string_view key,
                                                        std::string_view name) const {
    const auto value = GetValue(key, name);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* number = std::get_if<std::uint32_t>(&*value)) {
        return *number;
    }
    throw RegistryError(db_->file(), Describe(key, name) + " is text, not an integer");
}

// True for the empty path, as the root needs no lookup.
bool RegistryReader::KeyExists(std::string_view key) const {
    return FindKey(key).has_value();
}

std::vector<std::string> RegistryReader::Subkeys(std::string_view key) const {
    std::vector<std::string> names;
    if (const auto id = FindKey(key)) {
        // The sort uses the column's NOCASE collation too, so "b" comes between "A" and "C".
        Statement list(*db_, "SELECT name FROM keys WHERE parent = ?1 ORDER BY name");
        list.Bind(1, *id);
        while (list.Step()) {
            names.push_back(list.Text(0));
        }
    }
    return names;
}

std::vector<std::string> RegistryReader::ValueNames(std::string_view key) const {
    std::vector<std::string> names;
    if (const auto id = FindKey(key)) {
        Statement list(*db_, "SELECT name FROM key_values WHERE key = ?1 ORDER BY name");
        list.Bind(1, *id);
        while (list.Step()) {
            names.push_back(list.Text(0));
        }
    }
    return names;
}

}  // namespace registry
