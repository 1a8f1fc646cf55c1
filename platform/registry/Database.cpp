/*
 * Opens the SQLite file that holds the registry and refuses it with a RegistryError unless it
 * proves to be a sound registry database of the known schema. Opening runs in a fixed order: path
 * checks before SQLite is involved, the connection, a probe that only reads, the switch to
 * write-ahead logging, and last the schema for an empty file. The methods share one connection,
 * db_, and its last error, from which Fail builds its message. Writers bracket their work with
 * Begin and Commit, or Rollback on failure.
 */
#include "platform/registry/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/registry/RegistryError.h"

namespace registry {

namespace {

// The key tree: every key has one parent, the root (id 0) has none. Names compare
// case-insensitively for ASCII (NOCASE), as in the system registry, and keep their
// spelling. A value holds text or an integer that fits 32 unsigned bits.
constexpr const char* kSchema = R"sql(
CREATE TABLE keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER REFERENCES keys(id),
    name TEXT NOT NULL COLLATE NOCASE,
    UNIQUE(parent, name));
INSERT INTO keys(id, parent, name) VALUES(0, NULL, '');
CREATE TABLE key_values(
    key INTEGER NOT NULL REFERENCES keys(id),
    name TEXT NOT NULL COLLATE NOCASE,
    data NOT NULL CHECK(typeof(data) = 'text' OR
                        (typeof(data) = 'integer' AND data BETWEEN 0 AND 4294967295)),
    PRIMARY KEY(key, name)) WITHOUT ROWID;
PRAGMA application_id = 1128677970;
PRAGMA user_version = 1;
)sql";
// A raw string cannot take the constants, so the numbers stand in both places. Change the schema
// text and the header together.
static_assert(Database::kApplicationId == 1128677970 && Database::kSchemaVersion == 1,
              "the schema text sets both");

std::string SystemMessage(int error) {
    return std::generic_category().message(error);
}

}  // namespace

// The destructor does not run when a constructor throws, so each failure after the open closes db_
// here before the exception leaves.
Database::Database(std::filesystem::path file) : file_(std::move(file)) {
    CheckLocation();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
    if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string problem = "cannot open";
        // A failed open usually still yields a handle, which holds the error message and must be
        // closed. It is null only when SQLite could not allocate one.
        if (db_) {
            problem += std::string(" (") + sqlite3_errmsg(db_) + ")";
            sqlite3_close(db_);
        }
        throw RegistryError(file_, problem);
    }
    try {
        Setup();
    } catch (...) {
        // Closing the last connection would fold a write-ahead log into a file we have
        // just refused; leave every byte as it is.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db_);
        throw;
    }
}

// Statements prepared on db_ must be finalized by now, or sqlite3_close refuses and leaves the
// connection open.
Database::~Database() {
    sqlite3_close(db_);
}

// Creates missing parent folders but not the file: a missing file passes, and SQLITE_OPEN_CREATE
// makes it later.
void Database::CheckLocation() {
    // An absolute path can never be taken for an SQLite URI.
    std::error_code ec;
    file_ = std::filesystem::absolute(file_, ec);
    if (ec) {
        throw RegistryError(file_, "cannot resolve the path (" + ec.message() + ")");
    }
    const std::filesystem::path folder = file_.parent_path();
    const auto folderStatus = std::filesystem::status(folder, ec);
    // A missing path can set ec as well, so not_found is tested before ec. The other way round, a
    // new folder would count as an error.
    if (folderStatus.type() == std::filesystem::file_type::not_found) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            throw RegistryError(
                file_, "cannot create folder " + folder.string() + " (" + ec.message() + ")");
        }
    } else if (ec) {
        throw RegistryError(file_,
                            "cannot reach folder " + folder.string() + " (" + ec.message() + ")");
    } else if (folderStatus.type() != std::filesystem::file_type::directory) {
        throw RegistryError(file_, folder.string() + " is not a folder");
    }

    const auto fileStatus = std::filesystem::status(file_, ec);
    if (fileStatus.type() == std::filesystem::file_type::not_found) {
        return;
    }
    if (ec) {
        throw RegistryError(file_, "cannot read (" + ec.message() + ")");
    }
    if (fileStatus.type() == std::filesystem::file_type::directory) {
        throw RegistryError(file_, "is a folder, not a registry file");
    }
    // A pipe or device would block or mislead SQLite.
    if (fileStatus.type() != std::filesystem::file_type::regular) {
        throw RegistryError(file_, "is not a regular file");
    }
    // Opening the file once for reading yields the system's own reason, such as a denied
    // permission.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw RegistryError(file_, "cannot read (" + SystemMessage(errno) + ")");
    }
    ::close(fd);
}

void Database::Setup() {
    // Set first, so that the probe too waits for another process's lock instead of failing at
    // once.
    sqlite3_busy_timeout(db_, static_cast<int>(kBusyTimeout.count()));
    // Only reads until the file is known to be ours and sound.
    Probe();
    UseWriteAheadLog();
    Exec("PRAGMA synchronous = FULL");
    // SQLite keeps this setting per connection and ignores a change inside a transaction, so it is
    // made at each open, before Begin. The REFERENCES clauses of the schema depend on it.
    Exec("PRAGMA foreign_keys = ON");
    CreateSchemaIfEmpty();
}

