#include "host/Backoff.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/Reconnector.h"

namespace {

TEST(BackoffTest, DoublesFromOneUpToSixtyAndStartsOverWhenReset) {
    host::Backoff b;
    std::vector<int> delays;
    for (int i = 0; i < 9; ++i) {
        delays.push_back(b.Next());
    }
    // Doubling 32 would give 64, which is cut to 60, and the delay then stays there.
    EXPECT_EQ(delays, (std::vector<int>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
    EXPECT_EQ(b.Attempts(), 9);
    b.Reset();
    EXPECT_EQ(b.Attempts(), 0);
    EXPECT_EQ(b.Next(), 1);
}

// A countdown clock that the test turns by hand: no second passes unless it says so.
class HandClock final : public host::Reconnector::Clock {
public:
    void Start(std::function<void()> tick) override { m_tick = std::move(tick); }
    void Stop() override { m_tick = nullptr; }
    // One second passes; false when the clock is not running.
    bool Second() {
        std::function<void()> tick = m_tick;  // the tick may stop or restart the clock
        if (!tick) {
            return false;
        }
        tick();
        return true;
    }

private:
    std::function<void()> m_tick;
};

// The reconnector on a clock of the test's.
class ReconnectorTest : public testing::Test {
protected:
    // Lets the countdown's seconds pass until done holds; false when it does not within
    // the longest delay, or the clock stands still first.
    bool WaitUntil(const std::function<bool()>& done, int seconds = host::Backoff::kMaxSeconds) {
        for (int i = 0; !done(); ++i) {
            if (i == seconds || !clock.Second()) {
                return false;
            }
        }
        return true;
    }

    int logins = 0;
    bool loginSends = true;
    std::vector<std::string> reports;
    HandClock clock;
    host::Reconnector r{[this] {
                            ++logins;
                            return loginSends;
                        },
                        [this](const std::string& s) { reports.push_back(s); }, clock};
};

// A state 0 counts as a loss only once state 4 has been seen.
TEST_F(ReconnectorTest, NothingBeforeTheFirstLogin) {
    r.OnConnectionState(1);
    r.OnConnectionState(0);
    EXPECT_FALSE(r.Pending());
    EXPECT_TRUE(reports.empty());
}

TEST_F(ReconnectorTest, ALostConnectionIsRetriedWithGrowingDelaysUntilALoginWorks) {
    r.OnConnectionState(4);
    r.OnConnectionState(0);
    ASSERT_TRUE(r.Pending());
    EXPECT_EQ(r.Delay(), 1);
    EXPECT_EQ(reports.back(), "연결이 끊어졌습니다. 1초 후에 다시 로그인합니다.");
    ASSERT_TRUE(WaitUntil([&] { return logins == 1; }));
    EXPECT_EQ(reports.back(), "다시 로그인하는 중입니다. (1번째)");

    // The attempt fails as a connection does: states 1 and 0. The next waits twice as long.
    r.OnConnectionState(1);
    r.OnConnectionState(0);
    EXPECT_EQ(r.Delay(), 2);
    // No event has been handled since the new countdown began, so it still stands at its full
    // length.
    EXPECT_EQ(r.SecondsLeft(), 2);
    ASSERT_TRUE(WaitUntil([&] { return logins == 2; }));
    r.OnConnectionState(0);
    EXPECT_EQ(r.Delay(), 4);
    // A second state 0 while one attempt waits changes nothing.
    r.OnConnectionState(0);
    EXPECT_EQ(r.Delay(), 4);
    ASSERT_TRUE(WaitUntil([&] { return logins == 3; }));

    // It works: the back-off starts over for the next loss.
    r.OnConnectionState(4);
    EXPECT_FALSE(r.Pending());
    EXPECT_EQ(r.Attempt(), 0);
    EXPECT_EQ(reports.back(), "");
    r.OnConnectionState(0);
    EXPECT_EQ(r.Delay(), 1);
}

// No state follows an attempt that was not sent, so the failed send itself must start the next
// countdown. Attempts come after delays of 1 and 2, and the third is then waiting with 4.
TEST_F(ReconnectorTest, AnAttemptThatSendsNothingIsFollowedByTheNext) {
    loginSends = false;
    r.OnConnectionState(4);
    r.OnConnectionState(0);
    ASSERT_TRUE(WaitUntil([&] { return logins == 2; }));
    EXPECT_TRUE(r.Pending());
    EXPECT_EQ(r.Delay(), 4);
}

// The nickname is still taken when an attempt logs in (what is left of the lost
// connection): that attempt failed, and the next tries again after a longer delay, saying
// why; a refused nickname of the user's own login is none of the reconnector's business.
TEST_F(ReconnectorTest, ANicknameStillTakenIsAFailedAttemptAndTheNextTriesAgain) {
    r.OnConnectionState(4);
    r.OnConnectionState(2);
    EXPECT_FALSE(r.Pending()) << "a login by hand";
    r.OnConnectionState(0);
    ASSERT_TRUE(WaitUntil([&] { return logins == 1; }));
    r.OnConnectionState(1);
    r.OnConnectionState(3);
    r.OnConnectionState(2);
    ASSERT_TRUE(r.Pending());
    EXPECT_EQ(r.Delay(), 2);
    EXPECT_EQ(r.Attempt(), 2);
    EXPECT_EQ(reports.back(), "대화명이 아직 사용되고 있습니다. 2초 후에 다시 로그인합니다.");
    // The server gives up on the registration meanwhile: nothing more is scheduled.
    r.OnConnectionState(0);
    EXPECT_EQ(r.Delay(), 2);
    ASSERT_TRUE(WaitUntil([&] {
        return reports.back() == "대화명이 아직 사용되고 있습니다. 1초 후에 다시 로그인합니다.";
    }));
    ASSERT_TRUE(WaitUntil([&] { return logins == 2; }));
    r.OnConnectionState(2);
    EXPECT_EQ(r.Delay(), 4);
    // A second refusal of the same attempt changes nothing.
    r.OnConnectionState(2);
    EXPECT_EQ(r.Delay(), 4);
    ASSERT_TRUE(WaitUntil([&] { return logins == 3; }));
    r.OnConnectionState(4);
    EXPECT_FALSE(r.Pending());
    EXPECT_EQ(r.Attempt(), 0);
}

TEST_F(ReconnectorTest, CancelStopsTheAttemptsUntilTheNextLogin) {
    r.OnConnectionState(4);
    r.OnConnectionState(0);
    r.Cancel();
    EXPECT_FALSE(r.Pending());
    EXPECT_TRUE(r.Cancelled());
    EXPECT_EQ(reports.back(), "다시 로그인을 취소했습니다.");
    r.OnConnectionState(0);
    EXPECT_FALSE(r.Pending());
    EXPECT_FALSE(WaitUntil([&] { return logins > 0; }));

    // The user logs in by hand; a later loss is retried again.
    r.OnConnectionState(4);
    EXPECT_FALSE(r.Cancelled());
    r.OnConnectionState(0);
    EXPECT_TRUE(r.Pending());
}

// Cancel(false) ends the countdown too, but empties the status text where a plain Cancel() reports
// the cancellation.
TEST_F(ReconnectorTest, ALoginByHandCancelsWithoutSayingSo) {
    r.OnConnectionState(4);
    r.OnConnectionState(0);
    r.Cancel(false);
    EXPECT_FALSE(r.Pending());
    EXPECT_EQ(reports.back(), "");
}

TEST_F(ReconnectorTest, NothingOnceTheHostEnds) {
    r.OnConnectionState(4);
    r.OnConnectionState(0);
    r.Stop();
    EXPECT_FALSE(r.Pending());
    r.OnConnectionState(0);
    EXPECT_FALSE(r.Pending());
    EXPECT_FALSE(WaitUntil([&] { return logins > 0; }));
}

}  // namespace
