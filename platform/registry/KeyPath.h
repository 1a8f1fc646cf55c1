// Key paths: names separated by backslashes, such as "CLSID\{...}\InprocServer32".
#pragma once

#include <string_view>
#include <vector>

namespace registry {

// The names of a key path; the empty path is the root and has none. Throws
// std::invalid_argument for an empty name (leading, trailing or doubled backslash) or a
// NUL character, which no key can be found by.
std::vector<std::string_view> SplitKeyPath(std::string_view path);

// Throws std::invalid_argument for a value name holding a NUL character.
void CheckValueName(std::string_view name);

}  // namespace registry
