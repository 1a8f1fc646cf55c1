#include "chatpr/irc/LineReader.h"

#include <utility>

namespace chatpr::irc {

void LineReader::Append(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\n') {
            if (skipping_) {
                skipping_ = false;
            } else {
                ready_.push_back(std::move(buffer_));
            }
            buffer_.clear();
            continue;
        }
        if (skipping_ || c == '\r' || c == '\0') {
            continue;
        }
        if (buffer_.size() == maxLine_) {
            buffer_.clear();
            skipping_ = true;
            ++dropped_;
            continue;
        }
        buffer_ += c;
    }
}

std::optional<std::string> LineReader::Next() {
    if (ready_.empty()) {
        return std::nullopt;
    }
    std::string line = std::move(ready_.front());
    ready_.pop_front();
    return line;
}

void LineReader::Clear() {
    buffer_.clear();
    ready_.clear();
    skipping_ = false;
}

}  // namespace chatpr::irc
