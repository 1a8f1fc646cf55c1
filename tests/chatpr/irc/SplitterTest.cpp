#include "chatpr/irc/Splitter.h"

#include <gtest/gtest.h>

#include <string>

#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/Serializer.h"
#include "platform/text/Cp949.h"

namespace chatpr::irc {
namespace {

std::string Join(const std::vector<std::string>& pieces) {
    std::string all;
    for (const auto& p : pieces) {
        all += p;
    }
    return all;
}

TEST(SplitterTest, BudgetLeavesRoomForTheRelayPrefix) {
    // ":kim!~u@host PRIVMSG #room :" + text + CRLF must fit 512 bytes.
    std::string prefix = "kim!~u@host";
    std::size_t budget = TextBudget("PRIVMSG", "#room", prefix.size());
    std::string relayed = ":" + prefix + " PRIVMSG #room :" + std::string(budget, 'x') + "\r\n";
    EXPECT_EQ(relayed.size(), 512u);
    EXPECT_EQ(TextBudget("PRIVMSG", std::string(600, 'x'), 10), 0u);
    EXPECT_EQ(PrefixLengthEstimate("kim"), 3u + 1 + kMaxIdentBytes + 1 + kMaxHostBytes);
}

TEST(SplitterTest, HangulIsNeverCutThroughACharacter) {
    std::string hangulCp949;
    while (hangulCp949.size() < 600) {
        hangulCp949 += KO("가나다라마바사");
    }
    for (WireEncoding enc : {WireEncoding::Utf8, WireEncoding::Cp949}) {
        SCOPED_TRACE(enc == WireEncoding::Utf8 ? "UTF-8" : "CP949");
        std::string wire = EncodeForWire(hangulCp949, enc);
        for (std::size_t budget : {400u, 401u, 402u, 403u}) {
            auto pieces = SplitText(wire, budget, enc);
            ASSERT_GE(pieces.size(), 2u);
            EXPECT_EQ(Join(pieces), wire);
            for (const auto& p : pieces) {
                EXPECT_LE(p.size(), budget);
                EXPECT_TRUE(enc == WireEncoding::Utf8 ? IsValidUtf8(p) : IsValidCp949(p));
                // No room is wasted but for the part of a character that did not fit.
                if (&p != &pieces.back()) {
                    EXPECT_GE(p.size(), budget - 2);
                }
            }
        }
    }
}

TEST(SplitterTest, PrefersACutAfterASpaceNearTheEnd) {
    std::string text = std::string(90, 'a') + " " + std::string(30, 'b');
    auto pieces = SplitText(text, 100, WireEncoding::Utf8);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], std::string(90, 'a') + " ");
    EXPECT_EQ(pieces[1], std::string(30, 'b'));
    // A space far from the end would waste most of the line: cut the word instead.
    std::string early = "a " + std::string(200, 'b');
    pieces = SplitText(early, 100, WireEncoding::Utf8);
    EXPECT_EQ(pieces[0].size(), 100u);
    EXPECT_EQ(Join(pieces), early);
}

TEST(SplitterTest, AColourCodeIsNotCutInTwo) {
    std::string text = std::string(97, 'a') +
                       "\x03"
                       "12,04red";
    for (std::size_t budget : {98u, 99u, 100u, 101u, 102u, 103u}) {
        auto pieces = SplitText(text, budget, WireEncoding::Utf8);
        ASSERT_EQ(pieces.size(), 2u) << budget;
        EXPECT_EQ(pieces[0], std::string(97, 'a')) << budget;
        EXPECT_EQ(Join(pieces), text);
    }
}

TEST(SplitterTest, EdgeCases) {
    EXPECT_TRUE(SplitText("", 100, WireEncoding::Utf8).empty());
    EXPECT_EQ(SplitText("short", 100, WireEncoding::Utf8), std::vector<std::string>{"short"});
    // A tiny budget still moves forward a whole character at a time.
    std::string wire = EncodeForWire(KO("한글"), WireEncoding::Utf8);
    EXPECT_EQ(SplitText(wire, 0, WireEncoding::Utf8).size(), 2u);
    // Broken UTF-8 is cut byte by byte where it is broken, losing nothing.
    std::string broken = "\xea\xb0" + std::string(10, 'x') + "\xff\x80";
    EXPECT_EQ(Join(SplitText(broken, 5, WireEncoding::Utf8)), broken);
    // A CP949 lead byte at the very end does not swallow anything.
    std::string lone = std::string(9, 'x') + "\xb0";
    EXPECT_EQ(Join(SplitText(lone, 5, WireEncoding::Cp949)), lone);
}

TEST(SplitterTest, PiecesFitTheSerializer) {
    std::string text(2000, 'x');
    std::size_t budget = TextBudget("PRIVMSG", "#room", PrefixLengthEstimate("kim"));
    auto pieces = SplitText(text, budget, WireEncoding::Utf8);
    EXPECT_EQ(pieces.size(), (2000 + budget - 1) / budget);
    for (const auto& p : pieces) {
        EXPECT_TRUE(Serializer::Privmsg("#room", p).ok());
    }
}

}  // namespace
}  // namespace chatpr::irc
