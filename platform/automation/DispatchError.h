// The failure of a call by dispatch id: an error code, a status code and a description.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace automation {

// Status codes the runtime itself raises.
namespace status {
inline constexpr std::int32_t kMemberNotFound = static_cast<std::int32_t>(0x80020003);
inline constexpr std::int32_t kUnknownName = static_cast<std::int32_t>(0x80020006);
inline constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(0x80020005);
inline constexpr std::int32_t kException = static_cast<std::int32_t>(0x80020009);
inline constexpr std::int32_t kBadParamCount = static_cast<std::int32_t>(0x8002000E);
inline constexpr std::int32_t kNullObject = static_cast<std::int32_t>(0x80004003);
inline constexpr std::int32_t kClassNotRegistered = static_cast<std::int32_t>(0x80040154);
// A module asked for the factory of a class it does not serve.
inline constexpr std::int32_t kClassNotAvailable = static_cast<std::int32_t>(0x80040111);
inline constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005);
inline constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002);
inline constexpr std::int32_t kInvalidArg = static_cast<std::int32_t>(0x80070057);
inline constexpr std::int32_t kInvalidClassString = static_cast<std::int32_t>(0x800401F3);
// Type libraries.
inline constexpr std::int32_t kRegistryAccess = static_cast<std::int32_t>(0x8002801C);
inline constexpr std::int32_t kLibNotRegistered = static_cast<std::int32_t>(0x8002801D);
inline constexpr std::int32_t kCantLoadLibrary = static_cast<std::int32_t>(0x80029C4A);
}  // namespace status

// The error code of the runtime's own failures (no such member, a wrong count or type, an
// empty reference). Never 0: an object answers 0 for reasons of its own, which callers
// read (the control takes it for "that room name exists already").
inline constexpr std::uint16_t kRuntimeErrorCode = 0xFFFF;

class DispatchError : public std::exception {
public:
    // description is CP949 text, as everywhere in the system.
    DispatchError(std::uint16_t wCode, std::int32_t scode, std::string description);

    std::uint16_t wCode() const { return wCode_; }
    std::int32_t scode() const { return scode_; }
    const std::string& description() const { return description_; }
    // The description in UTF-8, for logs and test output.
    const char* what() const noexcept override { return what_.c_str(); }

    // A failure raised by an object for its own reasons (DISP_E_EXCEPTION).
    static DispatchError Raised(std::uint16_t wCode, std::string description);
    // A call the runtime itself cannot make.
    static DispatchError Runtime(std::int32_t scode, std::string description);
    bool FromRuntime() const { return wCode_ == kRuntimeErrorCode; }

private:
    std::uint16_t wCode_;
    std::int32_t scode_;
    std::string description_;
    std::string what_;
};

}  // namespace automation
