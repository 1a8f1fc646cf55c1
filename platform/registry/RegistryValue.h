// What a registry value holds: UTF-8 text or a 32-bit unsigned integer.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace registry {

using RegistryValue = std::variant<std::string, std::uint32_t>;

}  // namespace registry
