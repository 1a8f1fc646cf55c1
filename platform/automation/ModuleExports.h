// The four functions every component module exports, under these C names.
#pragma once

#include <cstdint>

#include "platform/automation/ClassFactory.h"

namespace automation {

inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kFalse = 1;
inline constexpr std::int32_t kSelfRegTypeLib = static_cast<std::int32_t>(0x80040200);
inline constexpr std::int32_t kSelfRegClass = static_cast<std::int32_t>(0x80040201);

// Gives a new reference to the factory of clsid in *factory, or a failure status.
using DllGetClassObjectFn = std::int32_t (*)(const Guid* clsid, ClassFactory** factory);
// kOk when the module has no live objects and no locks.
using DllCanUnloadNowFn = std::int32_t (*)();
using DllRegisterServerFn = std::int32_t (*)();
using DllUnregisterServerFn = std::int32_t (*)();

// Counts a module's live objects and locks.
class ModuleCounter {
public:
    void Add() { ++count_; }
    void Remove() { --count_; }
    long Count() const { return count_; }
    std::int32_t CanUnloadNow() const { return count_ == 0 ? kOk : kFalse; }

private:
    long count_ = 0;
};

// A member that counts its holder as a live object of the module.
class ModuleObjectCount {
public:
    explicit ModuleObjectCount(ModuleCounter& c) : c_(c) { c_.Add(); }
    ~ModuleObjectCount() { c_.Remove(); }
    ModuleObjectCount(const ModuleObjectCount&) = delete;
    ModuleObjectCount& operator=(const ModuleObjectCount&) = delete;

private:
    ModuleCounter& c_;
};

}  // namespace automation