void Database::Probe() {
    std::vector<std::string> problems;
    sqlite3_stmt* stmt = nullptr;
    // Reports at most five problems, one per row, or the single row "ok" for a sound file.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(5)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            problems.emplace_back(text ? text : "");
        }
    }
    sqlite3_finalize(stmt);
    // The loop ends with SQLITE_DONE only when all rows were read. A failed prepare or step
    // arrives here with its own code, and finalizing keeps that error readable on the connection.
    if (rc != SQLITE_DONE) {
        switch (sqlite3_extended_errcode(db_) & 0xFF) {
            case SQLITE_NOTADB:
                throw RegistryError(
                    file_, "is not a registry database (" + std::string(sqlite3_errmsg(db_)) + ")");
            case SQLITE_CORRUPT:
                throw RegistryError(file_, "is damaged (" + std::string(sqlite3_errmsg(db_)) + ")");
            default:
                Fail("cannot read");
        }
    }
    if (problems != std::vector<std::string>{"ok"}) {
        std::string list;
        for (const auto& p : problems) {
            list += (list.empty() ? "" : "; ") + p;
        }
        throw RegistryError(file_, "is damaged (" + list + ")");
    }

    const auto [application, version, objects] = ReadIdentity();
    // Both must be zero: a file without an application id that already has tables belongs to
    // someone else and is refused below.
    if (application == 0 && objects == 0) {
        return;  // new and empty
    }
    if (application != kApplicationId) {
        throw RegistryError(file_, "is a database of another program, not a registry");
    }
    if (version > kSchemaVersion) {
        throw RegistryError(file_, "was written by a newer version (schema " +
                                       std::to_string(version) + ", this one reads up to " +
                                       std::to_string(kSchemaVersion) + ")");
    }
    // The schema and both numbers are committed in one transaction, so an interrupted creation
    // cannot leave our application id with version 0.
    if (version < kSchemaVersion) {
        throw RegistryError(file_,
                            "is damaged (unknown schema version " + std::to_string(version) + ")");
    }
}

void Database::UseWriteAheadLog() {
    // Readers never wait for a writer in WAL mode, and a writer killed mid-transaction
    // leaves only uncommitted frames that the next reader ignores. Switching a new file
    // over needs a moment when no other connection reads it; retry within the timeout.
    const auto deadline = std::chrono::steady_clock::now() + kBusyTimeout;
    while (true) {
        sqlite3_stmt* stmt = nullptr;
        std::string mode;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            mode = text ? text : "";
        }
        sqlite3_finalize(stmt);
        // The mode is stored in the file, so one switched earlier returns on the first pass.
        if (mode == "wal") {
            return;
        }
        const bool busy = rc == SQLITE_ROW || (sqlite3_extended_errcode(db_) & 0xFF) == SQLITE_BUSY;
        if (!busy) {
            Fail("cannot switch to write-ahead logging");
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw RegistryError(file_,
                                "cannot switch to write-ahead logging: locked by another "
                                "process for too long");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Database::CreateSchemaIfEmpty() {
    // The usual open ends here without taking the write lock.
    if (ReadIdentity().application == kApplicationId) {
        return;
    }
    Begin();
    try {
        // Another process may have created it since the probe.
        const Identity now = ReadIdentity();
        // If another process has created the schema meanwhile, neither branch applies and an empty
        // transaction is committed.
        if (now.application == 0 && now.objects == 0) {
            Exec(kSchema);
        } else if (now.application != kApplicationId) {
            throw RegistryError(file_, "is a database of another program, not a registry");
        }
        Commit();
    } catch (...) {
        // Harmless after a failed Commit, which has already rolled back: Rollback acts only on an
        // open transaction.
        Rollback();
        throw;
    }
}

Database::Identity Database::ReadIdentity() {
    // One statement, so one snapshot: another process may create the schema meanwhile.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT (SELECT application_id FROM pragma_application_id), "
                           "(SELECT user_version FROM pragma_user_version), "
                           "(SELECT count(*) FROM sqlite_schema)",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Fail("cannot prepare a query");
    }
    const int rc = sqlite3_step(stmt);
    const Identity identity{sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1),
                            sqlite3_column_int64(stmt, 2)};
    sqlite3_finalize(stmt);
    // Ending without a row is no SQLite error, so Fail would have nothing useful to report.
    if (rc == SQLITE_DONE) {
        throw RegistryError(file_, "cannot read the file header");
    }
    if (rc != SQLITE_ROW) {
        Fail("query failed");
    }
    return identity;
}

// Runs each statement in the text and stops at the first failure. Outside a transaction the
// earlier ones stay in effect.
void Database::Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("cannot update");
    }
}

// IMMEDIATE takes the write lock at the start, so what is read after it cannot be changed by
// another process before Commit. Transactions do not nest: a second Begin fails.
void Database::Begin() {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("cannot start writing");
    }
}

void Database::Commit() {
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Copied before Rollback, whose own statement would replace the connection's message.
        const std::string problem = sqlite3_errmsg(db_);
        Rollback();
        throw RegistryError(file_, "cannot save the changes (" + problem + ")");
    }
}

// Ignores its result and throws nothing, so a catch block can call it and still rethrow the
// original error.
void Database::Rollback() noexcept {
    // A failed statement may already have ended the transaction.
    if (InTransaction()) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool Database::InTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

// Always throws. Call it before any other use of db_, which could overwrite the error it reads.
void Database::Fail(std::string_view doing) const {
    const int code = sqlite3_extended_errcode(db_);
    std::string detail = sqlite3_errmsg(db_);
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5, which is SQLITE_BUSY.
    switch (code & 0xFF) {
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
            if (const int error = sqlite3_system_errno(db_); error != 0) {
                detail += ": " + SystemMessage(error);
            }
            break;
        case SQLITE_BUSY:
            detail = "locked by another process: " + detail;
            break;
        default:
            break;
    }
    throw RegistryError(file_, std::string(doing) + " (" + detail + ")");
}

}  // namespace registry
