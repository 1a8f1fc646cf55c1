// A registry of its own for one test: a fresh file in a temporary folder, made the
// default registry through CONFAB_REGISTRY while the test runs, and removed afterwards.
//
//   class MyTest : public confab::test::TempRegistryTest {};
//   TEST_F(MyTest, ...) {
//       Refuse("CONFAB.ConfabCtrl.1");      // creating a key of that name now fails
//       RefuseRemoval("TypeLib");           // and deleting one of that name
//       ... register ...
//       EXPECT_EQ(Dump("CLSID"), (Entries{{"CLSID\\{...}|", "Confab Control"}, ...}));
//   }
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "platform/registry/Registry.h"

namespace confab::test {

// "key|value name" -> value, integers in decimal; a key with neither values nor subkeys
// appears as "key" -> "".
using Entries = std::map<std::string, std::string>;

class TempRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "confab-reg-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        file_ = folder_ / "registry.db";
        ::setenv("CONFAB_REGISTRY", file_.c_str(), 1);
        registry::Registry{file_};  // the file with its tables, for Refuse
    }
    void TearDown() override {
        ::unsetenv("CONFAB_REGISTRY");
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // Back to an empty registry, without refused keys.
    void ResetRegistry() {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file_.string() + suffix);
        }
        registry::Registry{file_};
    }

    // Every value at and below key.
    Entries Dump(const std::string& key = "") const {
        registry::Registry reg(file_);
        Entries out;
        DumpInto(reg, key, out);
        return out;
    }
    bool KeyExists(const std::string& key) const {
        return registry::Registry(file_).KeyExists(key);
    }

    // From now on, making a key with this name (any parent, any case) fails, and with it
    // the transaction that tried.
    void Refuse(const std::string& keyName) const { AddTrigger("INSERT", "NEW", keyName); }
    // The same for deleting a key with this name.
    void RefuseRemoval(const std::string& keyName) const { AddTrigger("DELETE", "OLD", keyName); }

    std::filesystem::path folder_;
    std::filesystem::path file_;

private:
    void AddTrigger(const std::string& change, const std::string& row,
                    const std::string& keyName) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        // A trigger cannot take a bound parameter; the name is a test's literal.
        const std::string sql = "CREATE TRIGGER refuse_" + std::to_string(triggers_++) +
                                " BEFORE " + change + " ON keys WHEN " + row + ".name = '" +
                                keyName +
                                "' COLLATE NOCASE"
                                " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;";
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    static void DumpInto(const registry::Registry& reg, const std::string& key, Entries& out) {
        for (const std::string& name : reg.ValueNames(key)) {
            auto v = reg.GetValue(key, name);
            out[key + "|" + name] = std::holds_alternative<std::string>(*v)
                                        ? std::get<std::string>(*v)
                                        : std::to_string(std::get<std::uint32_t>(*v));
        }
        const auto subkeys = reg.Subkeys(key);
        if (subkeys.empty() && reg.ValueNames(key).empty() && !key.empty()) {
            out[key] = "";
        }
        for (const std::string& sub : subkeys) {
            DumpInto(reg, key.empty() ? sub : key + "\\" + sub, out);
        }
    }
    mutable int triggers_ = 0;
};

}  // namespace confab::test
