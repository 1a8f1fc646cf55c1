// Cuts a received byte stream into lines.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "chatpr/irc/Parser.h"

namespace chatpr::irc {

// Lines end in CRLF or a bare LF. A stray CR or a NUL inside a line carries no text and is
// removed, so it can never split one line into two. A line longer than maxLine is dropped
// whole (counted in dropped()), and so is the buffer never larger than maxLine.
class LineReader {
public:
    explicit LineReader(std::size_t maxLine = kMaxLineBytes) : maxLine_(maxLine) {}

    void Append(std::string_view bytes);
    // The next complete line without its line end, or nothing until more bytes come.
    std::optional<std::string> Next();

    std::size_t dropped() const { return dropped_; }
    std::size_t buffered() const { return buffer_.size(); }
    void Clear();

private:
    // Bytes of the line being read, before its end.
    void Take(std::string_view piece);

    std::size_t maxLine_;
    std::string buffer_;
    std::deque<std::string> ready_;
    bool skipping_ = false;
    std::size_t dropped_ = 0;
};

}  // namespace chatpr::irc
