/*
 * Checks how bytes arriving in arbitrary chunks become whole IRC lines. Each test appends chunks
 * to a LineReader, takes out the finished lines, and most then check what it still buffers or has
 * dropped. The reader keeps state between appends: an unfinished line waits for its LF, and an
 * overlong one is discarded up to its line end.
 */
#include "chatpr/irc/LineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chatpr::irc {
namespace {

// Next() gives an empty optional once no finished line is left, which ends the loop. An empty line
// arrives as an optional holding "", so it is collected like the others.
std::vector<std::string> Drain(LineReader& r) {
    std::vector<std::string> lines;
    while (auto l = r.Next()) {
        lines.push_back(*l);
    }
    return lines;
}

TEST(LineReaderTest, CrLfAndBareLfEndLinesAcrossChunks) {
    LineReader r;
    r.Append("PING a\r");
    EXPECT_TRUE(Drain(r).empty());
    r.Append("\nPING b\nPI");
    EXPECT_EQ(Drain(r), (std::vector<std::string>{"PING a", "PING b"}));
    r.Append("NG c\r\n\r\n");
    EXPECT_EQ(Drain(r), (std::vector<std::string>{"PING c", ""}));
    EXPECT_EQ(r.buffered(), 0u);
}

TEST(LineReaderTest, StrayCrAndNulNeverSplitALine) {
    LineReader r;
    // The array's own length, less its terminating NUL: the NUL inside is part of the line.
    constexpr char kBytes[] = ":n!u@h PRIVMSG #a :one\rQUIT\0x\r\n";
    r.Append(std::string_view(kBytes, sizeof kBytes - 1));
    auto lines = Drain(r);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], ":n!u@h PRIVMSG #a :oneQUITx");
    auto m = ParseLine(lines[0]);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->command, "PRIVMSG");
}

TEST(LineReaderTest, OverlongLineIsDroppedWholeAndTheNextOneKept) {
    LineReader r(1000);
    r.Append(std::string(600, 'a') + "\r\n");
    r.Append(std::string(10000, 'b'));
    EXPECT_LE(r.buffered(), 1000u);
    // These 50 bytes still belong to the overlong line, so the whole run of b's counts as one drop
    // and reading resumes after its LF.
    r.Append(std::string(50, 'b') + "\r\nPING ok\r\n");
    auto lines = Drain(r);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(600, 'a'));
    EXPECT_EQ(lines[1], "PING ok");
    EXPECT_EQ(r.dropped(), 1u);
}

// The bound counts the bytes a line keeps, however the chunks cut it.
TEST(LineReaderTest, ALineOfTheBoundIsKeptAndOneByteMoreIsNot) {
    // The stray case passes its length, 12, because a plain literal would stop at the NUL. Less
    // CR, NUL and the line end, 8 bytes remain: the bound.
    const struct {
        const char* name;
        std::vector<std::string> chunks;
        bool kept;
    } cases[] = {
        {"exactly the bound", {std::string(8, 'a') + "\r\n"}, true},
        {"the bound in pieces", {"aaa", "aa", "aaa\n"}, true},
        {"strays do not count", {std::string("aaaa\r\0aaaa\r\n", 12)}, true},
        {"one byte more", {std::string(9, 'a') + "\r\n"}, false},
        {"one byte more in pieces", {"aaaaa", "aaaa", "\n"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineReader r(8);
        for (const std::string& chunk : c.chunks) {
            r.Append(chunk);
        }
        r.Append("PING ok\n");
        std::vector<std::string> expected{"PING ok"};
        if (c.kept) {
            expected.insert(expected.begin(), std::string(8, 'a'));
        }
        EXPECT_EQ(Drain(r), expected);
        EXPECT_EQ(r.dropped(), c.kept ? 0u : 1u);
    }
}

}  // namespace
}  // namespace chatpr::irc
