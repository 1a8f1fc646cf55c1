// Files that are not a sound registry: refused with an error naming the file, and left
// exactly as they were.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

#include "TempFolder.h"
#include "platform/registry/Registry.h"

namespace {

using registry::Registry;
using registry::RegistryError;
using registry::RegistryWriter;

class RegistryFileTest : public TempFolder {
protected:
    // Runs fixed SQL on a plain SQLite database, to build files the registry did not write.
    static void RunSql(const std::filesystem::path& file, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // Expects rather than asserts, so that a failing statement still reaches the close below.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // A registry large enough to span many pages, closed so that all of it is in the file.
    void MakeRegistry(const std::filesystem::path& file) {
        Registry reg(file);
        // One transaction for all keys, so the file is not committed 2000 times. The values alone
        // come to 2000 times 40, or 80000 bytes, well past the 16384 that the damage case needs.
        reg.Write([](RegistryWriter& w) {
            for (int i = 0; i < 2000; ++i) {
                w.SetString("CLSID\\{" + std::to_string(i) + "}\\InprocServer32", "",
                            std::string(40, 'x'));
            }
        });
    }

    static std::string Garbage(std::size_t size) {
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::mt19937 random(42);
        std::string bytes(size, '\0');
        for (auto& b : bytes) {
            b = static_cast<char>(random());
        }
        return bytes;
    }

    // The constructor itself must throw; a file that opens counts as a failure. The message has to
    // hold both the path and the given words, so the cases also prove that each kind of trouble is
    // told apart.
    void ExpectRefused(const std::filesystem::path& file, const std::string& words) {
        try {
            Registry reg(file);
            ADD_FAILURE() << "opened " << file;
        } catch (const RegistryError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(words), std::string::npos) << message;
            EXPECT_EQ(e.file(), file);
        }
    }
};

TEST_F(RegistryFileTest, DamagedOrForeignFilesAreRefusedAndLeftAsTheyWere) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* words;
    } cases[] = {
        {"garbage bytes", [&](const auto& f) { WriteBytes(f, Garbage(16384)); },
         "not a registry database"},
        {"text file", [&](const auto& f) { WriteBytes(f, "[Registry]\nnot a database\n"); },
         "not a registry database"},
        {"damaged pages",
         [&](const auto& f) {
             MakeRegistry(f);
             std::string bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 16384u);
             // Overwrites bytes 8192 to 16383 and keeps the size. The start of the file with the
             // SQLite header stays intact, so it still looks like a database, and the damage has
             // to be found further in.
             bytes.replace(8192, 8192, Garbage(8192));
             WriteBytes(f, bytes);
         },
         "is damaged"},
        {"truncated",
         [&](const auto& f) {
             MakeRegistry(f);
             std::string bytes = ReadBytes(f);
             // Cuts the file in half. The header survives and still describes the full size, so
             // this must be reported as damage, not as a foreign file.
             WriteBytes(f, bytes.substr(0, bytes.size() / 2));
         },
         "is damaged"},
        {"database of another program",
         [&](const auto& f) {
             RunSql(f, "CREATE TABLE notes(text); INSERT INTO notes VALUES('x');");
         },
         "another program"},
        {"newer schema",
         [&](const auto& f) {
             MakeRegistry(f);
             // Raises the schema number of an otherwise sound registry, so the version is the only
             // reason to refuse it.
             RunSql(f, "PRAGMA user_version = 2;");
         },
         "newer version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = Path(std::string(c.name) + ".db");
        c.make(file);
        // Taken before the first attempt to open, so that any write by either attempt shows in the
        // comparison.
        const std::string before = ReadBytes(file);
        ExpectRefused(file, c.words);
        // A second attempt finds the same file, not a "repaired" one.
        ExpectRefused(file, c.words);
        EXPECT_EQ(ReadBytes(file), before);
    }
}

// A file of zero bytes is a valid empty database to SQLite, so it is filled in as a new registry
// and not refused like the files above.
TEST_F(RegistryFileTest, EmptyFileBecomesANewRegistry) {
    const auto file = Path("empty.db");
    WriteBytes(file, "");
    Registry reg(file);
    reg.SetString("Key", "", "x");
    EXPECT_EQ(reg.GetString("Key", ""), "x");
}

TEST_F(RegistryFileTest, UnreachablePathsGiveAClearError) {
    WriteBytes(Path("plain"), "a file, not a folder");
    std::filesystem::create_directory(Path("folder.db"));
    // The last two cases differ in depth. With the file as direct parent there is no folder to
    // create; one level further down, sub would have to be created inside a file, which fails
    // earlier.
    const struct {
        const char* name;
        std::filesystem::path file;
        const char* words;
    } cases[] = {
        {"path is a folder", Path("folder.db"), "is a folder"},
        {"parent is a file", Path("plain") / "registry.db", "is not a folder"},
        {"parent below a file", Path("plain") / "sub" / "registry.db", "cannot create folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(c.file, c.words);
    }
    EXPECT_EQ(ReadBytes(Path("plain")), "a file, not a folder");
}

TEST_F(RegistryFileTest, UnreadableFileOrFolderGivesAClearError) {
    // Root passes over permission bits, so the chmod calls below would not stop the registry from
    // opening the files.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    const auto file = Path("locked.db");
    MakeRegistry(file);
    // Has to be read before the permissions go, and they must come back before the second read,
    // since the test itself could not open the file either.
    const std::string before = ReadBytes(file);
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    ExpectRefused(file, "cannot read");
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(ReadBytes(file), before);

    const auto closed = Path("closed");
    std::filesystem::create_directory(closed);
    // Without search permission on the folder, not even the existence of registry.db can be
    // determined. The error must say so rather than treat the file as missing.
    ASSERT_EQ(chmod(closed.c_str(), 0), 0);
    ExpectRefused(closed / "registry.db", "cannot read");
    // Gives the rights back so that the folder can be listed and removed again.
    ASSERT_EQ(chmod(closed.c_str(), 0700), 0);
}

}  // namespace
