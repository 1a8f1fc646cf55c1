// A number as IRC writes it in a parameter: decimal digits and nothing else.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace chatpr::irc {

// The whole text as a number of type T; nothing for an empty text, a sign T does not take,
// anything after the digits, or a number too large for T.
template <typename T>
std::optional<T> ReadNumber(std::string_view s) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return v;
}

}  // namespace chatpr::irc
