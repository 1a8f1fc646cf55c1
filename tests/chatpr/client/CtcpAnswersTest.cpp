#include "chatpr/client/CtcpAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace chatpr::client {
namespace {

using namespace std::chrono_literals;

// Each sender has a few answers an interval, all senders together a few more; an answer
// given counts for one interval and no longer.
TEST(CtcpAnswers, AFewAnswersAnIntervalForEachSenderAndInAll) {
    CtcpAnswers answers;
    const auto t0 = CtcpAnswers::Clock::time_point{} + 1h;
    auto answered = [&](const std::string& sender, CtcpAnswers::Clock::time_point at) {
        return answers.Answer(sender, "PING 1", at).has_value();
    };
    for (std::size_t i = 0; i < CtcpAnswers::kPerSender; ++i) {
        EXPECT_TRUE(answered("bob", t0 + std::chrono::seconds(i))) << i;
    }
    EXPECT_FALSE(answered("bob", t0 + 3s));
    EXPECT_FALSE(answered("bob", t0 + 9s + 999ms));
    EXPECT_TRUE(answered("bob", t0 + 10s)) << "the first answer's interval is over";
    EXPECT_FALSE(answered("bob", t0 + 10s));
    EXPECT_FALSE(answers.Answer("bob", "VERSION", t0 + 10s)) << "whatever the query";

    CtcpAnswers all;
    std::size_t given = 0;
    for (int i = 0; i < 30; ++i) {
        given += all.Answer("clone" + std::to_string(i), "PING 1", t0).has_value() ? 1 : 0;
    }
    EXPECT_EQ(given, CtcpAnswers::kInAll);
    EXPECT_TRUE(all.Answer("late", "PING 1", t0 + CtcpAnswers::kInterval));
}

// An answer keeps the query's framing: nothing of the argument can end it early.
TEST(CtcpAnswers, APingGetsItsArgumentBackWithoutFramingInside) {
    CtcpAnswers answers;
    const auto now = CtcpAnswers::Clock::now();
    EXPECT_EQ(answers.Answer("a", "PING 1 2", now), "\x01PING 1 2\x01");
    EXPECT_EQ(answers.Answer("b", "PING x\x01y", now), "\x01PING xy\x01");
    EXPECT_EQ(answers.Answer("c", "PING", now), "\x01PING\x01");
    EXPECT_EQ(answers.Answer("d", "", now), std::nullopt);
    EXPECT_EQ(answers.Answer("e", "FINGER", now), std::nullopt);
}

}  // namespace
}  // namespace chatpr::client
