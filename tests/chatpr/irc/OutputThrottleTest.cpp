#include "chatpr/irc/OutputThrottle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chatpr::irc {
namespace {

using Lines = std::vector<std::string>;

std::string Ping(int n) {
    return "PING confab-" + std::to_string(n) + "\r\n";
}

// The server's answer to our PING number n.
std::vector<std::string> Pong(int n) {
    return {"irc.example", "confab-" + std::to_string(n)};
}

class OutputThrottleTest : public ::testing::Test {
protected:
    // Three lines out at once (two and our PING), 1000 bytes; the server has welcomed us.
    OutputThrottleTest() { throttle_.StartConfirming(); }

    void Push(int n, std::uint64_t firstNumber = 0) {
        for (int i = 0; i < n; ++i) {
            throttle_.Push(Line(next_), firstNumber == 0 ? 0 : firstNumber + std::uint64_t(i));
            ++next_;
        }
    }
    static std::string Line(int i) { return "line " + std::to_string(i) + "\r\n"; }

    OutputThrottle throttle_{ThrottleSettings{.lines = 3, .bytes = 1000}};
    int next_ = 0;
};

TEST_F(OutputThrottleTest, LinesGoAsTheServerConfirmsThemInOrder) {
    Push(7);
    EXPECT_EQ(throttle_.TakeReady(), (Lines{Line(0), Line(1), Ping(1)}));
    // Nothing more until the server has answered.
    EXPECT_TRUE(throttle_.TakeReady().empty());
    EXPECT_TRUE(throttle_.probeOutstanding());
    EXPECT_EQ(throttle_.queuedLines(), 5u);
    EXPECT_TRUE(throttle_.Confirm(Pong(1)));
    EXPECT_EQ(throttle_.TakeReady(), (Lines{Line(2), Line(3), Ping(2)}));
    EXPECT_TRUE(throttle_.Confirm(Pong(2)));
    EXPECT_EQ(throttle_.TakeReady(), (Lines{Line(4), Line(5), Ping(3)}));
    EXPECT_TRUE(throttle_.Confirm(Pong(3)));
    EXPECT_EQ(throttle_.TakeReady(), (Lines{Line(6), Ping(4)}));
    EXPECT_TRUE(throttle_.Confirm(Pong(4)));
    // All confirmed: no PING without a line to ask about.
    EXPECT_TRUE(throttle_.TakeReady().empty());
    EXPECT_FALSE(throttle_.probeOutstanding());
    EXPECT_EQ(throttle_.queuedLines(), 0u);
    EXPECT_EQ(throttle_.queuedBytes(), 0u);
}

TEST_F(OutputThrottleTest, TheByteWindowHoldsLongLinesAndOneLongerThanItStillGoes) {
    const std::string long400(398, 'x');
    OutputThrottle wide(ThrottleSettings{.lines = 10, .bytes = 1000});
    wide.StartConfirming();
    for (int i = 0; i < 3; ++i) {
        wide.Push(long400 + "\r\n");
    }
    // 800 bytes out; a third would make 1200.
    auto ready = wide.TakeReady();
    ASSERT_EQ(ready.size(), 3u);
    EXPECT_EQ(ready.back(), Ping(1));
    EXPECT_TRUE(wide.Confirm(Pong(1)));
    EXPECT_EQ(wide.TakeReady().size(), 2u);  // the third, and a PING

    OutputThrottle narrow(ThrottleSettings{.lines = 3, .bytes = 10});
    narrow.StartConfirming();
    narrow.Push(long400);
    narrow.Push("short");
    EXPECT_EQ(narrow.TakeReady(), (Lines{long400, Ping(1)}));
    EXPECT_TRUE(narrow.Confirm(Pong(1)));
    EXPECT_EQ(narrow.TakeReady(), (Lines{"short", Ping(2)}));
}

TEST_F(OutputThrottleTest, BeforeTheWelcomeLinesGoAsTheyComeAndNothingIsAsked) {
    OutputThrottle t(ThrottleSettings{.lines = 2, .bytes = 100});
    for (int i = 0; i < 10; ++i) {
        t.Push(Line(i));
    }
    EXPECT_EQ(t.TakeReady().size(), 10u);
    EXPECT_FALSE(t.probeOutstanding());
    EXPECT_FALSE(t.Confirm(Pong(1)));
    // From the welcome on the window holds, and what went before counts for nothing.
    t.StartConfirming();
    t.Push("a");
    t.Push("b");
    EXPECT_EQ(t.TakeReady(), (Lines{"a", Ping(1)}));
}

TEST_F(OutputThrottleTest, NumberedLinesTellWhatTheServerHasNotConfirmed) {
    Push(1);       // a line of the component's own
    Push(5, 101);  // the user's, numbered 101 to 105
    EXPECT_EQ(throttle_.firstUnconfirmed(), 101u);
    EXPECT_EQ(throttle_.queuedNumberedBytes(), 5 * Line(1).size());
    throttle_.TakeReady();  // line 0 and 101 out
    EXPECT_EQ(throttle_.firstUnconfirmed(), 101u);
    EXPECT_EQ(throttle_.firstQueued(), 102u);
    EXPECT_EQ(throttle_.queuedNumberedBytes(), 4 * Line(1).size());
    throttle_.Confirm(Pong(1));
    EXPECT_EQ(throttle_.firstUnconfirmed(), 102u);
    throttle_.TakeReady();  // 102, 103 out
    throttle_.Confirm(Pong(2));
    throttle_.TakeReady();  // 104, 105 out
    EXPECT_EQ(throttle_.firstUnconfirmed(), 104u);
    EXPECT_EQ(throttle_.firstQueued(), 0u);
    EXPECT_EQ(throttle_.queuedNumberedBytes(), 0u);
    throttle_.Confirm(Pong(3));
    EXPECT_EQ(throttle_.firstUnconfirmed(), 0u);
}

TEST_F(OutputThrottleTest, AnUnknownTokenAnswersTheOldestPingAndAKnownOneAllBeforeIt) {
    Push(2);
    throttle_.TakeReady();  // two lines and PING 1
    throttle_.PushProbe();  // PING 2, as a keepalive would
    throttle_.TakeReady();
    Push(1);
    EXPECT_TRUE(throttle_.TakeReady().empty());
    // An answer without our token: the oldest PING's, so the window opens.
    EXPECT_TRUE(throttle_.Confirm({"irc.example"}));
    EXPECT_TRUE(throttle_.probeOutstanding());
    EXPECT_EQ(throttle_.TakeReady(), Lines{Line(2)});
    EXPECT_TRUE(throttle_.Confirm(Pong(2)));
    EXPECT_FALSE(throttle_.probeOutstanding());
    // Line 2 went after PING 2: it is still out, and asked about.
    EXPECT_EQ(throttle_.TakeReady(), Lines{Ping(3)});
    EXPECT_TRUE(throttle_.Confirm(Pong(3)));
    EXPECT_FALSE(throttle_.Confirm(Pong(3)));
}

TEST_F(OutputThrottleTest, APongGoesAtOnceAndAFloodOfPingsKeepsOneWaitingTakingTurns) {
    Push(4);
    EXPECT_EQ(throttle_.TakeReady(), (Lines{Line(0), Line(1), Ping(1)}));
    // The window is full, yet the server's own PING is answered at once.
    throttle_.PushPong("PONG :t0");
    EXPECT_EQ(throttle_.TakeReady(), Lines{"PONG :t0"});
    // A flood: one answer waits, the newest, until the first is confirmed.
    for (int i = 1; i < 30; ++i) {
        throttle_.PushPong("PONG :t" + std::to_string(i));
    }
    EXPECT_TRUE(throttle_.TakeReady().empty());
    EXPECT_EQ(throttle_.queuedLines(), 3u);
    EXPECT_TRUE(throttle_.Confirm(Pong(1)));
    // PING 1 went before the first PONG, which is still out; an answer went last, so the
    // user's line takes the room there is.
    EXPECT_EQ(throttle_.TakeReady(), (Lines{Line(2), Ping(2)}));
    throttle_.PushPong("PONG :t30");
    EXPECT_EQ(throttle_.queuedLines(), 2u);
    EXPECT_TRUE(throttle_.Confirm(Pong(2)));
    // Then the newest answer (t29 is dropped), and the user's next line after it.
    EXPECT_EQ(throttle_.TakeReady(), (Lines{"PONG :t30", Line(3), Ping(3)}));
    EXPECT_EQ(throttle_.queuedLines(), 0u);
    EXPECT_EQ(throttle_.queuedBytes(), 0u);
}

TEST_F(OutputThrottleTest, LaterLinesWaitForEveryOtherAndLeaveRoomForTheUsersNextLine) {
    OutputThrottle t(ThrottleSettings{.lines = 5, .bytes = 4096});
    t.StartConfirming();
    for (int i = 0; i < 6; ++i) {
        t.PushLater("MODE #r" + std::to_string(i));
    }
    // Room stays for our PING and one line of the user's.
    EXPECT_EQ(t.TakeReady(), (Lines{"MODE #r0", "MODE #r1", "MODE #r2", Ping(1)}));
    t.Push("line");
    EXPECT_EQ(t.TakeReady(), Lines{"line"});
    // The user's line went first; the queries wait for room again.
    t.Push("next");
    EXPECT_TRUE(t.TakeReady().empty());
    EXPECT_TRUE(t.Confirm(Pong(1)));
    EXPECT_EQ(t.TakeReady(), (Lines{"next", "MODE #r3", Ping(2)}));
    EXPECT_EQ(t.queuedLines(), 2u);
    t.Reset();
    EXPECT_EQ(t.queuedLines(), 0u);
    EXPECT_EQ(t.queuedBytes(), 0u);
    EXPECT_FALSE(t.probeOutstanding());

    // A window of one keeps nothing back, or later lines would never go.
    OutputThrottle one(ThrottleSettings{.lines = 1, .bytes = 1});
    one.StartConfirming();
    one.PushLater("MODE #x");
    EXPECT_EQ(one.TakeReady(), (Lines{"MODE #x", Ping(1)}));
}

TEST_F(OutputThrottleTest, UrgentLinesAndKeepalivesPassAFullWindow) {
    Push(3);
    throttle_.TakeReady();
    throttle_.PushUrgent("QUIT\r\n");
    throttle_.PushProbe();
    EXPECT_EQ(throttle_.TakeReady(), (Lines{"QUIT\r\n", Ping(2)}));
    // Answering the keepalive confirms everything before it.
    EXPECT_TRUE(throttle_.Confirm(Pong(2)));
    EXPECT_FALSE(throttle_.probeOutstanding());
    EXPECT_EQ(throttle_.TakeReady(), (Lines{Line(2), Ping(3)}));
}

TEST(OutputThrottleSettingsTest, ZeroSettingsStillDeliverALineAtATime) {
    OutputThrottle t(ThrottleSettings{.lines = 0, .bytes = 0});
    t.StartConfirming();
    t.Push("a");
    t.Push("b");
    EXPECT_EQ(t.TakeReady(), (Lines{"a", Ping(1)}));
    EXPECT_TRUE(t.Confirm(Pong(1)));
    EXPECT_EQ(t.TakeReady(), (Lines{"b", Ping(2)}));
}

}  // namespace
}  // namespace chatpr::irc
