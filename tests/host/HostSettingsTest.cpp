/*
 * Checks how the host's settings survive a save and load, which stored values are refused, and how
 * a server and the countdown's second are chosen. Files live in a temporary folder per test.
 * Several tests change environment variables of the whole test process, so they unset them at the
 * end and must not run in parallel threads.
 */
#include "host/HostSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "tests/host/HostProcess.h"

namespace {

using host::HostSettings;

TEST(HostSettingsTest, SizeAndServerComeBack) {
    hosttest::TempFolder folder;
    // The "new" folder does not exist yet: Load has to cope with a missing file, and Save has to
    // create the folder.
    const auto file = folder.path() / "new" / "confab-host.conf";
    EXPECT_EQ(HostSettings::Load(file).width, 0);
    HostSettings s;
    s.width = 1024;
    s.height = 700;
    s.lastServer = "ircs://irc.example.org:6697";
    // Stops the test here on failure, since reading back an unsaved file would only add misleading
    // errors.
    ASSERT_TRUE(s.Save(file));
    HostSettings back = HostSettings::Load(file);
    EXPECT_EQ(back.width, 1024);
    EXPECT_EQ(back.height, 700);
    EXPECT_EQ(back.lastServer, "ircs://irc.example.org:6697");
}

TEST(HostSettingsTest, ValuesThatCannotBeRightAreLeftOut) {
    hosttest::TempFolder folder;
    struct Case {
        const char* text;
        int width;
        std::string server;
    };
    // A refused width reads as 0, the same as no width. Values are judged separately: in the
    // fourth case the server with a space is dropped while the width of 800 stays.
    const std::vector<Case> cases = {
        {"[window]\nwidth=100\nheight=700\n", 0, ""},  // too narrow
        {"[window]\nwidth=99999\nheight=700\n", 0, ""},
        {"[window]\nwidth=wide\nheight=700\n", 0, ""},
        {"[window]\nwidth=800\nheight=600\n[server]\nlast=\"a b\"\n", 800, ""},
        {"[server]\nlast=127.0.0.1:6667\n", 0, "127.0.0.1:6667"},
    };
    for (const Case& c : cases) {
        const auto file = folder.path() / "confab-host.conf";
        // Opening the stream truncates the previous case's file, and the temporary closes before
        // Load reads it.
        std::ofstream(file) << c.text;
        HostSettings s = HostSettings::Load(file);
        EXPECT_EQ(s.width, c.width) << c.text;
        EXPECT_EQ(s.lastServer, c.server) << c.text;
    }
}

TEST(HostSettingsTest, TheFileSitsBesideTheControlsOwn) {
    hosttest::TempFolder folder;
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    // EXPECT rather than ASSERT lets the test go on to unset the variable after a mismatch.
    EXPECT_EQ(HostSettings::DefaultFile(), folder.path() / "confab" / "confab-host.conf");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

namespace {

TEST(HostSettingsTest, TheServerGivenThenTheControlsOwnThenTheLastOne) {
    HostSettings remembered;
    remembered.lastServer = "irc.last.example";
    HostSettings none;
    struct Case {
        std::optional<std::string> given;
        bool controlHasServer;
        const HostSettings* settings;
        std::optional<std::string> chosen;
    };
    // An empty result means the control is told nothing. The third case shows that a server of the
    // control's own outranks the remembered one, and the first that a given server outranks both.
    const std::vector<Case> cases = {
        {"irc.given.example", true, &remembered, "irc.given.example"},
        {"irc.given.example", false, &none, "irc.given.example"},
        {std::nullopt, true, &remembered, std::nullopt},  // the control's own holds
        {std::nullopt, false, &remembered, "irc.last.example"},
        {std::nullopt, false, &none, std::nullopt},  // the control's default holds
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.settings->ServerForControl(c.given, c.controlHasServer), c.chosen);
    }
}

TEST(HostSettingsTest, TheControlHasAServerFromItsVariableOrItsFile) {
    hosttest::TempFolder folder;
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    ::unsetenv("CONFAB_SERVER");
    // The variable is cleared beforehand because it would be enough on its own to make this true.
    EXPECT_FALSE(HostSettings::ControlHasServer());
    std::filesystem::create_directories(folder.path() / "confab");
    std::ofstream(folder.path() / "confab" / "confab.conf") << "# mine\nserver = irc.example.org\n";
    EXPECT_TRUE(HostSettings::ControlHasServer());
    // Replaces the file with one that has no server line, so its mere existence does not count. It
    // also leaves the variable as the sole source for the last check.
    std::ofstream(folder.path() / "confab" / "confab.conf") << "nick = kim\n";
    EXPECT_FALSE(HostSettings::ControlHasServer());
    ::setenv("CONFAB_SERVER", "127.0.0.1:6667", 1);
    EXPECT_TRUE(HostSettings::ControlHasServer());
    ::unsetenv("CONFAB_SERVER");
    ::unsetenv("XDG_CONFIG_HOME");
}

// The countdown's second is shortened only by a number of milliseconds up to a second.
TEST(HostSettingsTest, TheCountdownSecondComesFromItsVariableWithinASecond) {
    struct Case {
        const char* value;  // nullptr: not set
        std::chrono::milliseconds second;
    };
    using std::chrono::milliseconds;
    // Both ends of the range, 1 and 1000, are accepted. 0, -5 and 1001 fall back to a full second,
    // and "20ms" is refused as a whole, not read as 20.
    const std::vector<Case> cases = {
        {nullptr, milliseconds(1000)}, {"250", milliseconds(250)},   {"1", milliseconds(1)},
        {"1000", milliseconds(1000)},  {"0", milliseconds(1000)},    {"-5", milliseconds(1000)},
        {"1001", milliseconds(1000)},  {"20ms", milliseconds(1000)}, {"", milliseconds(1000)},
    };
    for (const Case& c : cases) {
        // Names the failing case; a null pointer has to be replaced by text before it is printed.
        SCOPED_TRACE(c.value ? c.value : "(not set)");
        if (c.value) {
            ::setenv("CONFAB_RECONNECT_SECOND_MS", c.value, 1);
        } else {
            ::unsetenv("CONFAB_RECONNECT_SECOND_MS");
        }
        // The variable changes between cases in one process, so the value has to be read anew at
        // each call; a cached one would fail here.
        EXPECT_EQ(HostSettings::ReconnectSecond(), c.second);
    }
    ::unsetenv("CONFAB_RECONNECT_SECOND_MS");
}

}  // namespace
