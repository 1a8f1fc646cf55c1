/*
 * Runs single IRC lines through ParseLine and compares the tags, prefix, command and parameters
 * that come back. A refused line gives an empty result, and the reason goes to the optional second
 * argument. The tables pair a line with its expected fields or its ParseError, and the last tests
 * cover the accessors, tag unescaping and the longest line that is still taken. The tests share no
 * state and can run in any order.
 */
#include "chatpr/irc/Parser.h"

#include <gtest/gtest.h>

#include <string>

namespace chatpr::irc {
namespace {

TEST(ParserTest, FullLineWithTagsPrefixAndTrailing) {
    auto m = ParseLine(
        "@time=2026-01-01T00:00:00Z;msgid=a\\sb\\:c;+draft/x :nick!~user@host.example PRIVMSG "
        "#room :hello  there :)\r\n");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->tags.size(), 3u);
    // In a tag value the escape \s stands for a blank and \: for a semicolon, so a\sb\:c reads as
    // "a b;c". A tag sent without '=' is present with an empty value, while a key that was not
    // sent gives no value at all.
    EXPECT_EQ(m->tag("time"), "2026-01-01T00:00:00Z");
    EXPECT_EQ(m->tag("msgid"), "a b;c");
    EXPECT_EQ(m->tag("+draft/x"), "");
    EXPECT_FALSE(m->tag("missing"));
    EXPECT_EQ(m->prefix, (Prefix{"nick", "~user", "host.example"}));
    EXPECT_EQ(m->command, "PRIVMSG");
    EXPECT_EQ(m->params, (std::vector<std::string>{"#room", "hello  there :)"}));
}

TEST(ParserTest, ShapesOfPrefixesAndParams) {
    struct Case {
        const char* line;
        Prefix prefix;
        const char* command;
        std::vector<std::string> params;
    };
    // Prefix fields stand in the order nick, user, host. A server's name lands in the nick field,
    // since nothing in the line tells it from a nickname. Runs of blanks separate parameters just
    // as one does, a blank at the end adds no parameter, and a lone ':' gives an empty last one.
    const Case cases[] = {
        {"PING :irc.example", {}, "PING", {"irc.example"}},
        {":irc.example 001 me :Welcome", {"irc.example", "", ""}, "001", {"me", "Welcome"}},
        {":n@h JOIN #a", {"n", "", "h"}, "JOIN", {"#a"}},
        {":n!u JOIN #a", {"n", "u", ""}, "JOIN", {"#a"}},
        {"privmsg   #a   b", {}, "PRIVMSG", {"#a", "b"}},
        {"MODE #a +o  x ", {}, "MODE", {"#a", "+o", "x"}},
        {"TOPIC #a :", {}, "TOPIC", {"#a", ""}},
        {"NICK ::x", {}, "NICK", {":x"}},
        {"QUIT", {}, "QUIT", {}},
        // After 14 middles the rest is the last parameter, spaces and all.
        {"X 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
         {},
         "X",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15 16"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto m = ParseLine(c.line);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->prefix, c.prefix);
        EXPECT_EQ(m->command, c.command);
        EXPECT_EQ(m->params, c.params);
    }
}

TEST(ParserTest, BytesAbove127StayAsTheyCame) {
    // Hangul in UTF-8 and in CP949, and a byte valid in neither.
    std::string line = ":\xea\xb0\x80!u@h PRIVMSG #\xb0\xa1 :\xff\xb0";
    auto m = ParseLine(line);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->prefix.nick, "\xea\xb0\x80");
    EXPECT_EQ(m->param(0), "#\xb0\xa1");
    EXPECT_EQ(m->param(1), "\xff\xb0");
}

TEST(ParserTest, MalformedLinesAreRefusedWithAReason) {
    struct Case {
        std::string line;
        ParseError error;
    };
    // An empty line and one of blanks differ: only the first is Empty, the second lacks a command.
    // The line with a NUL is built with its length, 15, because a string made from the bare
    // literal would end at the NUL and leave "PRIVMSG #a :x", which is well formed.
    const Case cases[] = {
        {"", ParseError::Empty},
        {"\r\n", ParseError::Empty},
        {"   ", ParseError::BadCommand},
        {":prefix-only", ParseError::BadCommand},
        {": PRIVMSG #a b", ParseError::BadPrefix},
        {"@a=b", ParseError::BadCommand},
        {"@=x PING a", ParseError::BadTags},
        {"PRIV-MSG #a b", ParseError::BadCommand},
        {"0001 me x", ParseError::BadCommand},
        {"PRIVMSG #a\rQUIT", ParseError::ForbiddenByte},
        {std::string("PRIVMSG #a :x\0y", 15), ParseError::ForbiddenByte},
        {"PRIVMSG #a", ParseError::TooFewParams},
        {"@" + std::string(kMaxTagBytes + 1, 'a') + " PING x", ParseError::BadTags},
        {"PRIVMSG #a :" + std::string(10000, 'x'), ParseError::TooLong},
    };
    for (const auto& c : cases) {
        // The label is cut to 40 bytes because some of these lines run to thousands.
        SCOPED_TRACE(c.line.substr(0, 40));
        // Starts as None, so a refusal that gives no reason fails the comparison below.
        ParseError why = ParseError::None;
        EXPECT_FALSE(ParseLine(c.line, &why));
        EXPECT_EQ(why, c.error);
    }
}

TEST(ParserTest, AcceptsLinesLongerThanTheRfcAllows) {
    // Some servers send a little more than 512 bytes; the text must not be lost.
    std::string text(600, 'x');
    auto m = ParseLine(":n!u@h PRIVMSG #a :" + text);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->param(1), text);
}

