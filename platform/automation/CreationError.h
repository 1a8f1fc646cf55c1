#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace automation {

// An object could not be made: class unknown, module missing or refusing.
class CreationError : public std::runtime_error {
public:
    CreationError(std::int32_t status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    std::int32_t status() const { return status_; }

private:
    std::int32_t status_;
};

}  // namespace automation
