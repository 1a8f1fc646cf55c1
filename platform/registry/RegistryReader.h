// Reading keys and values. Key paths are backslash-separated names, compared
// case-insensitively for ASCII; the empty path is the root. The empty value name is the
// key's default value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryValue.h"

namespace registry {

class Database;

class RegistryReader {
public:
    // Empty when the key or the value does not exist.
    std::optional<RegistryValue> GetValue(std::string_view key, std::string_view name) const;
    // Empty when absent; RegistryError when the value holds the other kind.
    std::optional<std::string> GetString(std::string_view key, std::string_view name) const;
    std::optional<std::uint32_t> GetInteger(std::string_view key, std::string_view name) const;

    bool KeyExists(std::string_view key) const;
    // Names of the direct subkeys as they were first written, in case-insensitive order;
    // empty when the key does not exist.
    std::vector<std::string> Subkeys(std::string_view key) const;
    // Names of the key's values in case-insensitive order; "" is the default value.
    std::vector<std::string> ValueNames(std::string_view key) const;

protected:
    explicit RegistryReader(Database& db) : db_(&db) {}

    // The key's row id, or empty when some part of the path does not exist.
    std::optional<std::int64_t> FindKey(std::string_view key) const;

    Database* db_;
};

}  // namespace registry
