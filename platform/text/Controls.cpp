/*
 * Makes control bytes printable in one pass, returning text that has none unchanged.
 */
#include "platform/text/Controls.h"

#include <algorithm>

namespace text {
namespace {

bool IsControl(char c) {
    // Where char is signed, bytes from 0x80 up would otherwise be negative and pass as controls.
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

}  // namespace

bool HasControls(std::string_view cp949) {
    return std::any_of(cp949.begin(), cp949.end(), IsControl);
}

std::string ShowControls(std::string_view cp949) {
    if (!HasControls(cp949)) {
        return std::string(cp949);
    }
    std::string out;
    out.reserve(cp949.size() + 8);
    for (char c : cp949) {
        if (!IsControl(c)) {
            out += c;
        } else if (c == '\t') {
            out += ' ';
        } else {
            out += '^';
            // Flips one bit: 0x1B becomes 0x5B, "[", and 0x7F becomes 0x3F, "?".
            out += static_cast<char>(static_cast<unsigned char>(c) ^ 0x40);
        }
    }
    return out;
}

}  // namespace text
