// Notices and client queries (CTCP) through the session: where a NOTICE shows, and what the
// queries of ordinary clients are answered with.
#include <gtest/gtest.h>

#include <regex>

#include "chatpr/EventTable.h"
#include "chatpr/client/CtcpAnswers.h"
#include "platform/text/Cp949.h"
#include "tests/chatpr/component/LinkedComponent.h"

namespace chatpr::test {
namespace {

using automation::DispatchDriver;
using LinesOut = std::vector<std::string>;

std::string Ctcp(const std::string& text) {
    return "\x01" + text + "\x01";
}

TEST(NoticeLines, ANoticeShowsInItsRoomOrFromItsSender) {
    struct Case {
        const char* what;
        bool inRoom;       // #a, with x in it, is open
        std::string line;  // from the server, UTF-8
        automation::DispId id;
        std::string sender;  // CP949, as the control gets it
        std::int32_t kind;
        std::string text;  // CP949
    };
    const Case cases[] = {
        {"to the room", true, ":bob!u@h NOTICE #a :방 공지입니다", event::kMessage, "_-bob-_", 0,
         KO("방 공지입니다")},
        {"to the room, coloured", true, ":x!u@h NOTICE #a :/red hi", event::kMessage, "_-x-_", 0,
         "/red hi"},
        {"with formatting codes", true,
         ":bob!u@h NOTICE #a :\x02굵게\x02 \x03"
         "04빨강",
         event::kMessage, "_-bob-_", 0, KO("굵게 빨강")},
        {"to us from a member", true, ":x!u@h NOTICE me :hi", event::kMessage, "_-x-_", 32, "hi"},
        {"to us from a service", true, ":NickServ!s@services NOTICE me :Please identify.",
         event::kMessage, "_-NickServ-_", 32, "Please identify."},
        {"from the server", true, ":irc.local NOTICE me :*** Server going down", event::kMessage,
         "_-irc.local-_", 32, "*** Server going down"},
        // Nowhere to show it: a service's, to be answered, as a note.
        {"from a service in no room", false,
         ":NickServ!s@services NOTICE me :This nickname is registered.", event::kPrivateMessage,
         "_NickServ_", 0, "This nickname is registered."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        Ref<automation::Dispatch> ch = c.inRoom ? comp.Enter("#a", "@x") : nullptr;
        comp.rec().Clear();
        comp.Feed(c.line);
        auto got = comp.rec().Of(c.id);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(comp.rec().events().size(), 1u);
        const std::size_t first = c.id == event::kMessage ? 1 : 0;
        if (c.id == event::kMessage) {
            EXPECT_EQ(got[0].ObjectAt(0), ch);
        }
        EXPECT_EQ(got[0].TextAt(first), c.sender);
        EXPECT_EQ(got[0].IntAt(first + 1), c.kind);
        EXPECT_EQ(got[0].TextAt(first + 2), c.text);
        EXPECT_TRUE(comp.TakeSent().empty());
    }
}

TEST(NoticeLines, NoticesThatAreNobodysToShowShowNothing) {
    const std::string lines[] = {
        ":bob!u@h NOTICE #zz :not our room",
        // A note would hold back what follows (often the lost connection): only in the log.
        ":irc.local NOTICE me :*** Server going down",
        // A client query's answer, or a query made in a notice: never shown, never answered.
        ":bob!u@h NOTICE me :" + Ctcp("PING 12345"),
        ":bob!u@h NOTICE me :" + Ctcp("VERSION"),
        ":bob!u@h NOTICE #a :" + Ctcp("VERSION irssi"),
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        LinkedComponent comp;
        comp.LogIn();
        auto ch = comp.Enter("#a", "@x");
        DispatchDriver(ch).InvokeMethod(dispid::kLeaveChannel);  // no room open
        comp.TakeSent();
        comp.rec().Clear();
        comp.Feed(line);
        EXPECT_TRUE(comp.rec().events().empty());
        EXPECT_TRUE(comp.TakeSent().empty());
    }
}

// A notice to us shows where the user may be looking: in each open room shared with its
// sender, else in every open room; a room being left is none.
TEST(NoticeLines, ANoticeToUsShowsInTheRoomsSharedWithItsSenderElseInEvery) {
    LinkedComponent comp;
    comp.LogIn();
    auto a = comp.Enter("#a", "x");
    auto b = comp.Enter("#b", "x y");
    auto c = comp.Enter("#c", "y");
    auto d = comp.Enter("#d", "x");
    DispatchDriver(d).InvokeMethod(dispid::kLeaveChannel);
    const struct {
        std::string from;
        std::vector<Ref<automation::Dispatch>> rooms;
    } cases[] = {{"X", {a, b}}, {"z", {a, b, c}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.from);
        comp.rec().Clear();
        comp.Feed(":" + k.from + "!u@h NOTICE me :hello");
        auto got = comp.rec().Of(event::kMessage);
        ASSERT_EQ(got.size(), k.rooms.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].ObjectAt(0), k.rooms[i]);
            EXPECT_EQ(got[i].TextAt(1), "_-" + k.from + "-_");
            EXPECT_EQ(got[i].IntAt(2), 32);
            EXPECT_EQ(got[i].TextAt(3), "hello");
        }
    }
}

TEST(ClientQueries, PingVersionAndTimeAreAnsweredWithANotice) {
    struct Case {
        const char* what;
        std::string line;
        std::string answer;  // a pattern; empty for none
    };
    const Case cases[] = {
        {"ping", ":bob!u@h PRIVMSG me :" + Ctcp("PING 1700000000 123456"),
         "NOTICE bob :\x01PING 1700000000 123456\x01"},
        {"ping unclosed", ":bob!u@h PRIVMSG me :\x01PING 7", "NOTICE bob :\x01PING 7\x01"},
        {"ping without argument", ":bob!u@h PRIVMSG me :" + Ctcp("PING"),
         "NOTICE bob :\x01PING\x01"},
        {"ping to the room", ":bob!u@h PRIVMSG #a :" + Ctcp("PING 5"),
         "NOTICE bob :\x01PING 5\x01"},
        {"version", ":bob!u@h PRIVMSG me :" + Ctcp("VERSION"),
         "NOTICE bob :\x01VERSION Confab [0-9.]+\x01"},
        {"time", ":bob!u@h PRIVMSG me :" + Ctcp("TIME"),
         "NOTICE bob :\x01TIME [A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} "
         "[0-9]{4}\x01"},
        {"another query", ":bob!u@h PRIVMSG me :" + Ctcp("CLIENTINFO"), ""},
        {"a query in lower case", ":bob!u@h PRIVMSG me :" + Ctcp("ping 1"), ""},
        {"a transfer", ":bob!u@h PRIVMSG me :" + Ctcp("DCC SEND x 1 2 3"), ""},
        {"from a server", ":irc.local PRIVMSG me :" + Ctcp("PING 1"), ""},
        // The server would cut it: an answer it cannot relay whole is none.
        {"a ping too long to echo", ":bob!u@h PRIVMSG me :" + Ctcp("PING " + std::string(480, '9')),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        comp.Enter("#a", "@x");
        comp.TakeSent();
        comp.rec().Clear();
        comp.Feed(c.line);
        EXPECT_TRUE(comp.rec().events().empty()) << "a query is no message";
        const LinesOut sent = comp.TakeSent();
        if (c.answer.empty()) {
            EXPECT_TRUE(sent.empty()) << sent.front();
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_TRUE(std::regex_match(sent[0], std::regex(c.answer))) << sent[0];
        }
    }
}

TEST(ClientQueries, AFloodOfQueriesGetsOnlyAFewAnswers) {
    LinkedComponent comp;
    comp.LogIn();
    comp.TakeSent();
    for (int i = 0; i < 20; ++i) {
        comp.Feed(":bob!u@h PRIVMSG me :" + Ctcp("PING " + std::to_string(i)));
    }
    EXPECT_EQ(comp.TakeSent(), (LinesOut{"NOTICE bob :\x01PING 0\x01", "NOTICE bob :\x01PING 1\x01",
                                         "NOTICE bob :\x01PING 2\x01"}));
    // Another sender has a share of its own, but all of them together no more than a few.
    for (int i = 0; i < 20; ++i) {
        comp.Feed(":clone" + std::to_string(i) + "!u@h PRIVMSG me :" + Ctcp("VERSION"));
    }
    EXPECT_EQ(comp.TakeSent().size(), client::CtcpAnswers::kInAll - 3);
}

}  // namespace
}  // namespace chatpr::test
