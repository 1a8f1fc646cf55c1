#include "platform/text/Cp949.h"

#include <gtest/gtest.h>

namespace {

struct RoundTrip {
    const char* name;
    const char* utf8;
    std::string cp949;
};

TEST(Cp949, ConvertsBothWays) {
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
        EXPECT_EQ(text::Cp949ToUtf16(c.cp949), text::Utf8ToUtf16(c.utf8));
        EXPECT_EQ(text::Utf16ToCp949(text::Cp949ToUtf16(c.cp949)), c.cp949);
    }
}

TEST(Cp949, CharactersCp949LacksBecomeQuestionMarks) {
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
    EXPECT_EQ(text::Utf8ToUtf16("\xE2\x82"), std::u16string(u"\uFFFD\uFFFD"));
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
    const std::string* first = &KO("목록");
    EXPECT_EQ(text::Cp949ToUtf8(*first), "목록");
}

}  // namespace
