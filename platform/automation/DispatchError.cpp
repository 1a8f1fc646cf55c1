/*
 * Builds the exception for a failed dispatch call, keeping the CP949 description beside a UTF-8
 * copy converted once, at construction.
 */
#include "platform/automation/DispatchError.h"

#include "platform/text/Cp949.h"

namespace automation {

// what_ is converted from description_, because the parameter is already moved from; description_
// must stay declared before what_.
DispatchError::DispatchError(std::uint16_t wCode, std::int32_t scode, std::string description)
    : wCode_(wCode),
      scode_(scode),
      description_(std::move(description)),
      what_(text::Cp949ToUtf8(description_)) {}

DispatchError DispatchError::Raised(std::uint16_t wCode, std::string description) {
    return DispatchError(wCode, status::kException, std::move(description));
}

DispatchError DispatchError::Runtime(std::int32_t scode, std::string description) {
    return DispatchError(kRuntimeErrorCode, scode, std::move(description));
}

}  // namespace automation
