/*
 * Checks configuration lookup from the inside out: picking a name's values from text, reading a
 * word as on or off, and finding the file and applying fallbacks. The last test works on a real
 * file and changes the XDG variables of the process.
 */
#include "platform/settings/UserSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

TEST(UserSettings, ValuesOfANameInOrder) {
    // Lines split at the first "=", so "a = b" survives as a value, and blanks and the carriage
    // return around it are trimmed. A name without "=" gives nothing, but "logs =" gives one empty
    // value. The whole name has to match, which excludes logsfolder and log.
    const struct {
        const char* text;
        std::vector<std::string> logs;
    } cases[] = {
        {"", {}},
        {"logs = off\n", {"off"}},
        {"# logs = off\nlogs=on\r\n", {"on"}},
        {"  logs\t=  off  \nlogs = on", {"off", "on"}},
        {"logsfolder = x\nlog = y\nlogs\n", {}},
        {"logs =\n", {""}},
        {"logs = a = b\n", {"a = b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settings::ValuesIn(c.text, "logs"), c.logs);
    }
}

TEST(UserSettings, SwitchWords) {
    // nullopt means the word is not understood, which lets Switch use its fallback instead of
    // taking it for off.
    const struct {
        const char* word;
        std::optional<bool> value;
    } cases[] = {
        {"on", true},   {"Yes", true}, {"TRUE", true},    {"1", true},
        {"off", false}, {"no", false}, {"False", false},  {"0", false},
        {"", {}},       {"maybe", {}}, {"on please", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(settings::SwitchValue(c.word), c.value);
    }
}

TEST(UserSettings, FoldersFollowTheXdgVariablesAndTheFileIsReadEachTime) {
    // The process id keeps test runs at the same time out of each other's folder.
    auto dir =
        std::filesystem::temp_directory_path() / ("confab-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "confab");
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    EXPECT_EQ(settings::ConfigFile(), dir / "confab" / "confab.conf");
    EXPECT_EQ(settings::DataFolder(), dir / "data" / "confab");
    EXPECT_TRUE(settings::Switch("logs", true)) << "no file: the fallback";

    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the next lookup.
    std::ofstream(dir / "confab" / "confab.conf") << "logs = off\nnotifications = sometimes\n";
    EXPECT_FALSE(settings::Switch("logs", true));
    EXPECT_TRUE(settings::Switch("notifications", true)) << "an unknown word: the fallback";
    EXPECT_EQ(settings::Value("notifications"), "sometimes");
    EXPECT_EQ(settings::Value("completion"), std::nullopt);

    // Relative values do not count.
    const char* home = std::getenv("HOME");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(settings::ConfigFile(), std::filesystem::path(home) / ".config/confab/confab.conf");
    EXPECT_EQ(settings::DataFolder(), std::filesystem::path(home) / ".local/share/confab");

    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(dir);
}

}  // namespace
