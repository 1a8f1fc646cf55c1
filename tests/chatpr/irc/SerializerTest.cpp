/*
 * Checks the exact bytes that Serializer's builders produce and the inputs they refuse. A builder
 * returns an OutLine that holds either one finished line ending in CR LF or an error with empty
 * bytes, and WithTags takes such a line and puts escaped tags in front of it or passes its error
 * on. Several tests send the result back through ParseLine, so that what is written is also what a
 * reader gets. Expected values sit in tables whose lines are built when the table is, before the
 * loop below it compares them.
 */
#include "chatpr/irc/Serializer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "chatpr/irc/Parser.h"

namespace chatpr::irc {
namespace {

using Fields = std::array<std::string, 3>;

// One row for the test that damages each field in turn. The build function takes three fields
// whatever it uses, and the fields count says how many of them reach the line; a count set too
// high would damage a field the builder ignores and fail the test.
struct Builder {
    const char* name;
    int fields;
    std::function<OutLine(const Fields&)> build;
    // Sound fields for it: a channel first, unless its first field is a nickname.
    Fields good = {"#room", "kim", "x"};
};

// The table is built once and returned by reference, which stays valid because it is static. A
// builder is covered by the line break test only if it has a row here. NICK, INVITE and WHOIS
// bring their own fields, since their first one must be a nickname and "#room" would be refused.
const std::vector<Builder>& Builders() {
    using S = Serializer;
    static const std::vector<Builder> builders{
        {"PASS", 1, [](const Fields& f) { return S::Pass(f[0]); }},
        {"NICK", 1, [](const Fields& f) { return S::Nick(f[0]); }, {"kim", "x", "x"}},
        {"USER", 2, [](const Fields& f) { return S::User(f[0], f[1]); }},
        {"CAP REQ", 1, [](const Fields& f) { return S::CapReq(f[0]); }},
        {"PING", 1, [](const Fields& f) { return S::Ping(f[0]); }},
        {"PONG", 1, [](const Fields& f) { return S::Pong(f[0]); }},
        {"QUIT", 1, [](const Fields& f) { return S::Quit(f[0]); }},
        {"JOIN", 2, [](const Fields& f) { return S::Join(f[0], f[1]); }},
        {"PART", 2, [](const Fields& f) { return S::Part(f[0], f[1]); }},
        {"PRIVMSG", 2, [](const Fields& f) { return S::Privmsg(f[0], f[1]); }},
        {"NOTICE", 2, [](const Fields& f) { return S::Notice(f[0], f[1]); }},
        {"TOPIC", 2, [](const Fields& f) { return S::Topic(f[0], f[1]); }},
        {"TOPIC?", 1, [](const Fields& f) { return S::TopicQuery(f[0]); }},
        {"KICK", 3, [](const Fields& f) { return S::Kick(f[0], f[1], f[2]); }},
        {"INVITE", 2, [](const Fields& f) { return S::Invite(f[0], f[1]); }, {"kim", "#room", "x"}},
        {"MODE", 3, [](const Fields& f) { return S::Mode(f[0], f[1], {f[2]}); }},
        {"LIST", 1, [](const Fields& f) { return S::List(f[0]); }},
        {"NAMES", 1, [](const Fields& f) { return S::Names(f[0]); }},
        {"WHO", 1, [](const Fields& f) { return S::Who(f[0]); }},
        {"WHOIS", 1, [](const Fields& f) { return S::Whois(f[0]); }, {"kim", "x", "x"}},
    };
    return builders;
}

TEST(SerializerTest, LineBreakOrNulInAnyFieldOfAnyBuilderIsRefused) {
    // The NUL is made by count because the literal "\0" converts to an empty string, which would
    // damage nothing.
    const std::string bad[] = {"\r", "\n", "\r\n", std::string(1, '\0')};
    for (const auto& b : Builders()) {
        // Sound fields first: exactly one line that parses back.
        Fields good = b.good;
        OutLine fine = b.build(good);
        ASSERT_TRUE(fine.ok()) << b.name << ": " << LineErrorText(fine.error());
        // The first CR LF has to be the last two bytes, so the output is one line and not several.
        EXPECT_EQ(fine.bytes().find("\r\n"), fine.bytes().size() - 2) << b.name;
        // Our requests may carry fewer parameters than the server's messages of that name.
        ParseError why = ParseError::None;
        // Only the reason matters here, so the parsed message is ignored. TooFewParams is reached
        // after the line's form has been accepted, whereas another error would mean that the
        // builder wrote something malformed.
        ParseLine(fine.bytes(), &why);
        EXPECT_TRUE(why == ParseError::None || why == ParseError::TooFewParams) << b.name;
        for (int field = 0; field < b.fields; ++field) {
            for (const auto& br : bad) {
                // The bad bytes go before the field, after it and into its middle, which makes 12
                // tries for each field with the four kinds of break.
                for (int where = 0; where < 3; ++where) {
                    Fields f = good;
                    f[field] = where == 0   ? br + f[field]
                               : where == 1 ? f[field] + br
                                            : "a" + br + "QUIT";
                    OutLine out = b.build(f);
                    SCOPED_TRACE(std::string(b.name) + " field " + std::to_string(field));
                    EXPECT_FALSE(out.ok());
                    // The forbidden byte has to be reported ahead of the other rules. The middle
                    // variant of a channel starts with "a" and would also be a BadChannel, and a
                    // bad nickname or key could hide the break in the same way.
                    EXPECT_EQ(out.error(), LineError::ForbiddenByte);
                    EXPECT_TRUE(out.bytes().empty());
                }
            }
        }
    }
}

TEST(SerializerTest, TrailingColonOnlyWhereNeededOrForFreeTexts) {
    using S = Serializer;
    struct Case {
        OutLine line;
        const char* expected;
    };
    // Free texts such as a message, a topic or a kick reason get the colon even when they are one
    // word. Build adds it only if the last parameter is empty or has a blank, so "b" goes bare and
    // "b c" does not. An empty reason is left out altogether, but an empty topic must keep its
    // colon: "TOPIC #a" without it is the query that TopicQuery sends.
    const Case cases[] = {
        {S::Nick("kim"), "NICK kim\r\n"},
        {S::Join("#a"), "JOIN #a\r\n"},
        {S::Join("#a", "pw"), "JOIN #a pw\r\n"},
        {S::Privmsg("#a", "hi"), "PRIVMSG #a :hi\r\n"},
        {S::Privmsg("#a", ":)"), "PRIVMSG #a ::)\r\n"},
        {S::Topic("#a", ""), "TOPIC #a :\r\n"},
        {S::TopicQuery("#a"), "TOPIC #a\r\n"},
        {S::Kick("#a", "kim", "bye now"), "KICK #a kim :bye now\r\n"},
        {S::Kick("#a", "kim", ""), "KICK #a kim\r\n"},
        {S::User("kim", "Kim Minsu"), "USER kim 0 * :Kim Minsu\r\n"},
        {S::Pong("a b"), "PONG :a b\r\n"},
        {S::Quit(""), "QUIT\r\n"},
        {S::Mode("#a", "+l", {"20"}), "MODE #a +l 20\r\n"},
        {S::Mode("#a"), "MODE #a\r\n"},
        {S::List(), "LIST\r\n"},
        {S::CapLs(), "CAP LS 302\r\n"},
        {S::CapReq("message-tags"), "CAP REQ :message-tags\r\n"},
        {S::Build("X", {"a", "b c"}), "X a :b c\r\n"},
        {S::Build("X", {"a", ""}), "X a :\r\n"},
        {S::Build("X", {"a", "b"}), "X a b\r\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.line.ok()) << c.expected;
        EXPECT_EQ(c.line.bytes(), c.expected);
    }
}

TEST(SerializerTest, NamesMustBeOneWord) {
    using S = Serializer;
    struct Case {
        OutLine line;
        LineError error;
    };
    // A name may not be empty, hold a blank or start with a colon, as any of these would change
    // how the line splits into parameters; the leading colon is reported as SpaceInParam too.
    // Build allows an empty or blank-holding parameter only in last place, where the colon can
    // carry it, so {"", "b"} and {"a b", "c"} are refused.
    const Case cases[] = {
        {S::Nick(""), LineError::EmptyParam},
        {S::Nick("a b"), LineError::SpaceInParam},
        {S::Nick(":kim"), LineError::SpaceInParam},
        {S::Join("#a b"), LineError::SpaceInParam},
        {S::Join("#a", "k y"), LineError::SpaceInParam},
        {S::Privmsg("", "x"), LineError::EmptyParam},
        {S::Privmsg("kim", ""), LineError::EmptyParam},
        {S::Kick("#a", "a b", "r"), LineError::SpaceInParam},
        {S::Invite("kim", ""), LineError::EmptyParam},
        {S::Mode("#a", "", {"x"}), LineError::EmptyParam},
        {S::Build("", {}), LineError::BadCommand},
        {S::Build("PRIV MSG", {}), LineError::BadCommand},
        {S::Build("X", {"", "b"}), LineError::EmptyParam},
        {S::Build("X", {"a b", "c"}), LineError::SpaceInParam},
        {S::Privmsg("#a", std::string(600, 'x')), LineError::TooLong},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.line.ok());
        EXPECT_EQ(c.line.error(), c.error);
    }
}

// Some literals are split after the escape because \x takes in every hex digit that follows.
// Written in one piece, "\x01ACTION" would read the A and C as part of the number.
TEST(SerializerTest, ColourAndCtcpBytesPassUnchanged) {
    // A text may end in half a colour code or an unclosed CTCP; both are just bytes.
    for (std::string text : {"red\x03",
                             "x\x03"
                             "4,",
                             "\x01"
                             "ACTION waves",
                             "\x02\x1f\x0f"}) {
        OutLine l = Serializer::Privmsg("#a", text);
        ASSERT_TRUE(l.ok());
        auto m = ParseLine(l.bytes());
        ASSERT_TRUE(m);
        EXPECT_EQ(m->param(1), text);
    }
}

TEST(SerializerTest, LongestLineThatFitsIsAccepted) {
    // The frame "PRIVMSG #a :" with its CR LF takes 14 bytes, which leaves 498 for the text. That
    // makes 512 in all, the line end included, and one byte more is TooLong.
    std::string text(512 - std::string("PRIVMSG #a :\r\n").size(), 'x');
    EXPECT_TRUE(Serializer::Privmsg("#a", text).ok());
    EXPECT_EQ(Serializer::Privmsg("#a", text + "x").error(), LineError::TooLong);
}

TEST(SerializerTest, TagValuesGoEscapedAndParseBackAsTheyWere) {
    struct Case {
        std::string value;
        std::string wire;  // as it stands between '=' and the next ';' or blank
    };
    // The backslash itself must be escaped as well. A value of backslash and s goes out as \\s;
    // sent as it is, it would come back as a blank. Bytes above 127 and '=' need no escape, since
    // only the first '=' ends the key.
    const Case cases[] = {
        {"#room", "#room"},
        {"a;b", "a\\:b"},
        {"two words", "two\\swords"},
        {"back\\slash", "back\\\\slash"},
        {"line\r\nbreak", "line\\r\\nbreak"},
        {"\\s", "\\\\s"},
        {"\xed\x95\x9c", "\xed\x95\x9c"},
        {"=", "="},
    };
    for (const auto& c : cases) {
        // The second tag has an empty value and goes out as its bare key, with no '='. It still
        // parses back as present and empty.
        OutLine l =
            Serializer::WithTags({{"+draft/channel-context", c.value}, {"+confab/cont", ""}},
                                 Serializer::Privmsg("kim", "hi"));
        ASSERT_TRUE(l.ok()) << c.wire << ": " << LineErrorText(l.error());
        EXPECT_EQ(l.bytes(),
                  "@+draft/channel-context=" + c.wire + ";+confab/cont PRIVMSG kim :hi\r\n");
        // No raw line break or NUL anywhere but the end.
        EXPECT_EQ(l.bytes().find_first_of(std::string_view("\r\n\0", 3)), l.bytes().size() - 2);
        auto m = ParseLine(l.bytes());
        ASSERT_TRUE(m) << c.wire;
        EXPECT_EQ(m->tag("+draft/channel-context"), c.value);
        EXPECT_EQ(m->tag("+confab/cont"), "");
        EXPECT_EQ(m->command, "PRIVMSG");
        EXPECT_EQ(m->param(1), "hi");
    }
}

TEST(SerializerTest, TagsAreRefusedWholeForBadKeysNulOrARefusedLine) {
    struct Case {
        std::string key;
        std::string value;
        LineError error;
    };
    // A key is letters, digits and hyphens, with at most one '+' in front and optionally a vendor
    // part before a slash. The vendor part may hold dots, as in "+example.org/note-2", but neither
    // side of the slash may be empty and an underscore is refused in both. A NUL in a value has no
    // escape, so it is an error, unlike CR and LF.
    const Case cases[] = {
        {"", "x", LineError::BadTagKey},
        {"+", "x", LineError::BadTagKey},
        {"a b", "x", LineError::BadTagKey},
        {"a=b", "x", LineError::BadTagKey},
        {"a;b", "x", LineError::BadTagKey},
        {"a\r\nPRIVMSG", "x", LineError::BadTagKey},
        {"a_b", "x", LineError::BadTagKey},
        {"vendor/", "x", LineError::BadTagKey},
        {"/name", "x", LineError::BadTagKey},
        {"ven_dor/name", "x", LineError::BadTagKey},
        {"++name", "x", LineError::BadTagKey},
        {"name+", "x", LineError::BadTagKey},
        {"\xed\x95\x9c", "x", LineError::BadTagKey},
        {"+confab/note", std::string("a\0b", 3), LineError::ForbiddenByte},
        {"+example.org/note-2", "ok", LineError::None},
        {"time", "", LineError::None},
    };
    for (const auto& c : cases) {
        // A sound tag goes first, so a bad second one shows that the whole line is refused instead
        // of being sent with the tags that were good.
        OutLine l = Serializer::WithTags({{"msgid", "1"}, {c.key, c.value}},
                                         Serializer::Privmsg("#a", "hi"));
        EXPECT_EQ(l.error(), c.error) << c.key;
        EXPECT_EQ(l.bytes().empty(), c.error != LineError::None) << c.key;
    }
    // The line was already refused by Privmsg for its line break. WithTags has to keep that error,
    // as a tagged line made from empty bytes would carry tags and no command.
    OutLine refused = Serializer::WithTags({{"a", "b"}}, Serializer::Privmsg("#a", "x\ny"));
    EXPECT_EQ(refused.error(), LineError::ForbiddenByte);
    EXPECT_TRUE(refused.bytes().empty());
    // No tags: the line as it was.
    EXPECT_EQ(Serializer::WithTags({}, Serializer::Ping("t")).bytes(), "PING t\r\n");
}

TEST(SerializerTest, TagsUpTo8191BytesAreAccepted) {
    // "k=" and the value; '@' and the blank after the tags are not counted.
    std::string value(kMaxOutTagBytes - 2, 'v');
    OutLine fits = Serializer::WithTags({{"k", value}}, Serializer::Privmsg("#a", "hi"));
    ASSERT_TRUE(fits.ok());
    auto m = ParseLine(fits.bytes());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tag("k"), value);
    EXPECT_EQ(Serializer::WithTags({{"k", value + "v"}}, Serializer::Privmsg("#a", "hi")).error(),
              LineError::TooLong);
    // An escape counts as the two bytes it takes on the wire.
    std::string spaces(kMaxOutTagBytes / 2, ' ');
    EXPECT_EQ(Serializer::WithTags({{"k", spaces}}, Serializer::Privmsg("#a", "hi")).error(),
              LineError::TooLong);
    // Across several tags too.
    std::string half(kMaxOutTagBytes / 2, 'v');
    EXPECT_EQ(
        Serializer::WithTags({{"a", half}, {"b", half}}, Serializer::Privmsg("#a", "hi")).error(),
        LineError::TooLong);
}

}  // namespace
}  // namespace chatpr::irc

