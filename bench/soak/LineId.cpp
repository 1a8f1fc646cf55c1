/*
 * Writes marks from host, line and piece numbers and reads them back out of text. Key gives the
 * shared stem, Mark wraps it in brackets, and FindLineIds accepts just that fixed-width shape.
 */
#include "bench/soak/LineId.h"

#include <cstdio>

namespace soak {

namespace {

// Reads exactly n digits at text[i...]; false when they are not there.
bool Digits(std::string_view text, std::size_t i, std::size_t n, int* out) {
    if (i + n > text.size()) {
        return false;
    }
    int v = 0;
    for (std::size_t k = i; k < i + n; ++k) {
        if (text[k] < '0' || text[k] > '9') {
            return false;
        }
        v = v * 10 + (text[k] - '0');
    }
    *out = v;
    return true;
}

}  // namespace

// The widths are minimums here but exact in FindLineIds, so host must stay within 0 to 99 and seq
// within 0 to 99999 for a mark to be found again.
std::string LineId::Key() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "s%02d-%05d", host, seq);
    return buf;
}

std::string LineId::Mark() const {
    if (piece < 0) {
        return "[" + Key() + "]";
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, ".%02d", piece);
    return "[" + Key() + buf + "]";
}

std::vector<LineId> FindLineIds(std::string_view text) {
    std::vector<LineId> ids;
    for (std::size_t i = text.find("[s"); i != std::string_view::npos; i = text.find("[s", i + 1)) {
        // [sHH-NNNNN] or [sHH-NNNNN.PP]
        LineId id;
        // With i at the bracket, the dash sits at i + 4, and the character at i + 10 decides
        // between a whole line and a piece.
        if (!Digits(text, i + 2, 2, &id.host) || i + 4 >= text.size() || text[i + 4] != '-' ||
            !Digits(text, i + 5, 5, &id.seq) || i + 10 >= text.size()) {
            continue;
        }
        if (text[i + 10] == ']') {
            ids.push_back(id);
        } else if (text[i + 10] == '.' && Digits(text, i + 11, 2, &id.piece) &&
                   i + 13 < text.size() && text[i + 13] == ']') {
            ids.push_back(id);
        }
    }
    return ids;
}

}  // namespace soak
