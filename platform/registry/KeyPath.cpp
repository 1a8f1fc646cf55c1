/*
 * Checks and cuts names before they reach the SQL statements; a bad one raises
 * std::invalid_argument, not RegistryError.
 */
#include "platform/registry/KeyPath.h"

#include <stdexcept>
#include <string>

namespace registry {

// The returned views point into path, whose characters must outlive them.
std::vector<std::string_view> SplitKeyPath(std::string_view path) {
    std::vector<std::string_view> names;
    if (path.empty()) {
        return names;
    }
    if (path.find('\0') != std::string_view::npos) {
        throw std::invalid_argument("registry key path contains a NUL character");
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('\\', start);
        // For "A\B" the second round has start 2 and end npos; the huge count is clipped to "B".
        // For "A\" the rest is empty and throws.
        const std::string_view name = path.substr(start, end - start);
        if (name.empty()) {
            throw std::invalid_argument("registry key path \"" + std::string(path) +
                                        "\" has an empty name");
        }
        names.push_back(name);
        if (end == std::string_view::npos) {
            return names;
        }
        start = end + 1;
    }
}

void CheckValueName(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) {
        throw std::invalid_argument("registry value name contains a NUL character");
    }
}

}  // namespace registry
