#include "chatpr/irc/OutputThrottle.h"

#include <gtest/gtest.h>

#include <string>

namespace chatpr::irc {
namespace {

using namespace std::chrono_literals;

class OutputThrottleTest : public ::testing::Test {
protected:
    OutputThrottle::Clock::time_point now_{};
    OutputThrottle throttle_{ThrottleSettings{5, 1000ms}, [this] { return now_; }};

    void Push(int n) {
        for (int i = 0; i < n; ++i) {
            throttle_.push("line " + std::to_string(next_++));
        }
    }
    int next_ = 0;
};

TEST_F(OutputThrottleTest, BurstThenSteadyRateInOrder) {
    Push(12);
    auto first = throttle_.takeReady();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first.front(), "line 0");
    EXPECT_EQ(first.back(), "line 4");
    EXPECT_TRUE(throttle_.takeReady().empty());
    EXPECT_EQ(throttle_.timeUntilNext(), 1000ms);
    now_ += 400ms;
    EXPECT_EQ(throttle_.timeUntilNext(), 600ms);
    EXPECT_TRUE(throttle_.takeReady().empty());
    now_ += 600ms;
    EXPECT_EQ(throttle_.takeReady(), std::vector<std::string>{"line 5"});
    now_ += 2500ms;
    EXPECT_EQ(throttle_.takeReady(), (std::vector<std::string>{"line 6", "line 7"}));
    EXPECT_EQ(throttle_.timeUntilNext(), 500ms);
    EXPECT_EQ(throttle_.queuedLines(), 4u);
    EXPECT_EQ(throttle_.queuedBytes(), std::string("line 8line 9line 10line 11").size());
}

TEST_F(OutputThrottleTest, IdleTimeRefillsOnlyUpToTheBurst) {
    Push(5);
    EXPECT_EQ(throttle_.takeReady().size(), 5u);
    now_ += 1h;
    Push(20);
    EXPECT_EQ(throttle_.takeReady().size(), 5u);
}

TEST_F(OutputThrottleTest, UrgentLinesPassTheQueueButCountAgainstTheRate) {
    Push(30);
    throttle_.takeReady();
    throttle_.pushUrgent("PONG :x");
    throttle_.pushUrgent("PONG :y");
    EXPECT_EQ(throttle_.timeUntilNext(), 0ms);
    EXPECT_EQ(throttle_.takeReady(), (std::vector<std::string>{"PONG :x", "PONG :y"}));
    // The two pongs spent the next two seconds of the steady rate.
    EXPECT_EQ(throttle_.timeUntilNext(), 3000ms);
    now_ += 2999ms;
    EXPECT_TRUE(throttle_.takeReady().empty());
    now_ += 1ms;
    EXPECT_EQ(throttle_.takeReady(), std::vector<std::string>{"line 5"});
}

TEST_F(OutputThrottleTest, APingFloodKeepsOnePongWaitingAndNeverHoldsTheUserBack) {
    Push(5);
    throttle_.takeReady();  // the burst is spent
    for (int i = 0; i < 30; ++i) {
        throttle_.pushPong("PONG :t" + std::to_string(i));
    }
    EXPECT_EQ(throttle_.queuedLines(), 1u);
    Push(1);
    // A line a second, taking turns: the newest PONG first, then the user's line.
    now_ += 1000ms;
    EXPECT_EQ(throttle_.takeReady(), std::vector<std::string>{"PONG :t29"});
    throttle_.pushPong("PONG :t30");
    now_ += 1000ms;
    EXPECT_EQ(throttle_.takeReady(), std::vector<std::string>{"line 5"});
    // With the bucket full again both go at once.
    now_ += 5000ms;
    Push(1);
    throttle_.pushPong("PONG :t31");
    EXPECT_EQ(throttle_.takeReady(), (std::vector<std::string>{"PONG :t31", "line 6"}));
    EXPECT_EQ(throttle_.queuedLines(), 0u);
    EXPECT_EQ(throttle_.queuedBytes(), 0u);
}

TEST_F(OutputThrottleTest, LaterLinesWaitForEveryOtherAndLeaveTheUsersNextLineItsTurn) {
    // A listing's queries, then the user's lines while they wait.
    for (int i = 0; i < 6; ++i) {
        throttle_.pushLater("MODE #r" + std::to_string(i));
    }
    // One token stays in the bucket: four of five go.
    EXPECT_EQ(throttle_.takeReady(),
              (std::vector<std::string>{"MODE #r0", "MODE #r1", "MODE #r2", "MODE #r3"}));
    EXPECT_EQ(throttle_.timeUntilNext(), 1000ms);
    Push(2);
    // The user's first line takes the kept token at once, and the second goes next, ahead of
    // the queries still waiting.
    EXPECT_EQ(throttle_.takeReady(), std::vector<std::string>{"line 0"});
    now_ += 1000ms;
    EXPECT_EQ(throttle_.takeReady(), std::vector<std::string>{"line 1"});
    // Then the queries again, each once a token beyond the kept one is there.
    EXPECT_EQ(throttle_.timeUntilNext(), 2000ms);
    now_ += 1000ms;
    EXPECT_TRUE(throttle_.takeReady().empty());
    now_ += 1000ms;
    EXPECT_EQ(throttle_.takeReady(), std::vector<std::string>{"MODE #r4"});
    EXPECT_EQ(throttle_.queuedLines(), 1u);
    EXPECT_EQ(throttle_.queuedBytes(), std::string("MODE #r5").size());
    throttle_.reset();
    EXPECT_EQ(throttle_.queuedLines(), 0u);
    EXPECT_FALSE(throttle_.timeUntilNext());

    // A bucket of one keeps nothing back, or later lines would never go.
    OutputThrottle::Clock::time_point now{};
    OutputThrottle one(ThrottleSettings{1, 1000ms}, [&] { return now; });
    one.pushLater("MODE #x");
    EXPECT_EQ(one.takeReady(), std::vector<std::string>{"MODE #x"});
}

TEST_F(OutputThrottleTest, ResetForgetsTheQueueAndRefills) {
    Push(10);
    throttle_.takeReady();
    throttle_.reset();
    EXPECT_EQ(throttle_.queuedLines(), 0u);
    EXPECT_EQ(throttle_.queuedBytes(), 0u);
    EXPECT_FALSE(throttle_.timeUntilNext());
    Push(5);
    EXPECT_EQ(throttle_.takeReady().size(), 5u);
}

TEST(OutputThrottleSettingsTest, ZeroSettingsStillDeliver) {
    OutputThrottle::Clock::time_point now{};
    OutputThrottle t(ThrottleSettings{0, 0ms}, [&] { return now; });
    t.push("a");
    t.push("b");
    EXPECT_EQ(t.takeReady().size(), 1u);
    now += 1ms;
    EXPECT_EQ(t.takeReady().size(), 1u);
}

}  // namespace
}  // namespace chatpr::irc
