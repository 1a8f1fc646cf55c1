/*
 * Pins down how the chat server address is chosen. The parser is run on literal text, then the
 * default lookup is run against a real file in a temporary directory, with environment variables
 * set around it. The second test builds its state up step by step, so each expectation relies on
 * the lines before it.
 */
#include "control/ServerSetting.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

TEST(ServerSetting, ReadsTheConfigurationText) {
    const struct {
        const char* text;
        std::optional<std::string> server;
    } cases[] = {
        {"", std::nullopt},
        {"server = irc.example.org\n", "irc.example.org"},
        {"# comment\nserver=localhost:6697\r\n", "localhost:6697"},
        {"server = ircs://chat.local:6697", "ircs://chat.local:6697"},
        {"servers = x\nserver =\n", std::nullopt},
        {"server = a b\n", std::nullopt},  // a blank would break the login line
        {"server = first\nserver = second\n", "second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ServerFromConfig(c.text), c.server);
    }
}

TEST(ServerSetting, EnvironmentThenFileThenLocalhost) {
    auto dir =
        std::filesystem::temp_directory_path() / ("confab-server-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "confab");
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    ::unsetenv("CONFAB_SERVER");
    EXPECT_EQ(DefaultChatServer(), "localhost");

    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the lookup below reads it.
    std::ofstream(dir / "confab" / "confab.conf") << "server = 127.0.0.1:16667\n";
    EXPECT_EQ(ConfabConfigFile(), dir / "confab" / "confab.conf");
    EXPECT_EQ(DefaultChatServer(), "127.0.0.1:16667");

    ::setenv("CONFAB_SERVER", "ircs://127.0.0.1:16697", 1);
    EXPECT_EQ(DefaultChatServer(), "ircs://127.0.0.1:16697");
    ::setenv("CONFAB_SERVER", "bad\nline", 1);
    // A value with a line break is passed over, and the file is used next.
    EXPECT_EQ(DefaultChatServer(), "127.0.0.1:16667");

    ::unsetenv("CONFAB_SERVER");
    ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir);
}

}  // namespace
