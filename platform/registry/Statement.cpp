/*
 * Runs one SQL statement through SQLite: the constructor compiles it, the Bind calls fill its
 * parameters, Step moves from row to row, and the column readers look at the row Step last stopped
 * on. SQLite errors from preparing, binding and stepping go to Database::Fail. A column may be
 * read only after Step has returned true.
 */
#include "platform/registry/Statement.h"

#include <sqlite3.h>

#include "platform/registry/Database.h"

namespace registry {

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
    // The length is passed along, so sql needs no terminating zero.
    if (sqlite3_prepare_v2(db_.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_,
                           nullptr) != SQLITE_OK) {
        db_.Fail("cannot prepare a query");
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) {
        db_.Fail("cannot bind a parameter");
    }
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: the caller's buffer may go away before the statement runs.
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK) {
        db_.Fail("cannot bind a parameter");
    }
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) {
        db_.Fail("cannot bind a parameter");
    }
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // No return follows, so Fail must not come back here.
    db_.Fail("query failed");
}

void Statement::Run() {
    while (Step()) {
    }
}

bool Statement::IsInteger(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER;
}

bool Statement::IsText(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_TEXT;
}

std::int64_t Statement::Integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const {
    // The text call comes first because it may convert the value, and the byte count must be that
    // of the converted text. A NULL column gives a null pointer and so an empty string.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace registry
