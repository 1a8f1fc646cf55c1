// The per-user registry: keys and named values like the system registry of the original
// platform (class ids, ProgIDs, type libraries, component categories), kept in an SQLite
// file. Several processes may read and write it at once; every write is a transaction.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryReader.h"
#include "platform/registry/RegistryWriter.h"

namespace registry {

class Registry : public RegistryReader {
public:
    // The file named by CONFAB_REGISTRY, else $XDG_DATA_HOME/confab/registry.db, else
    // ~/.local/share/confab/registry.db.
    static std::filesystem::path DefaultPath();

    // Opens the registry at DefaultPath().
    Registry();
    // The registry at DefaultPath() for reading, opened once and shared; opened anew when
    // that path names another file than before (another setting, or a file made again).
    // Throws as the constructor does.
    static std::shared_ptr<Registry> Shared();
    // Opens or creates the registry at file, creating its folder when missing. Throws
    // RegistryError when the file cannot be read, is not a registry or is damaged; such
    // a file is never overwritten.
    explicit Registry(const std::filesystem::path& file);
    ~Registry();
    Registry(Registry&&) noexcept;
    Registry& operator=(Registry&&) noexcept;

    const std::filesystem::path& file() const;

    // Runs body in one transaction: all of its writes are saved, or, when it throws,
    // none (the exception goes on to the caller). Waits for other writers.
    void Write(const std::function<void(RegistryWriter&)>& body);

    // Single writes, each its own transaction.
    void CreateKey(std::string_view key);
    void SetValue(std::string_view key, std::string_view name, const RegistryValue& value);
    void SetString(std::string_view key, std::string_view name, std::string_view text);
    void SetInteger(std::string_view key, std::string_view name, std::uint32_t number);
    bool DeleteValue(std::string_view key, std::string_view name);
    bool DeleteKey(std::string_view key);

    // Rows of SQLite's full integrity check; {"ok"} when the file is sound.
    std::vector<std::string> IntegrityCheck();

private:
    explicit Registry(std::unique_ptr<Database> db);

    std::unique_ptr<Database> owned_;
};

}  // namespace registry