namespace chatpr::irc {
namespace {

TEST(SerializerTest, EveryNameIsCheckedAgainstTheGrammarOfItsKind) {
    using S = Serializer;
    // Rules of a server where only '#' starts a channel. They turn "&x" around: under the defaults
    // it is a channel and no nickname, here it is a nickname and no channel.
    const NameRules hashOnly{"#"};
    struct Case {
        const char* what;
        OutLine line;
        LineError error;
    };
    // The kind decides how a target is judged: "#a" is a fine target for a plain message but a
    // BadNickname once the caller asks for NameKind::Nickname. Mode picks the kind from its
    // letters, so the argument of +o is checked as a nickname, of +k as a key and of +b as a mask.
    // The comma is refused in each of these kinds because IRC reads it as a list separator, which
    // would make one name into two.
    const Case cases[] = {
        // What went out before as more than the one name it was.
        {"a whisper to a channel", S::Privmsg("#a", "x", NameKind::Nickname),
         LineError::BadNickname},
        {"a note to a channel", S::Privmsg("&a", "x", NameKind::Nickname), LineError::BadNickname},
        {"a kick of two", S::Kick("#a", "x,me", ""), LineError::BadNickname},
        {"a message to two", S::Privmsg("x,y", "hi"), LineError::BadNickname},
        {"an invitation of two", S::Invite("x,y", "#a"), LineError::BadNickname},
        {"a nickname of two", S::Nick("a,b"), LineError::BadNickname},
        {"two channels", S::Join("#j1,#j2"), LineError::BadChannel},
        {"two keys", S::Join("#j4", "k,0"), LineError::BadKey},
        {"a key that names a channel", S::Mode("#a", "+k", {"k4,#b"}), LineError::BadKey},
        {"a WHO of two", S::Who("#a,#b"), LineError::BadChannel},
        {"a ban of everyone", S::Ban("#a", "*"), LineError::BadNickname},
        {"wildcards", S::Nick("a?b"), LineError::BadNickname},
        {"a user mask", S::Kick("#a", "x!y@z", ""), LineError::BadNickname},
        {"an op of a mask", S::Mode("#a", "+o", {"x@y"}), LineError::BadNickname},
        {"a channel without its type", S::Join("a"), LineError::BadChannel},
        {"a channel with BELL",
         S::Join("#a\x07"
                 "b"),
         LineError::BadChannel},
        {"a ban mask of several", S::Mode("#a", "+b", {"a!*@*,b!*@*"}), LineError::BadMask},
        // The server's channel types decide.
        {"& is a channel by default", S::Nick("&x"), LineError::BadNickname},
        {"& is a nickname where only # is a channel", S::Nick("&x", hashOnly), LineError::None},
        {"& is no channel there", S::Join("&x", {}, hashOnly), LineError::BadChannel},
        // What stays allowed.
        {"a plain nickname", S::Privmsg("kim", "x", NameKind::Nickname), LineError::None},
        {"a message to a channel", S::Privmsg("#a", "x"), LineError::None},
        {"a nickname of IRC's specials", S::Nick("[k]{i}|m^_`-"), LineError::None},
        {"a key with odd bytes", S::Join("#a", "k*?!@"), LineError::None},
        {"a ban of a nickname", S::Ban("#a", "kim"), LineError::None},
        {"a key taken away", S::Mode("#a", "-k", {"*"}), LineError::None},
        {"all users", S::Who("*", NameKind::Mask), LineError::None},
        {"a WHO of one nickname", S::Who("kim", NameKind::Nickname), LineError::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.line.error(), c.error) << LineErrorText(c.line.error());
        // Bytes are present exactly when there is no error, so a refused line leaves nothing that
        // could be sent by mistake.
        EXPECT_EQ(c.line.bytes().empty(), c.error != LineError::None);
    }
    // Ban takes a nickname and makes the mask itself. This is why "*" is refused above: it would
    // become *!*@*, which matches every user.
    EXPECT_EQ(S::Ban("#a", "kim").bytes(), "MODE #a +b kim!*@*\r\n");
}

}  // namespace
}  // namespace chatpr::irc
