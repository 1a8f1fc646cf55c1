// The SQLite connection behind a registry: opening with the checks that keep a foreign
// or damaged file untouched, the schema, and transactions.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace registry {

class Database {
public:
    // Marks the file as ours in its header, next to the schema version.
    static constexpr std::int32_t kApplicationId = 0x43464252;  // "CFBR"
    static constexpr int kSchemaVersion = 1;
    // How long a writer waits for others before it gives up.
    static constexpr std::chrono::milliseconds kBusyTimeout{20000};

    // Opens file, creating it and its folder when missing. Throws RegistryError when the
    // file cannot be read, is not a registry or is damaged; such a file is left as it is.
    explicit Database(std::filesystem::path file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& file() const { return file_; }
    sqlite3* handle() const { return db_; }

    // Fixed SQL text only; values go through the parameters of a Statement.
    void Exec(const char* sql);

    // BEGIN IMMEDIATE: takes the write lock up front, so two writers never both read and
    // then fail to upgrade; waits up to kBusyTimeout for other writers.
    void Begin();
    void Commit();
    void Rollback() noexcept;
    bool InTransaction() const;

    // Throws RegistryError for the connection's last failure, with what was being done.
    [[noreturn]] void Fail(std::string_view doing) const;

private:
    void CheckLocation();
    void Setup();
    void Probe();
    void UseWriteAheadLog();
    void CreateSchemaIfEmpty();
    struct Identity {
        std::int64_t application;
        std::int64_t version;
        std::int64_t objects;  // tables, indexes and the like
    };
    Identity ReadIdentity();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
};

}  // namespace registry
