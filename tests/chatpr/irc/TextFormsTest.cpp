// The stateless text forms: lines, formatting and client queries, and the marks the
// component writes and reads.
#include <gtest/gtest.h>

#include "chatpr/irc/Formatting.h"
#include "chatpr/irc/Lines.h"
#include "chatpr/irc/Markers.h"

namespace chatpr::irc {
namespace {

using Lines = std::vector<std::string_view>;

// A CR directly followed by LF is one line end, while either alone is one by itself. A line end at
// the very end of the text yields a last empty line, so joining "a\r\n" leaves the blank in "a ".
// A text that is nothing but a line end joins to "", without a blank.
TEST(Lines, EveryKindOfLineEndSplitsAndJoinsWithBlanks) {
    struct Case {
        std::string text;
        Lines lines;
        std::string joined;
    };
    const Case cases[] = {
        {"", {""}, ""},
        {"one", {"one"}, "one"},
        {"a\r\nb", {"a", "b"}, "a b"},
        {"a\nb\rc", {"a", "b", "c"}, "a b c"},
        {"a\n\nb", {"a", "", "b"}, "a  b"},
        {"a\r\n", {"a", ""}, "a "},
        {"\r\n", {"", ""}, ""},
        {"a\n\rb", {"a", "", "b"}, "a  b"},  // LF then CR: two line ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitLines(c.text), c.lines);
        EXPECT_EQ(JoinLines(c.text), c.joined);
    }
}

TEST(Formatting, CodesGoAndEverythingElseStays) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The literals are split after the control byte because a hex escape takes in every hex digit
    // that follows: "\x02bold" would read the b as part of the escape. In the "123" case the
    // colour code takes 12 and the 3 stays as text; in "abcdefa" the code takes six digits and the
    // last a stays.
    const Case cases[] = {
        {"plain", "plain"},
        {"\x02"
         "bold\x02 \x1Ditalic\x1D \x1Funder\x1F \x16rev\x0F",
         "bold italic under rev"},
        {"\x03"
         "4red",
         "red"},
        {"\x03"
         "04,12both",
         "both"},
        {"\x03"
         "123",
         "3"},             // two digits at most
        {"\x03,x", ",x"},  // a comma without a colour before it stays
        {"\x03"
         "4,x",
         ",x"},        // and one without a colour after it
        {"\x03", ""},  // cut off at the end
        {"\x04"
         "ff0000hex",
         "hex"},
        {"\x04"
         "ABCDEF,123456x",
         "x"},
        {"\x04"
         "abcdefa",
         "a"},  // six hex digits at most
        {"\x11\x1E", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(WithoutFormatting(c.in), c.out);
    }
    // All three \x01 bytes go, including the unpaired one at the end, and the words between them
    // stay.
    EXPECT_EQ(WithoutCtcp("\x01VERSION\x01 x\x01"), "VERSION x");
}

// The first byte decides: without a leading \x01 the text is Plain and comes back unchanged, even
// if a whole ACTION sits further in. With it, "ACTION" plus a blank makes an Action whose text
// follows the blank, and anything else is a Query. The closing \x01 is left out of the text when
// it is there.
TEST(Formatting, ClientQueriesAreToldFromActionsAndMessages) {
    using K = CtcpReading::Kind;
    struct Case {
        std::string in;
        K kind;
        std::string text;
    };
    const Case cases[] = {
        {"hello", K::Plain, "hello"},
        {"", K::Plain, ""},
        {"\x01"
         "ACTION waves\x01",
         K::Action, "waves"},
        {"\x01"
         "ACTION waves",
         K::Action, "waves"},  // the closing byte is optional
        {"\x01"
         "ACTION ",
         K::Action, ""},
        {"\x01"
         "ACTION\x01",
         K::Query, "ACTION"},  // no blank: not an action
        {"\x01"
         "VERSION\x01",
         K::Query, "VERSION"},
        {"\x01"
         "PING 1 2",
         K::Query, "PING 1 2"},
        {"\x01", K::Query, ""},
        {"x\x01"
         "ACTION y\x01",
         K::Plain,
         "x\x01"
         "ACTION y\x01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        CtcpReading r = ReadCtcp(c.in);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(std::string(r.text), c.text);
    }
}

// A marker is accepted when the count is 2 to 200 and the index is 1 to the count. The blank after
// the bracket may be absent only if the text ends there: "[2/2]" is read, "[1/2]x" is not.
TEST(Markers, PartMarkersReadBackWhatTheyWriteAndNothingLooser) {
    struct Case {
        std::string text;
        std::optional<std::pair<std::size_t, std::size_t>> part;
        std::string rest;
    };
    const Case cases[] = {
        {"[1/2] one", std::pair<std::size_t, std::size_t>{1, 2}, "one"},
        {"[2/2] ", std::pair<std::size_t, std::size_t>{2, 2}, ""},
        {"[200/200] x", std::pair<std::size_t, std::size_t>{200, 200}, "x"},
        {"[1/1] x", std::nullopt, ""},    // one part needs no marker
        {"[1/201] x", std::nullopt, ""},  // too many parts
        {"[0/2] x", std::nullopt, ""},
        {"[3/2] x", std::nullopt, ""},
        {"[a/2] x", std::nullopt, ""},
        {"[-1/2] x", std::nullopt, ""},
        {"[2/2]", std::pair<std::size_t, std::size_t>{2, 2}, ""},  // the blank trimmed away
        {"[1/3]", std::pair<std::size_t, std::size_t>{1, 3}, ""},
        {"[1/2]x", std::nullopt, ""},
        {"1/2] x", std::nullopt, ""},
        {"[1 2] x", std::nullopt, ""},
        {"[1/2", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string_view rest;
        auto part = ReadPartMarker(c.text, &rest);
        // An ASSERT, since the checks below dereference both optionals; a mismatch has to end the
        // test first. The rest column means nothing in rows that expect no marker.
        ASSERT_EQ(part.has_value(), c.part.has_value());
        if (part) {
            EXPECT_EQ(part->index, c.part->first);
            EXPECT_EQ(part->count, c.part->second);
            EXPECT_EQ(rest, c.rest);
        }
    }
    for (NotePart p : {NotePart{1, 2}, NotePart{17, 99}, NotePart{200, 200}}) {
        std::string_view rest;
        auto back = ReadPartMarker(PartMarker(p) + "text", &rest);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->index, p.index);
        EXPECT_EQ(back->count, p.count);
        EXPECT_EQ(rest, "text");
    }
}

// The value is id, index and count, parted by exactly two slashes; "id/1/2/3" is refused rather
// than taking part of it as the id. The id may be empty, but an empty number is not accepted. The
// cap of 200 parts and the index range match the part markers, except that a count of one is valid
// here.
TEST(Markers, NoteTagsCarryIdPartAndCount) {
    struct Case {
        std::string value;
        bool ok;
        std::string id;
        std::size_t index, count;
    };
    const Case cases[] = {
        {"7x123/1/3", true, "7x123", 1, 3}, {"/1/1", true, "", 1, 1},  // one part is a note too
        {"id/2/1", false, "", 0, 0},        {"id/1/201", false, "", 0, 0},
        {"id/1", false, "", 0, 0},          {"id//2", false, "", 0, 0},
        {"id/1/2/3", false, "", 0, 0},      {"", false, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string_view id;
        auto part = ReadNoteTag(c.value, &id);
        ASSERT_EQ(part.has_value(), c.ok);
        if (part) {
            EXPECT_EQ(id, c.id);
            EXPECT_EQ(part->index, c.index);
            EXPECT_EQ(part->count, c.count);
        }
    }
    std::string_view id;
    auto part = ReadNoteTag(NoteTagValue("abc", {4, 9}), &id);
    ASSERT_TRUE(part);
    EXPECT_EQ(id, "abc");
    EXPECT_EQ(part->index, 4u);
}

// The mark needs an opening bracket at the start, a name that is not empty, and a closing bracket
// followed by a blank. The text after that blank may be empty, as in "[#a] ".
TEST(Markers, AWhisperMarkNamesItsChannel) {
    struct Case {
        std::string text;
        std::optional<std::string> channel;
        std::string rest;
    };
    const Case cases[] = {
        {"[#a] psst", "#a", "psst"}, {"[#a] ", "#a", ""},
        {"[#a b] x", "#a b", "x"},  // the first "] " ends it
        {"[#a]x", std::nullopt, ""}, {"[] x", std::nullopt, ""},
        {"#a] x", std::nullopt, ""}, {"[#a", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string_view rest;
        auto channel = ReadWhisperMark(c.text, &rest);
        ASSERT_EQ(channel.has_value(), c.channel.has_value());
        if (channel) {
            EXPECT_EQ(*channel, *c.channel);
            EXPECT_EQ(rest, c.rest);
        }
    }
    // The written mark ends in the blank that ReadWhisperMark requires, so message text can be put
    // straight after it.
    EXPECT_EQ(WhisperMark("#room"), "[#room] ");
}

// The mode is the single letter enclosed by "(+" and ")". Nothing, a digit, two letters or an
// unclosed bracket in that place gives no mode, so a caller has to handle nullopt even for a text
// that does speak of a full channel.
TEST(Markers, ARefusalsTextNamesTheModeThatRefused) {
    struct Case {
        std::string text;
        std::optional<char> mode;
    };
    const Case cases[] = {
        {"Cannot join channel (+R) -- Registered users only", 'R'},  // ngIRCd, as 471
        {"Cannot join channel (+l) -- Channel is full, try later", 'l'},
        {"Cannot join channel (+l)", 'l'},                        // hybrid
        {"Cannot join channel (channel is full)", std::nullopt},  // InspIRCd
        {"Cannot join channel (+)", std::nullopt},
        {"Cannot join channel (+lk)", std::nullopt},
        {"(+1)", std::nullopt},
        {"(+k", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing the optionals directly checks presence and letter together, so no dereference
        // needs guarding here.
        EXPECT_EQ(ReadRefusalMode(c.text), c.mode);
    }
}

// The bracket must open the topic and start with "+", which is not part of the modes returned.
// "[+klnt secret 9] hi there" gives the modes "klnt", the arguments "secret" and "9" in their
// order, and the topic "hi there". At most one blank after the bracket is removed, so a second one
// stays in the topic; unlike the whisper mark, the bracket is also read when no blank follows.
// "[+]" is valid and gives empty modes.
TEST(Markers, TheListBracketGivesModesArgumentsAndTheTopicAfterIt) {
    struct Case {
        std::string topic;
        bool ok;
        std::string modes;
        std::vector<std::string> args;
        std::string rest;
    };
    const Case cases[] = {
        {"[+nt] hello", true, "nt", {}, "hello"},
        {"[+klnt secret 9] hi there", true, "klnt", {"secret", "9"}, "hi there"},
        {"[+nt]", true, "nt", {}, ""},
        {"[+nt]no blank", true, "nt", {}, "no blank"},
        {"[+]  two blanks", true, "", {}, " two blanks"},
        {"[nt] hello", false, "", {}, ""},
        {"[+nt hello", false, "", {}, ""},
        {"hello [+nt]", false, "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        auto b = ReadListBracket(c.topic);
        // Rows with ok false leave modes, args and rest as fillers; those are compared only after
        // a successful read.
        ASSERT_EQ(b.has_value(), c.ok);
        if (b) {
            EXPECT_EQ(b->modes, c.modes);
            EXPECT_EQ(b->args, c.args);
            EXPECT_EQ(b->topic, c.rest);
        }
    }
}

}  // namespace
}  // namespace chatpr::irc
