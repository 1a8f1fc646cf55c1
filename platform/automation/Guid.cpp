/*
 * Converts GUIDs between text and fields, and hashes them for unordered containers. Parse moves
 * one cursor through the text with ReadHex and Expect, and the first mismatch rejects the whole
 * string. ToString writes a form that Parse reads back to an equal value.
 */
#include "platform/automation/Guid.h"

#include <cstdio>

namespace automation {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Each digit shifts the earlier ones up four bits: "1F" gives 1, then 16 + 15 = 31. More than 16
// digits would overflow out.
bool ReadHex(std::string_view s, std::size_t& pos, int digits, std::uint64_t& out) {
    out = 0;
    for (int i = 0; i < digits; ++i, ++pos) {
        if (pos >= s.size())
            return false;
        int v = HexValue(s[pos]);
        if (v < 0)
            return false;
        out = (out << 4) | static_cast<std::uint64_t>(v);
    }
    return true;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<Guid> Guid::Parse(std::string_view s) {
    bool braced = !s.empty() && s.front() == '{';
    if (braced) {
        // An opening brace needs its partner: 36 characters plus two braces. A closing brace alone
        // fails the length check below.
        if (s.size() != 38 || s.back() != '}')
            return std::nullopt;
        s = s.substr(1, 36);
    }
    // 32 digits and 4 hyphens, so a full parse leaves no trailing text.
    if (s.size() != 36)
        return std::nullopt;
    Guid g;
    std::size_t pos = 0;
    std::uint64_t v = 0;
    if (!ReadHex(s, pos, 8, v) || !Expect(s, pos, '-'))
        return std::nullopt;
    g.data1 = static_cast<std::uint32_t>(v);
    if (!ReadHex(s, pos, 4, v) || !Expect(s, pos, '-'))
        return std::nullopt;
    g.data2 = static_cast<std::uint16_t>(v);
    if (!ReadHex(s, pos, 4, v) || !Expect(s, pos, '-'))
        return std::nullopt;
    g.data3 = static_cast<std::uint16_t>(v);
    for (int i = 0; i < 8; ++i) {
        // The last hyphen stands after two of the eight bytes, hence before index 2.
        if (i == 2 && !Expect(s, pos, '-'))
            return std::nullopt;
        if (!ReadHex(s, pos, 2, v))
            return std::nullopt;
        g.data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

std::string Guid::ToString() const {
    // 38 characters and the terminating null.
    char buf[39];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1,
                  data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5],
                  data4[6], data4[7]);
    return buf;
}

}  // namespace automation

// Mixes in every field that equality compares, so equal GUIDs hash alike; unsigned overflow simply
// wraps.
std::size_t std::hash<automation::Guid>::operator()(const automation::Guid& g) const noexcept {
    std::size_t h = g.data1;
    h = h * 31 + g.data2;
    h = h * 31 + g.data3;
    for (auto b : g.data4)
        h = h * 31 + b;
    return h;
}
