/*
 * Checks that HostOptions::Parse reads its options in both spellings, and that wrong use yields no
 * options but a reason in the error string.
 */
#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::HostOptions;

TEST(HostOptionsTest, OptionsWithSpacedAndJoinedValues) {
    std::string error;
    // A lone "-" is taken as the value of --script although it begins like an option.
    auto o = HostOptions::Parse({"--server", "irc.example.org:6697", "--user=kim", "--script", "-",
                                 "--screenshot=/tmp/a b.png"},
                                &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->server, "irc.example.org:6697");
    EXPECT_EQ(o->user, "kim");
    EXPECT_EQ(o->script, "-");
    EXPECT_EQ(o->screenshot, "/tmp/a b.png");
    EXPECT_FALSE(o->help);

    o = HostOptions::Parse({}, &error);
    ASSERT_TRUE(o);
    // An option that was not given stays unset. It cannot be confused with an empty value, which
    // the next test shows to be refused.
    EXPECT_FALSE(o->server || o->user || o->script || o->screenshot);
    EXPECT_TRUE(HostOptions::Parse({"-h"}, &error)->help);
    EXPECT_TRUE(HostOptions::Parse({"--version"}, &error)->version);
}

TEST(HostOptionsTest, WrongUseIsRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const std::vector<Case> cases = {
        {{"--nick", "kim"}, "unknown option --nick"},
        {{"kim"}, "unknown option kim"},
        {{"--server"}, "--server needs a value"},
        {{"--script="}, "--script needs a value"},
        {{"--server", "irc.example.org 6667"}, "--server takes a host name without blanks"},
        {{"--server=bad\rname"}, "--server takes a host name without blanks"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(HostOptions::Parse(c.args, &error)) << c.error;
        // Finding the text at position 0 means the error starts with it; more may follow.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
