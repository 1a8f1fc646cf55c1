/*
 * Turns the address a user types into host, port and a flag for the ircs scheme, and a user name
 * into an ident. Bad addresses give an empty result instead of a guess.
 */
#include "chatpr/irc/ServerAddress.h"

#include <gtest/gtest.h>

namespace chatpr::irc {
namespace {

TEST(ServerAddressTest, FormsUsersWrite) {
    struct Case {
        const char* text;
        ServerAddress address;
    };
    // Without a port the scheme picks it, 6697 for ircs and 6667 otherwise. The port does not set
    // the flag in return: "[::1]:6697" stays false.
    const Case cases[] = {
        {"irc.example.org", {"irc.example.org", 6667, false}},
        {"irc.example.org:7000", {"irc.example.org", 7000, false}},
        {"irc://127.0.0.1:6668", {"127.0.0.1", 6668, false}},
        {"ircs://irc.example.org", {"irc.example.org", 6697, true}},
        {"ircs://irc.example.org:7001/", {"irc.example.org", 7001, true}},
        {"[::1]:6697", {"::1", 6697, false}},
        {"ircs://[::1]", {"::1", 6697, true}},
    };
    for (const auto& c : cases) {
        auto a = ParseServerAddress(c.text);
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(*a, c.address) << c.text;
    }
}

TEST(ServerAddressTest, BadFormsAreRefused) {
    // A bare "::1" is refused since its last colon could start a port.
    for (const char* text : {"", "http://x", "x:", "x:0", "x:65536", "x:12a", ":6667", "::1",
                             "[::1", "[::1]x", "a b", "a\r\nQUIT", "ircs://", "x/y"}) {
        EXPECT_FALSE(ParseServerAddress(text)) << text;
    }
}

TEST(ServerAddressTest, IdentIsShortAsciiFromTheUserName) {
    EXPECT_EQ(MakeIdent("kim minsu"), "kimminsu");
    // The ident is cut at 10 characters; if no letter or digit is left, "confab" stands in.
    EXPECT_EQ(MakeIdent("averyveryverylongname"), "averyveryv");
    EXPECT_EQ(MakeIdent("\xb1\xe8 lee-99!"), "lee99");
    EXPECT_EQ(MakeIdent("\xb1\xe8\xb9\xce"), "confab");
    EXPECT_EQ(MakeIdent(""), "confab");
    EXPECT_EQ(MakeIdent("a\r\nQUIT"), "aQUIT");
}

}  // namespace
}  // namespace chatpr::irc
