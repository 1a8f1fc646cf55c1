/*
 * Checks what ServerFeatures learns from a server's 005 and 004 lines and how that changes the
 * reading of names and modes. A line goes through ParseLine first, then Read or ReadMyInfo stores
 * what it says, and IsChannel, Fold, ReadNamesEntry and Walk answer by it. An object that has read
 * nothing answers by defaults, which several tests use for comparison.
 */
#include "chatpr/irc/ServerFeatures.h"

#include <gtest/gtest.h>

#include "chatpr/irc/Parser.h"

namespace chatpr::irc {
namespace {

ServerFeatures From(const std::string& line) {
    ServerFeatures f;
    auto m = ParseLine(line);
    // Not an ASSERT, because that returns without a value and is allowed only in void functions.
    // After a failure the caller gets the defaults.
    EXPECT_TRUE(m) << line;
    if (m) {
        f.Read(*m);
    }
    return f;
}

// PREFIX pairs letters and signs by position, highest rank first: q with ~, a with &, o with @, h
// with % and v with +. The comma-separated CHANMODES groups decide which letters take an argument.
const char* kInspircd =
    ":irc.local 005 me CASEMAPPING=rfc1459 CHANMODES=IXbeg,k,Hfjl,ACKMNOPQRSTcimnprstz "
    "CHANTYPES=# PREFIX=(qaohv)~&@%+ :are supported by this server";

TEST(ServerFeatures, ChannelTypesComeFromTheServerOrTheDefault) {
    ServerFeatures plain;
    ServerFeatures insp = From(kInspircd);
    struct Case {
        std::string name;
        bool plain, insp;
    };
    // By default '#', '&', '+' and '!' start a channel. The sample server names only '#', so the
    // other three stop counting.
    const Case cases[] = {
        {"#a", true, true},  {"&a", true, false}, {"+a", true, false},
        {"!a", true, false}, {"a", false, false}, {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plain.IsChannel(c.name), c.plain);
        EXPECT_EQ(insp.IsChannel(c.name), c.insp);
    }
}

TEST(ServerFeatures, NamesFoldByTheServersCaseMapping) {
    struct Case {
        const char* mapping;  // nullptr: the server said nothing
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {nullptr, "Kim", "kIM", true},
        {nullptr, "[x]", "{X}", true},  // RFC 1459's own
        {"rfc1459", "a[\\]^", "A{|}~", true},
        {"strict-rfc1459", "a[\\]", "A{|}", true},
        {"strict-rfc1459", "^", "~", false},
        {"ascii", "Kim", "KIM", true},
        {"ascii", "[x]", "{x}", false},
        {"ascii", "\xc0", "\xe0", false},  // no folding past ASCII
        {"rfc1459", "\xb1\xe8", "\xb1\xe8", true},
        {"rfc1459", "a", "b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mapping ? c.mapping : "none") + " " + c.a + " " + c.b);
        ServerFeatures f =
            c.mapping ? From(std::string(":s 005 me CASEMAPPING=") + c.mapping + " :are supported")
                      : ServerFeatures();
        // Only the two results are compared, so the test does not fix whether folding goes to
        // upper or lower case.
        EXPECT_EQ(f.Fold(c.a) == f.Fold(c.b), c.same);
    }
}

TEST(ServerFeatures, NamesEntriesGiveRankNickAndUser) {
    ServerFeatures insp = From(kInspircd);
    struct Case {
        std::string entry;
        bool host;
        std::string nick, user;
    };
    // An entry is rank signs, then nick!user@host. The host flag is true for '@' or a sign ranked
    // above it, also when several signs are given. The user is read only if both '!' and '@' are
    // there, so "x!id" gives none, and a sign alone gives an empty nick.
    const Case cases[] = {
        {"x", false, "x", ""},
        {"@x", true, "x", ""},
        {"+x", false, "x", ""},
        {"~x", true, "x", ""},   // above the operator
        {"%x", false, "x", ""},  // half-operator: below
        {"~@+x!id@host", true, "x", "id"},
        {"x!@host", false, "x", ""},
        {"x!id", false, "x", ""},
        {"@", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        auto e = insp.ReadNamesEntry(c.entry);
        EXPECT_EQ(e.host, c.host);
        EXPECT_EQ(e.nick, c.nick);
        EXPECT_EQ(e.user, c.user);
    }
}

TEST(ServerFeatures, ModeStringsTakeArgumentsByTheServersGroups) {
    ServerFeatures insp = From(kInspircd);
    using K = ServerFeatures::ModeChange::Kind;
    struct Change {
        K kind;
        bool adding;
        char mode;
        bool host;
        std::string arg;
    };
    struct Case {
        std::string modes;
        std::vector<std::string> args;
        std::vector<Change> changes;
    };
    // Arguments are taken from left to right, by those letters that need one. In "-lk+b" the l
    // takes none, so "key" goes to k and the mask to b; giving l an argument would shift both. In
    // "+jm" j takes "3:5" while m is a plain flag. Modes without a leading sign count as added.
    const Case cases[] = {
        {"+o", {"x"}, {{K::Member, true, 'o', true, "x"}}},
        {"-v+h",
         {"x", "y"},
         {{K::Member, false, 'v', false, "x"}, {K::Member, true, 'h', false, "y"}}},
        {"+kl",
         {"key", "9"},
         {{K::Key, true, 'k', false, "key"}, {K::Limit, true, 'l', false, "9"}}},
        // Removing a limit takes no argument; removing a key does.
        {"-lk+b",
         {"key", "*!*@*"},
         {{K::Limit, false, 'l', false, ""},
          {K::Key, false, 'k', false, "key"},
          {K::Other, true, 'b', false, "*!*@*"}}},
        {"+nt", {}, {{K::Other, true, 'n', false, ""}, {K::Other, true, 't', false, ""}}},
        // A missing argument reads as empty and shifts nothing.
        {"+ol", {"x"}, {{K::Member, true, 'o', true, "x"}, {K::Limit, true, 'l', false, ""}}},
        {"kl", {"k", "3"}, {{K::Key, true, 'k', false, "k"}, {K::Limit, true, 'l', false, "3"}}},
        {"+jm", {"3:5"}, {{K::Other, true, 'j', false, "3:5"}, {K::Other, true, 'm', false, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modes);
        auto changes = insp.Walk(c.modes, c.args);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the length
        // of the first.
        ASSERT_EQ(changes.size(), c.changes.size());
        for (std::size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].kind, c.changes[i].kind) << i;
            EXPECT_EQ(changes[i].adding, c.changes[i].adding) << i;
            EXPECT_EQ(changes[i].mode, c.changes[i].mode) << i;
            EXPECT_EQ(changes[i].hostRank, c.changes[i].host) << i;
            EXPECT_EQ(changes[i].arg, c.changes[i].arg) << i;
        }
    }
}

TEST(ServerFeatures, OnlyServersThatPutModesInListRepliesAreReadForThem) {
    struct Case {
        std::string myInfo;
        bool shows;
    };
    // The answer depends on the version, the third parameter of the 004 line. The last line ends
    // before it and must read as false.
    const Case cases[] = {
        {":irc.local 004 me irc.local InspIRCd-3 iosw biklmnopstv :bklov", true},
        {":h.test 004 me h.test ircd-hybrid-1:8.2.43+dfsg.1-1 BDFGHX CIKLMN Ibehklov", true},
        {":n.test 004 me n.test ngircd-26.1 abBcCFiIoqrRswx abehiIklmMnoOPqQrRstvVz", false},
        {":u.test 004 me u.test UnrealIRCd-6.1.0 iowrsxzdHtIDZRqpWGTSB lvhopsmntikr", false},
        {":x.test 004 me x.test", false},  // no version at all
    };
    EXPECT_FALSE(ServerFeatures().listShowsModes());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.myInfo);
        auto m = ParseLine(c.myInfo);
        ASSERT_TRUE(m);
        ServerFeatures f;
        f.ReadMyInfo(*m);
        EXPECT_EQ(f.listShowsModes(), c.shows);
        // Reset has to drop the answer as well, or it would carry over to the next server read
        // into the same object.
        f.Reset();
        EXPECT_FALSE(f.listShowsModes());
    }
}

}  // namespace
}  // namespace chatpr::irc
