// The answers other clients expect to their client queries (CTCP): PING gets its argument
// back (irssi's and HexChat's /ping time the round trip by it), VERSION our name and
// version, TIME our clock. Other queries get none. An answer goes as a NOTICE, and only a
// few go in any interval, to each sender and in all, so a flood of queries can neither make
// the server drop us for flooding nor hold the user's lines back.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace chatpr::client {

class CtcpAnswers {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t kPerSender = 3;
    static constexpr std::size_t kInAll = 10;
    static constexpr std::chrono::seconds kInterval{10};

    // The answer to a query (its text between the %x01 bytes, wire bytes), ready to go as
    // a NOTICE's text, when it is one we answer and the sender (folded) has not had its
    // share of the interval before now.
    std::optional<std::string> Answer(const std::string& sender, std::string_view query,
                                      Clock::time_point now);

private:
    struct Given {
        Clock::time_point at;
        std::string sender;
    };
    std::deque<Given> given_;  // within the last interval, oldest first
};

}  // namespace chatpr::client
