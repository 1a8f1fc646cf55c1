#include "chatpr/irc/Encoding.h"

#include <gtest/gtest.h>

#include "platform/text/Cp949.h"

namespace chatpr::irc {
namespace {

TEST(EncodingTest, EncodesCp949TextForTheWire) {
    const std::string& kor = KO("안녕하세요 hello");
    EXPECT_EQ(EncodeForWire(kor, WireEncoding::Utf8), "안녕하세요 hello");
    EXPECT_EQ(EncodeForWire(kor, WireEncoding::Cp949), kor);
    EXPECT_EQ(EncodeForWire("plain", WireEncoding::Utf8), "plain");
}

TEST(EncodingTest, DecodesEitherEncodingWhateverTheSetting) {
    const std::string& kor = KO("대화방 한글");
    for (WireEncoding setting : {WireEncoding::Utf8, WireEncoding::Cp949}) {
        EXPECT_EQ(DecodeFromWire("대화방 한글", setting), kor);
        EXPECT_EQ(DecodeFromWire(kor, setting), kor);
        EXPECT_EQ(DecodeFromWire("abc", setting), "abc");
    }
}

TEST(EncodingTest, AmbiguousBytesFollowTheSetting) {
    // C3 A9 is "é" in UTF-8 and a Hangul syllable in CP949.
    std::string bytes = "\xc3\xa9";
    ASSERT_TRUE(IsValidUtf8(bytes));
    ASSERT_TRUE(IsValidCp949(bytes));
    EXPECT_EQ(DecodeFromWire(bytes, WireEncoding::Cp949), bytes);
    EXPECT_EQ(DecodeFromWire(bytes, WireEncoding::Utf8), text::Utf8ToCp949("é"));
}

TEST(EncodingTest, UndecodableBytesBecomeVisibleNotLost) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"a\xff"
         "b",
         "a?b"},
        {"x\xb0", "x?"},           // CP949 lead byte cut off at the end
        {"\xea\xb0", "\xea\xb0"},  // UTF-8 cut off here is a CP949 character
        {"\xed\xa0\x80", "???"},   // a UTF-16 surrogate written as UTF-8
        {"\xc0\x80", "??"},        // an overlong NUL
        {"\xd5", "?"},             // nothing but a broken character is not dropped
        {"\xeb\x9d", "??"},
        {"\xf3\xa0\x80\x81", "?"},  // a language tag alone, which iconv drops
    };
    for (const auto& c : cases) {
        for (WireEncoding setting : {WireEncoding::Utf8, WireEncoding::Cp949}) {
            EXPECT_EQ(DecodeFromWire(c.in, setting), c.out) << c.in;
        }
    }
    // A character CP949 lacks turns into "?", the rest stays.
    EXPECT_EQ(DecodeFromWire("가😀나", WireEncoding::Utf8), KO("가?나"));
}

// Servers cut long texts at a byte limit, inside a character as it falls.
TEST(EncodingTest, UnicodeTextCutInsideItsLastCharacterIsReadWithoutTheBrokenBytes) {
    const std::string ga = "\xEA\xB0\x80";  // 가 in UTF-8
    const std::string hangul = "가나다 ";
    struct Case {
        const char* what;
        std::string in;
        std::string out;  // CP949, whatever the setting
    };
    const Case cases[] = {
        {"one byte of three left", hangul + "\xEB", KO("가나다 ")},
        {"two bytes of three left", hangul + "\xEB\x9D", KO("가나다 ")},
        {"three bytes of four left", hangul + "\xF0\x9F\x98", KO("가나다 ")},
        {"ngIRCd's marker after the cut", hangul + ga + "\xEA[CUT]", KO("가나다 가[CUT]")},
        {"a closing quote after the cut", "\"" + hangul + "\xEA\xB0\"", KO("\"가나다 \"")},
        {"ASCII, then a lead that CP949 cannot read", "x\xe2", "x"},
        // Not a cut: read as before.
        {"ASCII, then what CP949 reads as a character", "abc\xEA\xB0", "abc\xEA\xB0"},
        {"a CP949 text ending in a character that looks like a UTF-8 lead", "\xC7\xA1\xE0\xA1",
         "\xC7\xA1\xE0\xA1"},
    };
    for (const auto& c : cases) {
        for (WireEncoding setting : {WireEncoding::Utf8, WireEncoding::Cp949}) {
            SCOPED_TRACE(std::string(c.what) +
                         (setting == WireEncoding::Utf8 ? " UTF-8" : " CP949"));
            EXPECT_EQ(DecodeFromWire(c.in, setting), c.out);
        }
    }
    // A broken character with more than a server's few ASCII bytes after it is no cut: its
    // bytes stay visible.
    for (const std::string& broken : {ga + "\xEB" + hangul, ga + "\xEB" + "123456789"}) {
        for (WireEncoding setting : {WireEncoding::Utf8, WireEncoding::Cp949}) {
            std::string out = DecodeFromWire(broken, setting);
            EXPECT_NE(out.find('?'), std::string::npos) << out;
        }
    }
}

TEST(EncodingTest, Validators) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("한글"));
    EXPECT_FALSE(IsValidUtf8("\xe0\x80\x80"));      // overlong
    EXPECT_FALSE(IsValidUtf8("\xf4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xc2"));
    EXPECT_TRUE(IsValidCp949(KO("한글")));
    EXPECT_FALSE(IsValidCp949("\xb0"));
    EXPECT_FALSE(IsValidCp949("\xff\xff"));
}

}  // namespace
}  // namespace chatpr::irc
