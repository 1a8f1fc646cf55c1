/*
 * Checks the conversions between names as the user sees them and as the protocol carries them, for
 * rooms and for nicknames. Each test walks a table of CP949 strings and compares whole results.
 * The two-byte characters matter most: a trail byte can equal an ASCII letter, so code that cuts
 * or replaces single bytes would split a character.
 */
#include "protocol/WireNames.h"

#include <gtest/gtest.h>

#include "platform/text/Cp949.h"

namespace {

// The way back is not an exact inverse, hence its own column: "big_room" becomes "#big_room" and
// returns as "big room".
TEST(WireNames, RoomNamesBothWays) {
    const struct {
        const char* name;
        std::string room;
        std::string channel;
        std::string back;
    } cases[] = {
        {"two words", "big room", "#big_room", "big room"},
        {"underscore comes back as a space", "big_room", "#big_room", "big room"},
        {"empty", "", "#", ""},
        {"hangul", KO("우리 방"), "#" + KO("우리_방"), KO("우리 방")},
        // 쟞 is 0xA0 0x61: its trail byte looks like "a".
        {"ascii-looking trail byte", KO("쟞") + " a", "#" + KO("쟞") + "_a", KO("쟞") + " a"},
        {"over thirty bytes stays whole", std::string(40, 'a') + " " + std::string(20, 'b'),
         "#" + std::string(40, 'a') + "_" + std::string(20, 'b'),
         std::string(40, 'a') + " " + std::string(20, 'b')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToChannelName(c.room), c.channel);
        EXPECT_EQ(ToRoomName(c.channel), c.back);
    }
}

// Covers channel names that ToChannelName does not produce. For "가ab" both bytes of the first
// character must go, or a stray trail byte would precede "ab".
TEST(WireNames, ChannelNamesToRooms) {
    const struct {
        std::string channel;
        std::string room;
    } cases[] = {
        {"", ""},
        {"#", ""},
        {"&x_y", "x y"},  // the first byte goes whatever it is
        {"#" + std::string(60, 'c'), std::string(60, 'c')},
        // A first character of two bytes goes whole.
        {KO("가") + "ab", "ab"},
        {KO("쟞") + "_b", " b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(ToRoomName(c.channel), c.room);
    }
}

// Here the inverse is exact: inner underscores survive, so "a_b" goes out as "_a_b_" and returns
// unchanged.
TEST(WireNames, NicknamesBothWays) {
    const struct {
        std::string display;
        std::string wire;
    } cases[] = {
        {"kim", "_kim_"},
        {"a_b", "_a_b_"},
        {KO("김철수"), "_" + KO("김철수") + "_"},
        {"", "__"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        EXPECT_EQ(ToWireNickname(c.display), c.wire);
        EXPECT_EQ(ToDisplayNickname(c.wire), c.display);
    }
}

// One whole character goes from each end, whatever it is, so one or two characters leave nothing.
TEST(WireNames, DisplayNicknameDropsTheOuterCharacters) {
    const struct {
        std::string wire;
        std::string display;
    } cases[] = {
        {"TestMan", "estMa"},  // the default nickname is not in wire form
        {"", ""},
        {"a", ""},
        {"ab", ""},
        {"abc", "b"},
        // Never half a Hangul syllable, also for names that are not in wire form.
        {KO("김철수"), KO("철")},
        {KO("가") + "a", ""},
        {"_" + KO("가"), ""},
        {"x" + KO("가나") + "y", KO("가나")},
        {"_" + KO("쟞") + "_", KO("쟞")},
        {"a" + KO("쟞"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        EXPECT_EQ(ToDisplayNickname(c.wire), c.display);
    }
}

}  // namespace
