// The class factories a module serves: each knows its class id and ProgID, makes new
// objects, counts the module's locks, and writes or removes its class's registry
// entries. ModuleFactories is the module's list of them, behind its exports:
//
//   ModuleFactories g_factories;   // filled when the module is loaded
//   DllGetClassObject(clsid, out)  -> g_factories.GetClassObject(clsid, out)
//   DllRegisterServer()            -> g_factories.UpdateRegistryAll(true)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/Guid.h"
#include "platform/automation/ModuleExports.h"

namespace automation {

class ObjectFactory : public ClassFactory {
public:
    using Maker = std::function<Ref<Object>()>;
    ObjectFactory(const Guid& clsid, std::string progId, ModuleCounter& counter, Maker make);

    const Guid& ClassId() const { return clsid_; }
    const std::string& ProgId() const { return progId_; }

    // A new object each time. Raises CreationError when none can be made.
    Ref<Object> CreateInstance() override;
    void LockServer(bool lock) override;

    // Writes (registering) or removes the class's entries; false when that failed.
    virtual bool UpdateRegistry(bool registering) = 0;

private:
    Guid clsid_;
    std::string progId_;
    ModuleCounter& counter_;
    Maker make_;
};

class ModuleFactories {
public:
    void Add(Ref<ObjectFactory> factory);
    // Lets go of every factory (the module is unloading).
    void Clear();
    const std::vector<Ref<ObjectFactory>>& All() const { return factories_; }

    // The export's answer: a new reference to the factory of *clsid in *out, or
    // kClassNotAvailable (kNullObject for null arguments).
    std::int32_t GetClassObject(const Guid* clsid, ClassFactory** out) const;
    // Every factory in turn; false at the first that fails, the later ones untried.
    bool UpdateRegistryAll(bool registering) const;

private:
    std::vector<Ref<ObjectFactory>> factories_;
};

// An object of class T that counts as a live object of a module while it exists, for
// DllCanUnloadNow; for classes that do not count themselves.
template <typename T>
class Counted final : public T {
public:
    template <typename... A>
    explicit Counted(ModuleCounter& counter, A&&... args)
        : T(std::forward<A>(args)...), count_(counter) {}

private:
    ModuleObjectCount count_;
};

}  // namespace automation
