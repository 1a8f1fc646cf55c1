// Type libraries in modules and in the registry. A module holds its type library as
// resource 1 (it adds it with AddModuleTypeLib when it is loaded); registering records
// where it is, so that a container finds it from a class id:
//
//   TypeLib\{libid}\1.0              (default) help string
//   TypeLib\{libid}\1.0\FLAGS        (default) "0"
//   TypeLib\{libid}\1.0\HELPDIR      (default) folder of the help file
//   TypeLib\{libid}\1.0\409\linux    (default) module path   (locale in hex)
//   Interface\{iid}                  (default) interface name, for each interface
//   Interface\{iid}\TypeLib          (default) {libid}, Version "1.0"
//
// Versions are written "major.minor" in hex. The functions return kOk or a status.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/TypeLib.h"

namespace automation {

// The platform's name under a library's locale key.
inline constexpr const char* kTypeLibPlatform = "linux";

// A module's type library resource, kept while the module is loaded.
void AddModuleTypeLib(const std::string& modulePath, int resourceId, Ref<TypeLib> lib);
void RemoveModuleTypeLibs(const std::string& modulePath);

// The type library resource of a module file (loaded when it is not yet).
std::int32_t LoadTypeLib(const std::string& modulePath, Ref<TypeLib>& out, int resourceId = 1);

// Records the library as held by modulePath, with helpDir as its help folder.
std::int32_t RegisterTypeLib(const TypeLib& lib, const std::string& modulePath,
                             const std::string& helpDir);
// Removes the library's locale entry and, with its last locale, its version and its
// interfaces. A library that is not registered is no failure.
std::int32_t UnRegisterTypeLib(const Guid& libid, std::uint16_t major, std::uint16_t minor,
                               std::uint32_t lcid);

// The registered library of that version: the locale's module, else a neutral one (0),
// else any locale of the version.
std::int32_t LoadRegTypeLib(const Guid& libid, std::uint16_t major, std::uint16_t minor,
                            std::uint32_t lcid, Ref<TypeLib>& out);
// The library that a class is registered with (CLSID\{clsid}\TypeLib and Version).
std::int32_t TypeLibOfClass(const Guid& clsid, Ref<TypeLib>& out);

}  // namespace automation
