// A registry file that cannot be opened, read or written. The message always names the
// file, so that the user knows which file to look at.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace registry {

class RegistryError : public std::runtime_error {
public:
    RegistryError(const std::filesystem::path& file, const std::string& problem);

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace registry