TEST(ParserTest, EveryReadNumericNeedsItsParameters) {
    // One parameter short of what its reader takes is dropped; exactly enough passes.
    const char* numerics[] = {"001",     "005",    "301",  "311",  "315",  "318",   "322",  "324",
                              "331",     "332",    "333",  "341",  "352",  "353",   "366",  "401",
                              "403",     "404",    "405",  "432",  "433",  "436",   "441",  "442",
                              "443",     "471",    "473",  "474",  "475",  "476",   "477",  "482",
                              "PRIVMSG", "NOTICE", "JOIN", "PART", "KICK", "TOPIC", "NICK", "MODE",
                              "INVITE",  "PING",   "PONG", "CAP",  "KILL"};
    for (const char* command : numerics) {
        SCOPED_TRACE(command);
        std::size_t need = MinParams(command);
        ASSERT_GT(need, 0u);
        std::string line = std::string(":irc.example ") + command;
        // Leaves the line one parameter short: with a need of 2 the loop adds only "p0". The
        // trailing " :last one" then brings it to exactly 2, as it counts once despite its blank.
        // A need of 0 would leave no shorter line to try, hence the assertion above.
        for (std::size_t i = 0; i + 1 < need; ++i) {
            line += " p" + std::to_string(i);
        }
        ParseError why = ParseError::None;
        EXPECT_FALSE(ParseLine(line, &why));
        EXPECT_EQ(why, ParseError::TooFewParams);
        auto m = ParseLine(line + " :last one");
        ASSERT_TRUE(m);
        EXPECT_EQ(m->params.size(), need);
        EXPECT_EQ(m->params.back(), "last one");
    }
}

TEST(ParserTest, ParamAndNumericAccessors) {
    auto m = ParseLine(":s 433 * kim :Nickname is already in use");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isNumeric());
    EXPECT_EQ(m->numeric(), 433);
    EXPECT_EQ(m->param(1), "kim");
    // An index past the last parameter reads as empty, so callers need not check the count first.
    EXPECT_EQ(m->param(7), "");
    auto p = ParseLine("PING x");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isNumeric());
    EXPECT_EQ(p->numeric(), -1);
}

TEST(ParserTest, TagEscapesAndRepeats) {
    auto m = ParseLine("@a=1;a=2;b=x\\\\y\\r\\n\\q;c=end\\ PING t");
    ASSERT_TRUE(m);
    // Four tags are sent but three are kept: the second "a" replaces the first. In "b" the unknown
    // escape \q loses its backslash and keeps the q, and in "c" the lone backslash at the end is
    // dropped.
    ASSERT_EQ(m->tags.size(), 3u);
    EXPECT_EQ(m->tag("a"), "2");
    EXPECT_EQ(m->tag("b"), "x\\y\r\nq");
    EXPECT_EQ(m->tag("c"), "end");
}

}  // namespace
TEST(ParserTest, ALineIsTakenWholeUpToTheReadersCapWhateverItsBodyTakes) {
    std::string body = ":irc.local 353 me = #big :";
    std::string names;
    // Each name carries the offset it starts at (n0, n3, n6, n9, n12), so a lost or moved piece
    // would show in the comparison. The loop ends with at most 10 bytes to spare, which is why 20
    // more bytes are sure to pass the cap.
    while (body.size() + names.size() < kMaxLineBytes - 10) {
        const std::string n = std::to_string(names.size());
        names += 'n';
        names += n;
        names += ' ';
    }
    auto m = ParseLine(body + names);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->param(3), names);
    EXPECT_FALSE(ParseLine(body + names + std::string(20, 'x')));
}

}  // namespace chatpr::irc
