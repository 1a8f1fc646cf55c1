// 128-bit class and interface identities in their registry form
// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace automation {

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    // Accepts the braced form, with or without braces; case-insensitive.
    static std::optional<Guid> Parse(std::string_view s);
    // The braced upper-case form.
    std::string ToString() const;
    bool IsNull() const { return *this == Guid{}; }

    friend auto operator<=>(const Guid&, const Guid&) = default;
};

}  // namespace automation

template <>
struct std::hash<automation::Guid> {
    std::size_t operator()(const automation::Guid& g) const noexcept;
};
