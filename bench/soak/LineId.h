// The mark that makes every line of the soak findable wherever it turns up: "[s03-00042]"
// for host 3's line 42, "[s03-00042.07]" for the eighth piece of a paste. Plain ASCII, so
// that it reads the same in any wire encoding and no server or splitter cuts it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace soak {

struct LineId {
    int host = 0;
    int seq = 0;
    int piece = -1;  // -1: a line of one piece

    // "s03-00042", the key of the line whatever its piece.
    std::string Key() const;
    // The mark put into the text: "[s03-00042]" or "[s03-00042.07]".
    std::string Mark() const;
    friend bool operator==(const LineId&, const LineId&) = default;
};

// Every mark in a text, in order.
std::vector<LineId> FindLineIds(std::string_view text);

}  // namespace soak
