#include "host/HostSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/host/HostProcess.h"

namespace {

using host::HostSettings;

TEST(HostSettingsTest, SizeAndServerComeBack) {
    hosttest::TempFolder folder;
    const auto file = folder.path() / "new" / "confab-host.conf";
    EXPECT_EQ(HostSettings::Load(file).width, 0);
    HostSettings s;
    s.width = 1024;
    s.height = 700;
    s.lastServer = "ircs://irc.example.org:6697";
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
    const std::vector<Case> cases = {
        {"[window]\nwidth=100\nheight=700\n", 0, ""},  // too narrow
        {"[window]\nwidth=99999\nheight=700\n", 0, ""},
        {"[window]\nwidth=wide\nheight=700\n", 0, ""},
        {"[window]\nwidth=800\nheight=600\n[server]\nlast=\"a b\"\n", 800, ""},
        {"[server]\nlast=127.0.0.1:6667\n", 0, "127.0.0.1:6667"},
    };
    for (const Case& c : cases) {
        const auto file = folder.path() / "confab-host.conf";
        std::ofstream(file) << c.text;
        HostSettings s = HostSettings::Load(file);
        EXPECT_EQ(s.width, c.width) << c.text;
        EXPECT_EQ(s.lastServer, c.server) << c.text;
    }
}

TEST(HostSettingsTest, TheFileSitsBesideTheControlsOwn) {
    hosttest::TempFolder folder;
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    EXPECT_EQ(HostSettings::DefaultFile(), folder.path() / "confab" / "confab-host.conf");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
