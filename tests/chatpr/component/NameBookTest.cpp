#include "chatpr/NameBook.h"

#include <gtest/gtest.h>

#include "platform/text/Cp949.h"
#include "tests/chatpr/component/Harness.h"

namespace chatpr {
namespace {

using irc::WireEncoding;

TEST(NameBook, NamesThatDifferOnTheWireAreShownApartAndLeadBackToTheirBytes) {
    const std::string kimUtf8 = "\xEA\xB9\x80";  // 김 in UTF-8
    const std::string kimCp949 = test::Ko("김");
    struct Case {
        WireEncoding encoding;
        std::vector<std::string> wires;  // in the order seen
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        // Bytes valid in neither encoding: each name tagged with its bytes.
        {WireEncoding::Utf8,
         {"\xff\xfe", "\xfe\xff"},
         {"??"
          "(FFFE)",
          "??"
          "(FEFF)"}},
        {WireEncoding::Utf8,
         {"#\xff\x80", "#\x80\xff"},
         {"#??"
          "(23FF80)",
          "#??"
          "(2380FF)"}},
        // One name in both encodings: the first seen keeps the plain text.
        {WireEncoding::Utf8, {kimUtf8, kimCp949}, {kimCp949, kimCp949 + "(B1E8)"}},
        {WireEncoding::Utf8, {kimCp949, kimUtf8}, {kimCp949, kimCp949 + "(EAB980)"}},
        {WireEncoding::Cp949, {kimUtf8, kimCp949}, {kimCp949, kimCp949 + "(B1E8)"}},
        // As the server compares them, one name: the same shown name.
        {WireEncoding::Utf8,
         {"\xff"
          "A",
          "\xff"
          "a"},
         {"?A(FF41)", "?A(FF41)"}},
        // ASCII is itself.
        {WireEncoding::Utf8, {"kim", "KIM"}, {"kim", "KIM"}},
    };
    for (const auto& c : cases) {
        irc::ServerFeatures features;
        WireEncoding encoding = c.encoding;
        NameBook book(features, encoding);
        for (std::size_t i = 0; i < c.wires.size(); ++i) {
            SCOPED_TRACE(testing::PrintToString(c.wires) + " #" + std::to_string(i));
            EXPECT_EQ(book.Show(c.wires[i]), c.shown[i]);
        }
        // Every shown name leads back to the bytes it was shown for (the first, for one
        // name seen twice).
        for (std::size_t i = 0; i < c.wires.size(); ++i) {
            std::string back = book.Wire(c.shown[i]);
            EXPECT_EQ(features.Fold(back), features.Fold(c.wires[i]))
                << testing::PrintToString(c.shown[i]);
        }
        // Tagged names still do when the book has started again.
        book.Clear();
        for (std::size_t i = 0; i < c.wires.size(); ++i) {
            if (c.shown[i].ends_with(')')) {
                EXPECT_EQ(features.Fold(book.Wire(c.shown[i])), features.Fold(c.wires[i]));
            }
        }
    }
}

// Other names in UTF-8, each of one Hangul syllable from 나 on (김 is not among them).
std::string Stranger(int i) {
    return text::Cp949ToUtf8(text::Utf16ToCp949(std::u16string(1, char16_t(0xB098 + i))));
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

TEST(NameBook, AFullBookLetsTheNameShownLeastRecentlyGo) {
    irc::ServerFeatures features;
    WireEncoding encoding = WireEncoding::Utf8;
    NameBook book(features, encoding);
    book.setLimit(3);
    for (int i = 0; i < 3; ++i) {
        book.Show(Stranger(i));
    }
    book.Show(Stranger(0));  // shown again: now the newest
    book.Show(Stranger(3));
    EXPECT_EQ(book.size(), 3u);
    // Stranger 1 went: its name is free for the same text in other bytes. Stranger 0 is
    // still there, so the same text in other bytes is told apart.
    const std::string one = text::Utf8ToCp949(Stranger(1));
    const std::string zero = text::Utf8ToCp949(Stranger(0));
    EXPECT_EQ(book.Show(one), one);
    EXPECT_EQ(book.Show(zero), zero + "(" + Hex(zero) + ")");
    EXPECT_EQ(book.size(), 3u);
}

TEST(NameBook, ANameInUseOrKeptNeverPassesToOtherBytesHoweverManyComeAfter) {
    const std::string kimUtf8 = "\xEA\xB9\x80";
    const std::string kimCp949 = test::Ko("김");
    struct Case {
        const char* what;
        bool inUse;
        bool kept;
    };
    const Case cases[] = {
        {"a member", true, false},
        {"someone we converse with", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        irc::ServerFeatures features;
        WireEncoding encoding = WireEncoding::Utf8;
        NameBook book(features, encoding,
                      [&](const std::string& shown) { return c.inUse && shown == kimCp949; });
        book.setLimit(4);
        ASSERT_EQ(book.Show(kimUtf8), kimCp949);
        if (c.kept) {
            book.Keep(kimCp949);
        }
        for (int i = 0; i < 50; ++i) {
            book.Show(Stranger(i));
        }
        EXPECT_EQ(book.size(), 4u);
        EXPECT_EQ(book.Show(kimCp949), kimCp949 + "(B1E8)");
        EXPECT_EQ(book.Wire(kimCp949), kimUtf8);
        EXPECT_EQ(book.Wire(kimCp949 + "(B1E8)"), kimCp949);
    }
}

TEST(NameBook, OnlyTheLatestKeptNamesAreKept) {
    irc::ServerFeatures features;
    WireEncoding encoding = WireEncoding::Utf8;
    NameBook book(features, encoding);
    book.setLimit(2);
    const std::string first = "\xEA\xB9\x80";  // 김
    book.Show(first);
    book.Keep(test::Ko("김"));
    for (std::size_t i = 0; i < NameBook::kMaxKept; ++i) {
        book.Keep(book.Show(Stranger(int(i))));
    }
    // The first kept name is kept no longer: the next new name takes its place.
    std::size_t before = book.size();
    book.Show(Stranger(int(NameBook::kMaxKept)));
    EXPECT_EQ(book.size(), before);
    EXPECT_EQ(book.Show(test::Ko("김")), test::Ko("김"));
}

TEST(NameBook, ANameNeverShownGoesInTheWireEncoding) {
    irc::ServerFeatures features;
    WireEncoding encoding = WireEncoding::Utf8;
    NameBook book(features, encoding);
    EXPECT_EQ(book.Wire(test::Ko("김")), "\xEA\xB9\x80");
    EXPECT_EQ(book.Wire("plain(41)"), "plain(41)");  // a tag that does not fit its text
    encoding = WireEncoding::Cp949;
    EXPECT_EQ(book.Wire(test::Ko("김")), test::Ko("김"));
}

}  // namespace
}  // namespace chatpr
