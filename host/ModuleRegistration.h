// The modules the host needs (the control and the chat protocol component) and their
// registration: a module whose ProgID does not lead to an existing file is registered
// with the registration tool, as a user would do by hand.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/automation/Guid.h"

namespace host {

struct BuiltModule {
    std::string progId;
    std::string path;  // the module file built beside this host
};

class ModuleRegistration {
public:
    // The modules built with this host, and the registration tool's path (both empty
    // when the build has none).
    static std::vector<BuiltModule> BuiltModules();
    static std::string ToolPath();

    // The class id a ProgID names, when the module recorded for it exists as a file.
    // Throws registry::RegistryError for a registry that cannot be read.
    static std::optional<automation::Guid> RegisteredClass(const std::string& progId);

    // Registers every built module whose ProgID is not registered. False with *error
    // (the tool's own words included) when a registration failed.
    static bool EnsureRegistered(std::string* error);
};

}  // namespace host
