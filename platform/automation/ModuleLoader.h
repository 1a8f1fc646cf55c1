// Component modules loaded by file. A module stays loaded while objects it made may live;
// FreeUnusedModules lets go of those whose DllCanUnloadNow says they can go.
#pragma once

#include <cstddef>
#include <string>

namespace automation {

// The module at path, loaded once per file (a relative path and an absolute one for the
// same file give the same module). Raises CreationError when it cannot be loaded.
void* LoadModule(const std::string& path);
// Whether the file is loaded through LoadModule now.
bool IsModuleLoaded(const std::string& path);
// Unloads every loaded module whose DllCanUnloadNow answers kOk (a module without the
// export stays). Returns how many were unloaded.
std::size_t FreeUnusedModules();

// The file's canonical absolute path (the path as it is when that cannot be told).
std::string CanonicalModulePath(const std::string& path);

// The absolute path of the module (or program) whose code or data holds address; empty
// when it cannot be told.
std::string ModuleFileOf(const void* address);

}  // namespace automation
