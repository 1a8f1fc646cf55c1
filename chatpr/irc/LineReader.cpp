/*
 * Gathers received chunks in buffer_ until an LF completes a line, then queues that line in ready_
 * for Next. Append finds the line ends and Take cleans and measures what lies between them, so one
 * line may be spread over many calls. Once a line grows too long, skipping_ discards the rest of
 * it up to the next LF.
 */
#include "chatpr/irc/LineReader.h"

#include <utility>

namespace chatpr::irc {

void LineReader::Append(std::string_view bytes) {
    // Whole runs at a time: a burst of a server's lines is cut at memory speed.
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        Take(bytes.substr(0, end));
        if (end == std::string_view::npos) {
            return;
        }
        if (skipping_) {
            skipping_ = false;
        } else {
            ready_.push_back(std::move(buffer_));
        }
        buffer_.clear();
        bytes.remove_prefix(end + 1);
    }
}

void LineReader::Take(std::string_view piece) {
    while (!skipping_ && !piece.empty()) {
        const std::size_t stray = piece.find_first_of(std::string_view("\r\0", 2));
        const std::string_view run = piece.substr(0, stray);
        // Cannot wrap, since buffer_ is kept at maxLine_ or below. Removed bytes do not count
        // towards the limit.
        if (run.size() > maxLine_ - buffer_.size()) {
            buffer_.clear();
            skipping_ = true;
            ++dropped_;
            return;
        }
        buffer_.append(run);
        piece.remove_prefix(stray == std::string_view::npos ? piece.size() : stray + 1);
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
    // dropped_ keeps its count across a Clear.
    buffer_.clear();
    ready_.clear();
    skipping_ = false;
}

}  // namespace chatpr::irc
