// What an ordinary client reads of a channel's chat: the texts of the PRIVMSGs to it, run
// together in order, so that a text the sender cut into pieces can be taken off whole.
#pragma once

#include <cstddef>
#include <string>

#include "tests/support/RawIrcClient.h"

namespace confab::test {

class ChannelReader {
public:
    ChannelReader(RawIrcClient& raw, const std::string& channel)
        : raw_(raw), head_(" PRIVMSG " + channel + " :") {}

    // Reads what has come, without waiting; true once there are `bytes` bytes of text.
    bool Has(std::size_t bytes) {
        while (auto line = raw_.readLine(std::chrono::milliseconds(0))) {
            const std::size_t at = line->find(head_);
            if (at != std::string::npos) {
                read_ += line->substr(at + head_.size());
            }
        }
        return read_.size() >= bytes;
    }
    // Takes that many bytes of text off the front.
    std::string Take(std::size_t bytes) {
        std::string text = read_.substr(0, bytes);
        read_.erase(0, bytes);
        return text;
    }
    const std::string& Read() const { return read_; }

private:
    RawIrcClient& raw_;
    std::string head_;
    std::string read_;
};

}  // namespace confab::test
