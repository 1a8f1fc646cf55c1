// A prepared SQLite statement of a registry database. Values only ever reach SQL as
// bound parameters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace registry {

class Database;

class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindNull(int index);

    // Runs to the next row; false when done.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    bool IsInteger(int column) const;
    bool IsText(int column) const;
    std::int64_t Integer(int column) const;
    std::string Text(int column) const;

private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace registry
