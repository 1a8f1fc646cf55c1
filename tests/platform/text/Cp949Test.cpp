/*
 * Checks the conversions between CP949, UTF-8 and UTF-16 and the helpers that count and cut CP949
 * text by bytes. Most tests run a table of cases through a conversion and often its inverse,
 * spelling the bytes out in hex where they matter. Unconvertible input must leave a visible mark:
 * '?' in CP949, U+FFFD in the Unicode forms. A group of tests looks at the seam between a leading
 * ASCII run and the text after it, where a shortcut could give a different result from the full
 * conversion.
 */
#include "platform/text/Cp949.h"

#include <gtest/gtest.h>

namespace {

struct RoundTrip {
    const char* name;
    const char* utf8;
    std::string cp949;
};

TEST(Cp949, ConvertsBothWays) {
    // The "mixed" bytes are split into two literals because a hex escape takes as many hex digits
    // as follow it: "\xD1b" would be read as one escape.
    const RoundTrip cases[] = {
        {"ascii", "Hello, world", "Hello, world"},
        {"hangul", "대화방", "\xB4\xEB\xC8\xAD\xB9\xE6"},
        // 똠 exists only in the extension of CP949 over EUC-KR.
        {"cp949 only", "똠", "\x8C\x63"},
        {"mixed", "a한b",
         "a\xC7\xD1"
         "b"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::Utf8ToCp949(c.utf8), c.cp949);
        EXPECT_EQ(text::Cp949ToUtf8(c.cp949), c.utf8);
        // The two routes to UTF-16 are compared with each other, so the table needs no UTF-16
        // column.
        EXPECT_EQ(text::Cp949ToUtf16(c.cp949), text::Utf8ToUtf16(c.utf8));
        EXPECT_EQ(text::Utf16ToCp949(text::Cp949ToUtf16(c.cp949)), c.cp949);
    }
}

TEST(Cp949, CharactersCp949LacksBecomeQuestionMarks) {
    // One '?' stands for one character, not for one code unit: the emoji takes two units and gives
    // a single mark. An unpaired surrogate gives a mark of its own, and the letter behind it
    // survives.
    const struct {
        const char* name;
        std::u16string in;
        std::string out;
    } cases[] = {
        {"latin o with double acute", u"a\u0151b", "a?b"},
        {"emoji surrogate pair", u"x\U0001F600y", "x?y"},
        {"unpaired high surrogate", std::u16string{u'x', char16_t(0xD800), u'y'}, "x?y"},
        {"unpaired low surrogate", std::u16string{char16_t(0xDC00)}, "?"},
        {"thai", u"\u0E01", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::Utf16ToCp949(c.in), c.out);
    }
}

TEST(Cp949, UndecodableBytesBecomeReplacementCharacters) {
    // A bad pair costs only its lead byte. In B4 20 7A the B4 becomes U+FFFD, while 20 is read
    // again as a space and z follows.
    const struct {
        const char* name;
        std::string in;
        std::u16string out;
    } cases[] = {
        {"lone lead byte at end", "ab\xB4", u"ab\uFFFD"},
        {"bad trail byte", "\xB4\x20z", u"\uFFFD z"},
        {"undefined 0xFF",
         "\xFF"
         "a",
         u"\uFFFDa"},
        {"0x80", "\x80", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::Cp949ToUtf16(c.in), c.out);
    }
}

TEST(Cp949, InvalidUtf8NeverVanishes) {
    EXPECT_EQ(text::Utf8ToCp949("a\xC3"), "a?");
    // The two bytes begin a three-byte character that never ends, and each of them yields its own
    // mark.
    EXPECT_EQ(text::Utf8ToUtf16("\xE2\x82"), std::u16string(u"\uFFFD\uFFFD"));
}

// Where plain ASCII ends and iconv's work begins: the ASCII run is copied as it is, and
// what follows it converts as it did before.
TEST(Cp949, AsciiAndWhatFollowsItConvertAsOneText) {
    using namespace std::string_literals;
    // A byte below 0x80 is not always a character by itself: in 8C 63 the 63 looks like 'c' but is
    // the trail byte of 똠. With eight letters in front, the lead byte opens the next eight-byte
    // word. The s suffix keeps the text behind an embedded NUL, which the conversions must carry
    // through.
    const struct {
        const char* name;
        std::string cp949;
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {"empty", "", u"", ""},
        {"all ascii, longer than a word", "#room_12345 topic~", u"#room_12345 topic~",
         "#room_12345 topic~"},
        {"ascii then a hangul syllable", "room \xB0\xA1", u"room 가", "room 가"},
        {"a lead byte whose trail byte looks like ascii", "abcdefg\x8C\x63", u"abcdefg똠",
         "abcdefg똠"},
        {"a lead byte opening a word of ascii-looking bytes",
         "abcdefgh\x8C"
         "cdefghij",
         u"abcdefgh똠defghij", "abcdefgh똠defghij"},
        {"a high byte in the last position", "abcdefgh\xB4", u"abcdefgh\uFFFD",
         "abcdefgh\xEF\xBF\xBD"},
        {"nul inside", "a\0b\0\xB0\xA1"s, u"a\0b\0가"s, "a\0b\0가"s},
        {"0x7F then 0x80", "\x7F\x80", u"\x7F\uFFFD", "\x7F\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::Cp949ToUtf16(c.cp949), c.utf16);
        EXPECT_EQ(text::Cp949ToUtf8(c.cp949), c.utf8);
        EXPECT_EQ(text::Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(text::Utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(Cp949, AsciiAndWhatFollowsItConvertAsOneTextTowardsCp949) {
    using namespace std::string_literals;
    // U+0080 is two bytes in UTF-8 but one character, so it ends as a single '?', while 0x7F still
    // passes unchanged.
    const struct {
        const char* name;
        std::u16string utf16;
        std::string utf8;
        std::string cp949;
    } cases[] = {
        {"empty", u"", "", ""},
        {"all ascii, longer than a word", u"#room_12345 topic~", "#room_12345 topic~",
         "#room_12345 topic~"},
        {"ascii then a hangul syllable", u"room 가", "room 가", "room \xB0\xA1"},
        {"a character cp949 lacks in the last position", u"abcdefgh\u0151", "abcdefgh\u0151",
         "abcdefgh?"},
        {"nul inside", u"a\0b\0가"s, "a\0b\0가"s, "a\0b\0\xB0\xA1"s},
        {"0x7F then 0x80", u"\x7F\u0080", "\x7F\xC2\x80", "\x7F?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::Utf16ToCp949(c.utf16), c.cp949);
        EXPECT_EQ(text::Utf8ToCp949(c.utf8), c.cp949);
    }
    // Broken input right after ASCII keeps its replacements.
    EXPECT_EQ(text::Utf16ToCp949(std::u16string{u'a', u'b', char16_t(0xD800)}), "ab?");
    // The same kind of broken input becomes U+FFFD here, because UTF-8 can express that character
    // and CP949 text gets '?'.
    EXPECT_EQ(text::Utf16ToUtf8(std::u16string{u'a', u'b', char16_t(0xDC00)}), "ab\xEF\xBF\xBD");
    EXPECT_EQ(text::Utf8ToCp949("abcdefgh\xC3"), "abcdefgh?");
    EXPECT_EQ(text::Utf8ToUtf16("abcdefgh\xE2\x82"), u"abcdefgh\uFFFD\uFFFD");
}

// Every ASCII character alone gives what iconv gives it behind a Hangul syllable, where
// the whole text goes through iconv.
TEST(Cp949, EveryAsciiCharacterConvertsAsIconvConvertsIt) {
    const std::string hangul949 = "\xB0\xA1";  // 가
    const std::string hangul8 = "가";
    const std::u16string hangul16 = u"가";
    for (int i = 0; i < 0x80; ++i) {
        SCOPED_TRACE(i);
        const char c = static_cast<char>(i);
        // Built by count, so that for i = 0 the string holds one NUL byte and is not empty.
        const std::string one(1, c);
        const std::u16string one16(1, static_cast<char16_t>(i));
        // substr drops the syllable from the result, and its width depends on the target: one unit
        // in UTF-16, two bytes in CP949, three in UTF-8.
        EXPECT_EQ(text::Cp949ToUtf16(one), text::Cp949ToUtf16(hangul949 + c).substr(1));
        EXPECT_EQ(text::Utf8ToUtf16(one), text::Utf8ToUtf16(hangul8 + c).substr(1));
        EXPECT_EQ(text::Utf16ToCp949(one16), text::Utf16ToCp949(hangul16 + one16).substr(2));
        EXPECT_EQ(text::Utf16ToUtf8(one16), text::Utf16ToUtf8(hangul16 + one16).substr(3));
        // Pins the value itself, since two equally wrong conversions would still agree above.
        EXPECT_EQ(text::Cp949ToUtf16(one), one16);
        EXPECT_EQ(text::Utf16ToCp949(one16), one);
    }
}

TEST(Cp949, PrefixNeverSplitsATwoByteCharacter) {
    const std::string s = text::Utf8ToCp949("가나a다");  // 2 + 2 + 1 + 2 bytes
    const struct {
        std::size_t max;
        std::size_t expected;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 5}, {6, 5}, {7, 7}, {100, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(text::PrefixAtCharBoundary(s, c.max), c.expected);
        EXPECT_EQ(text::TruncateBytes(s, c.max).size(), c.expected);
    }
    EXPECT_EQ(text::CharCount(s), 4u);
    // A lone lead byte at the end counts as one character of its own.
    EXPECT_EQ(text::CharCount("a\xB4"), 2u);
}

TEST(Cp949, KoreanLiteralHelperGivesCp949Bytes) {
    EXPECT_EQ(KO("대화방"), std::string("\xB4\xEB\xC8\xAD\xB9\xE6"));
    // Taking the address requires KO to give an lvalue. The next line reads through the pointer,
    // so the string must outlive this statement.
    const std::string* first = &KO("목록");
    EXPECT_EQ(text::Cp949ToUtf8(*first), "목록");
}

}  // namespace
