/*
 * Exercises a file-backed tree of keys, with paths joined by backslashes, by writing through its
 * public calls and checking what reads back. Tests that care about persistence or isolation open a
 * second Registry on the same path. Changes go in as single calls or through Write, whose callback
 * gets a RegistryWriter and either commits as a unit or leaves nothing. The second fixture saves
 * and restores environment variables, because the default path and the shared instance are worked
 * out from them.
 */
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace {

using registry::Registry;
using registry::RegistryError;
using registry::RegistryValue;
using registry::RegistryWriter;

constexpr const char* kChatClass = "CLSID\\{039397C0-46DF-11D0-99CB-00C04FD64497}";

class RegistryTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        registry_.emplace(Path("registry.db"));
    }
    void TearDown() override {
        // Closes the file before the base class takes the folder down. A test may already have
        // reset the registry to reopen the file itself; resetting an empty optional does nothing.
        registry_.reset();
        TempFolder::TearDown();
    }
    Registry& reg() { return *registry_; }

    std::optional<Registry> registry_;
};

TEST_F(RegistryTest, ValuesRoundTripWithTheirKind) {
    // No two rows share both key and value name, so the same table can be read again after
    // reopening. 0xFFFFFFFF, or 4294967295, needs the full unsigned range, and the rows with
    // quotes and semicolons show that names and values are stored as data and not run as part of a
    // statement.
    const struct {
        const char* name;
        std::string key;
        std::string valueName;
        RegistryValue value;
    } cases[] = {
        {"default value", "CONFAB.ConfabCtrl.1", "", std::string("Confab Control")},
        {"nested key", "CONFAB.ConfabCtrl.1\\CLSID", "",
         std::string("{1C1D2F03-0000-0000-0000-000000000000}")},
        {"named integer", std::string(kChatClass) + "\\MiscStatus\\1", "", std::uint32_t{0x20191}},
        {"zero", "Numbers", "Zero", std::uint32_t{0}},
        {"largest integer", "Numbers", "Max", std::uint32_t{0xFFFFFFFF}},
        {"empty text", "Texts", "Empty", std::string()},
        {"korean text", "Texts", "Korean", std::string("대화방 목록")},
        {"backslash in value name", "Texts", "a\\b", std::string("c:\\path")},
        {"text with quote and semicolon", "Texts", "x'); DROP TABLE keys; --",
         std::string("'; DELETE FROM key_values; --")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reg().SetValue(c.key, c.valueName, c.value);
        EXPECT_EQ(reg().GetValue(c.key, c.valueName), c.value);
        if (std::holds_alternative<std::string>(c.value)) {
            EXPECT_EQ(reg().GetString(c.key, c.valueName), std::get<std::string>(c.value));
            // Asking for the other kind throws instead of converting or returning nullopt, so
            // callers can tell a wrong kind from an absent value.
            EXPECT_THROW(reg().GetInteger(c.key, c.valueName), RegistryError);
        } else {
            EXPECT_EQ(reg().GetInteger(c.key, c.valueName), std::get<std::uint32_t>(c.value));
            EXPECT_THROW(reg().GetString(c.key, c.valueName), RegistryError);
        }
    }

    // Everything is in the file, not only in this connection.
    registry_.reset();
    Registry reopened(Path("registry.db"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reopened.GetValue(c.key, c.valueName), c.value);
    }
    EXPECT_EQ(reopened.IntegrityCheck(), std::vector<std::string>{"ok"});
}

// A value is identified by key and name, not by its kind. Text, then 7, then text again ends as
// one value, so ValueNames lists the name once.
TEST_F(RegistryTest, SettingAgainReplacesValueAndKind) {
    reg().SetString("Key", "Value", "text");
    reg().SetInteger("Key", "Value", 7);
    EXPECT_EQ(reg().GetInteger("Key", "Value"), 7u);
    reg().SetString("Key", "Value", "again");
    EXPECT_EQ(reg().GetString("Key", "Value"), "again");
    EXPECT_EQ(reg().ValueNames("Key"), std::vector<std::string>{"Value"});
}

// Absence is an answer and not an error: a missing key, a missing name and an unset default value
// (the empty name) read as nullopt, and listing a missing key gives an empty list.
TEST_F(RegistryTest, AbsentKeysAndValuesReadAsEmpty) {
    reg().SetString("Present", "Name", "x");
    EXPECT_EQ(reg().GetValue("Missing", ""), std::nullopt);
    EXPECT_EQ(reg().GetString("Missing\\Deeper", "Name"), std::nullopt);
    EXPECT_EQ(reg().GetInteger("Present", "Other"), std::nullopt);
    EXPECT_EQ(reg().GetString("Present", ""), std::nullopt);
    EXPECT_FALSE(reg().KeyExists("Missing"));
    EXPECT_TRUE(reg().Subkeys("Missing").empty());
    EXPECT_TRUE(reg().ValueNames("Missing").empty());
}

TEST_F(RegistryTest, DeletingAValueKeepsTheKeyAndOtherValues) {
    reg().SetString("Key", "", "default");
    reg().SetInteger("Key", "Other", 1);
    // DeleteValue reports whether it removed something: true the first time, then false for the
    // value already gone and for a key that does not exist.
    EXPECT_TRUE(reg().DeleteValue("Key", ""));
    EXPECT_FALSE(reg().DeleteValue("Key", ""));
    EXPECT_FALSE(reg().DeleteValue("Missing", ""));
    EXPECT_EQ(reg().GetValue("Key", ""), std::nullopt);
    EXPECT_EQ(reg().GetInteger("Key", "Other"), 1u);
    EXPECT_TRUE(reg().KeyExists("Key"));
}

TEST_F(RegistryTest, KeysAndValueNamesIgnoreAsciiCase) {
    const std::string key = std::string(kChatClass) + "\\InprocServer32";
    reg().SetString(key, "", "/usr/lib/confab/chatpr.so");
    reg().SetString(key, "ThreadingModel", "Apartment");

    // The three path parts differ in case from the stored ones, so matching has to ignore case at
    // each level and not just in the last part.
    EXPECT_EQ(reg().GetString("clsid\\{039397c0-46df-11d0-99cb-00c04fd64497}\\INPROCSERVER32", ""),
              "/usr/lib/confab/chatpr.so");
    EXPECT_EQ(reg().GetString(key, "threadingmodel"), "Apartment");
    EXPECT_TRUE(reg().KeyExists("Clsid"));

    // A write in another spelling finds the same key and value, and keeps the first spelling.
    reg().SetString("CLSID\\{039397c0-46df-11d0-99cb-00c04fd64497}\\inprocserver32",
                    "THREADINGMODEL", "Both");
    // One child, in the spelling of the first write. A second entry would mean the lower-case path
    // had made a key of its own.
    EXPECT_EQ(reg().Subkeys("CLSID"),
              std::vector<std::string>{"{039397C0-46DF-11D0-99CB-00C04FD64497}"});
    EXPECT_EQ(reg().Subkeys(kChatClass), std::vector<std::string>{"InprocServer32"});
    // The default value is listed under its empty name, ahead of the named one. THREADINGMODEL
    // updated ThreadingModel, so there is no third name.
    EXPECT_EQ(reg().ValueNames(key), (std::vector<std::string>{"", "ThreadingModel"}));
    EXPECT_EQ(reg().GetString(key, "ThreadingModel"), "Both");
}

TEST_F(RegistryTest, SubkeysListsDirectChildrenInCaseInsensitiveOrder) {
    // beta is made before Alpha, so the expected list shows sorting and not the order of creation.
    reg().CreateKey("Root\\beta");
    reg().SetString("Root\\Alpha", "", "a");
    // A single write makes the missing parents too: Root\gamma and Root\gamma\deep come into being
    // with the deepest key.
    reg().SetInteger("Root\\gamma\\deep\\deeper", "", 1);
    reg().CreateKey("Other");

    // gamma is listed but neither deep nor deeper, because Subkeys goes down one level and returns
    // bare names, not paths.
    EXPECT_EQ(reg().Subkeys("Root"), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(reg().Subkeys("Root\\gamma"), std::vector<std::string>{"deep"});
    EXPECT_TRUE(reg().Subkeys("Root\\beta").empty());
    EXPECT_EQ(reg().Subkeys(""), (std::vector<std::string>{"Other", "Root"}));
    // A key made only as a parent exists without values.
    EXPECT_TRUE(reg().KeyExists("Root\\gamma\\deep"));
    EXPECT_TRUE(reg().ValueNames("Root\\gamma\\deep").empty());
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeSubtreeOnly) {
    reg().SetString("TypeLib\\{A}\\1.0", "", "CONFABLib");
    reg().SetString("TypeLib\\{A}\\1.0\\0\\linux", "", "/lib/confab.ocx");
    reg().SetString("TypeLib\\{A}\\1.0\\FLAGS", "", "0");
    reg().SetString("TypeLib\\{A}\\1.0\\HELPDIR", "", "/lib");
    // This sibling starts with the text {A} but does not lie below it. A deletion that matched the
    // bare prefix, without the separator, would take it along.
    reg().SetString("TypeLib\\{A}B", "", "sibling with the same prefix");
    reg().SetString("TypeLib\\{C}", "", "other library");

    EXPECT_TRUE(reg().DeleteKey("typelib\\{a}"));
    EXPECT_FALSE(reg().KeyExists("TypeLib\\{A}"));
    EXPECT_FALSE(reg().KeyExists("TypeLib\\{A}\\1.0\\0\\linux"));
    EXPECT_EQ(reg().Subkeys("TypeLib"), (std::vector<std::string>{"{A}B", "{C}"}));
    EXPECT_EQ(reg().GetString("TypeLib\\{A}B", ""), "sibling with the same prefix");

    // Made again, the key starts empty: no value of the old subtree survived.
    reg().CreateKey("TypeLib\\{A}\\1.0");
    EXPECT_TRUE(reg().ValueNames("TypeLib\\{A}\\1.0").empty());
    EXPECT_TRUE(reg().Subkeys("TypeLib\\{A}\\1.0").empty());

    // A missing key gives false, while the root is refused with an exception, so this call cannot
    // empty the whole registry.
    EXPECT_FALSE(reg().DeleteKey("TypeLib\\{A}\\Missing"));
    EXPECT_THROW(reg().DeleteKey(""), std::invalid_argument);
    EXPECT_EQ(reg().IntegrityCheck(), std::vector<std::string>{"ok"});
}

TEST_F(RegistryTest, MalformedKeyPathsAreRejected) {
    // An empty part is not a key name, which rules out a leading, trailing, doubled or lone
    // backslash. The NUL row passes its length, 3 + 1 + 6 = 10, because a string built from the
    // bare literal would end at "Nul".
    const std::string paths[] = {"\\Leading", "Trailing\\", "Double\\\\Backslash", "\\",
                                 std::string("Nul\0Inside", 10)};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_THROW(reg().SetString(path, "", "x"), std::invalid_argument);
        EXPECT_THROW(reg().GetValue(path, ""), std::invalid_argument);
        EXPECT_THROW(reg().KeyExists(path), std::invalid_argument);
    }
    EXPECT_THROW(reg().SetString("", "", "the root holds no values"), std::invalid_argument);
    EXPECT_THROW(reg().SetString("Key", std::string("a\0b", 3), "x"), std::invalid_argument);
    // The root is still empty, so the refused writes left no half-made parent such as Double or
    // Trailing behind.
    EXPECT_TRUE(reg().Subkeys("").empty());
}

TEST_F(RegistryTest, WriteCommitsAllTogether) {
    const std::string control = "CLSID\\{1C1D2F03-0000-0000-0000-000000000000}";
    reg().Write([&](RegistryWriter& w) {
        w.SetString(control, "", "Confab Control");
        w.SetString(control + "\\ProgID", "", "CONFAB.ConfabCtrl.1");
        w.SetString(control + "\\InprocServer32", "ThreadingModel", "Apartment");
        w.SetString(control + "\\MiscStatus", "", "0");
        // 131473 is 0x20191 in decimal. It is stored as text here, so it has to be read with
        // GetString; GetInteger would throw.
        w.SetString(control + "\\MiscStatus\\1", "", "131473");
        w.CreateKey(control + "\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}");
        // The writer reads its own pending writes.
        EXPECT_EQ(w.GetString(control + "\\ProgID", ""), "CONFAB.ConfabCtrl.1");
    });
    EXPECT_EQ(reg().Subkeys(control),
              (std::vector<std::string>{"Implemented Categories", "InprocServer32", "MiscStatus",
                                        "ProgID"}));
    EXPECT_EQ(reg().GetString(control + "\\MiscStatus\\1", ""), "131473");
}

TEST_F(RegistryTest, WriteThatThrowsLeavesNothingBehind) {
    reg().SetString("Kept", "", "before");
    reg().SetInteger("Kept\\Child", "N", 1);

    // Three ways out of the callback: an exception of the caller's own, a registry error from
    // reading the text in Kept as an integer, and a path with an empty part.
    const struct {
        const char* name;
        std::function<void(RegistryWriter&)> fail;
    } failures[] = {
        {"own exception", [](RegistryWriter&) { throw std::runtime_error("stop"); }},
        {"registry error", [](RegistryWriter& w) { (void)w.GetInteger("Kept", ""); }},
        {"bad key path", [](RegistryWriter& w) { w.SetString("Bad\\\\Path", "", "x"); }},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        EXPECT_ANY_THROW(reg().Write([&](RegistryWriter& w) {
            // An overwrite, a new key and a deletion come before the failure, so the rollback has
            // one change of each sort to undo.
            w.SetString("Kept", "", "changed");
            w.SetString("New\\Key", "", "new");
            w.DeleteKey("Kept\\Child");
            f.fail(w);
        }));
        EXPECT_EQ(reg().GetString("Kept", ""), "before");
        EXPECT_EQ(reg().GetInteger("Kept\\Child", "N"), 1u);
        EXPECT_FALSE(reg().KeyExists("New"));
    }
    // The exception reaches the caller as it was thrown.
    EXPECT_THROW(reg().Write([](RegistryWriter&) { throw std::out_of_range("x"); }),
                 std::out_of_range);
    // And the registry takes the next write.
    reg().SetString("After", "", "ok");
    EXPECT_EQ(reg().GetString("After", ""), "ok");
}

TEST_F(RegistryTest, WriteInsideWriteIsRefusedAndRollsBack) {
    // The inner call goes to the registry itself and not to w, and counts as a write of its own.
    // Its logic_error leaves the callback uncaught, so the outer write is rolled back as well and
    // Outer disappears.
    EXPECT_THROW(reg().Write([&](RegistryWriter& w) {
        w.SetString("Outer", "", "x");
        reg().SetString("Inner", "", "y");
    }),
                 std::logic_error);
    EXPECT_FALSE(reg().KeyExists("Outer"));
    EXPECT_FALSE(reg().KeyExists("Inner"));
}

TEST_F(RegistryTest, OtherConnectionsSeeOnlyCommittedWrites) {
    reg().SetString("Key", "", "committed");
    Registry other(Path("registry.db"));
    reg().Write([&](RegistryWriter& w) {
        w.SetString("Key", "", "pending");
        w.SetString("Pending", "", "x");
        // The reader is neither blocked nor shown pending data: it gets the last committed state
        // while the write is still running.
        EXPECT_EQ(other.GetString("Key", ""), "committed");
        EXPECT_FALSE(other.KeyExists("Pending"));
    });
    EXPECT_EQ(other.GetString("Key", ""), "pending");
    EXPECT_TRUE(other.KeyExists("Pending"));
}

// Sets or clears environment variables for one test and puts them back afterwards.
class RegistryPathTest : public TempFolder {
protected:
    static constexpr const char* kNames[] = {"CONFAB_REGISTRY", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        TempFolder::SetUp();
        for (const char* name : kNames) {
            const char* value = getenv(name);
            // The text is copied, because the pointer from getenv may not survive a later setenv.
            // nullopt records a variable that was unset, which differs from one set to an empty
            // text. Entry i belongs to kNames[i].
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            Put(kNames[i], saved_[i]);
        }
        TempFolder::TearDown();
    }
    // nullopt removes the variable, while an empty string sets it to nothing; the path tests need
    // both states. The final 1 makes setenv overwrite an existing value.
    static void Put(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::vector<std::optional<std::string>> saved_;
};

TEST_F(RegistryPathTest, DefaultPathFollowsTheEnvironment) {
    // Order of choice: a non-empty CONFAB_REGISTRY as it stands, even relative; then an absolute
    // XDG_DATA_HOME; then .local/share under HOME. XDG_DATA_HOME=data is relative, so that row
    // falls through to HOME.
    const struct {
        const char* name;
        std::optional<std::string> confab, xdg, home;
        std::string expected;
    } cases[] = {
        {"setting wins", "/tmp/r/reg.db", "/data", "/home/u", "/tmp/r/reg.db"},
        {"relative setting", "reg.db", std::nullopt, "/home/u", "reg.db"},
        {"xdg data home", std::nullopt, "/data", "/home/u", "/data/confab/registry.db"},
        {"empty setting ignored", "", "/data", "/home/u", "/data/confab/registry.db"},
        {"home", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/confab/registry.db"},
        {"empty xdg", std::nullopt, "", "/home/u", "/home/u/.local/share/confab/registry.db"},
        {"relative xdg ignored", std::nullopt, "data", "/home/u",
         "/home/u/.local/share/confab/registry.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put("CONFAB_REGISTRY", c.confab);
        Put("XDG_DATA_HOME", c.xdg);
        Put("HOME", c.home);
        EXPECT_EQ(Registry::DefaultPath(), std::filesystem::path(c.expected));
    }
}

TEST_F(RegistryPathTest, DefaultRegistryCreatesItsFolder) {
    const struct {
        const char* name;
        std::optional<std::string> confab, xdg;
        std::filesystem::path expected;
    } cases[] = {
        {"setting", (folder_ / "set" / "deep" / "reg.db").string(), std::nullopt,
         folder_ / "set" / "deep" / "reg.db"},
        {"xdg data home", std::nullopt, (folder_ / "xdg").string(),
         folder_ / "xdg" / "confab" / "registry.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put("CONFAB_REGISTRY", c.confab);
        Put("XDG_DATA_HOME", c.xdg);
        {
            Registry reg;
            EXPECT_EQ(reg.file(), c.expected);
            reg.SetString("Key", "", c.name);
        }
        // Stops here if the file is missing, because opening it on the next line could create it
        // and hide the failure.
        ASSERT_TRUE(std::filesystem::is_regular_file(c.expected));
        EXPECT_EQ(Registry(c.expected).GetString("Key", ""), c.name);
    }
}

TEST_F(RegistryPathTest, SharedRegistryIsOpenedOncePerFile) {
    const std::filesystem::path first = folder_ / "first.db";
    const std::filesystem::path second = folder_ / "second.db";
    Registry(first).SetString("Key", "", "first");
    Registry(second).SetString("Key", "", "second");

    Put("CONFAB_REGISTRY", first.string());
    const std::shared_ptr<Registry> shared = Registry::Shared();
    EXPECT_EQ(Registry::Shared(), shared);
    // Another connection's writes are read through the shared one.
    Registry(first).SetString("Key", "", "written since");
    EXPECT_EQ(shared->GetString("Key", ""), "written since");

    Put("CONFAB_REGISTRY", second.string());
    // The variable is consulted again at this call, so a changed setting leads to the other file
    // within the same process.
    EXPECT_EQ(Registry::Shared()->GetString("Key", ""), "second");

    // A file made again under the same name is opened again, not read through the old one.
    Put("CONFAB_REGISTRY", first.string());
    // Holding this pointer keeps the old object alive, so a new one cannot get the same address
    // and the inequality below is a real test.
    const std::shared_ptr<Registry> before = Registry::Shared();
    // SQLite keeps its log and shared memory beside the database as -wal and -shm, and an old log
    // must not meet the new file. remove just returns false for one that is absent.
    for (const char* end : {"", "-wal", "-shm"}) {
        std::filesystem::remove(first.string() + end);
    }
    Registry(first).SetString("Key", "", "made again");
    // The path is unchanged, so the name alone cannot tell the files apart. A connection to the
    // unlinked file could still read "written since".
    EXPECT_NE(Registry::Shared(), before);
    EXPECT_EQ(Registry::Shared()->GetString("Key", ""), "made again");
}

}  // namespace
