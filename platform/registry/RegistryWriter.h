// The writes of one transaction (Registry::Write). Reads through the writer see the
// transaction's own writes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/registry/RegistryReader.h"

namespace registry {

class Registry;

class RegistryWriter : public RegistryReader {
public:
    RegistryWriter(const RegistryWriter&) = delete;
    RegistryWriter& operator=(const RegistryWriter&) = delete;

    // Creates the key and any missing parents; an existing key stays as it is.
    void CreateKey(std::string_view key);
    // Creates the key when missing and sets or replaces the value.
    void SetValue(std::string_view key, std::string_view name, const RegistryValue& value);
    void SetString(std::string_view key, std::string_view name, std::string_view text);
    void SetInteger(std::string_view key, std::string_view name, std::uint32_t number);
    // False when there was no such value.
    bool DeleteValue(std::string_view key, std::string_view name);
    // Deletes the key with all its subkeys and values; false when there was no such key.
    bool DeleteKey(std::string_view key);

private:
    friend class Registry;
    explicit RegistryWriter(Database& db) : RegistryReader(db) {}

    std::int64_t EnsureKey(std::string_view key);
};

}  // namespace registry
