/*
 * Builds messages such as "registry /tmp/r.db: is damaged" and keeps the path.
 */
#include "platform/registry/RegistryError.h"

namespace registry {

RegistryError::RegistryError(const std::filesystem::path& file, const std::string& problem)
    : std::runtime_error("registry " + file.string() + ": " + problem), file_(file) {}

}  // namespace registry
