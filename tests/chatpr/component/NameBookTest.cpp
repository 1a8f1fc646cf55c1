#include "chatpr/NameBook.h"

#include <gtest/gtest.h>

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
