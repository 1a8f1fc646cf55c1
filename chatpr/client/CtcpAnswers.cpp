/*
 * Answers a client query by finding its command in a fixed table and calling that row's function.
 * Queries without a row return early; the rest are limited by given_, a sliding window of answers
 * already granted, shared by all senders.
 */
#include "chatpr/client/CtcpAnswers.h"

#include <algorithm>
#include <ctime>

#include "chatpr/irc/Formatting.h"

namespace chatpr::client {

namespace {

std::string Echo(std::string_view argument) {
    return std::string(argument);
}

std::string Version(std::string_view) {
    return "Confab " CONFAB_VERSION;
}

// As clients give it: "Fri Jan 01 02:14:39 2027", local time.
std::string LocalTime(std::string_view) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char out[64];
    return std::string(out, std::strftime(out, sizeof out, "%a %b %d %H:%M:%S %Y", &local));
}

struct AnswerRow {
    std::string_view command;
    std::string (*answer)(std::string_view argument);
};

const AnswerRow kAnswers[] = {
    {"PING", &Echo},
    {"VERSION", &Version},
    {"TIME", &LocalTime},
};

}  // namespace

std::optional<std::string> CtcpAnswers::Answer(const std::string& sender, std::string_view query,
                                               Clock::time_point now) {
    const auto [command, argument] = irc::ReadCtcpQuery(query);
    const std::string_view asked = command;  // a structured binding no lambda may capture
    const auto row = std::find_if(std::begin(kAnswers), std::end(kAnswers),
                                  [asked](const AnswerRow& r) { return r.command == asked; });
    if (row == std::end(kAnswers)) {
        return std::nullopt;
    }
    // Entries are oldest first, so the loop can stop at the first one still inside; an answer at 0
    // s stops counting at exactly 10 s.
    while (!given_.empty() && now - given_.front().at >= kInterval) {
        given_.pop_front();
    }
    const auto theirs = std::count_if(given_.begin(), given_.end(),
                                      [&](const Given& g) { return g.sender == sender; });
    if (given_.size() >= kInAll || static_cast<std::size_t>(theirs) >= kPerSender) {
        return std::nullopt;
    }
    // Refused queries are not recorded, so asking again does not lengthen the wait: a sender's
    // fourth answer can come once its first ages out.
    given_.push_back({now, sender});
    return irc::Ctcp(row->command, row->answer(argument));
}

}  // namespace chatpr::client
