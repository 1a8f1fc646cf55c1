// Class factories: the one way objects of a class are made by class id.
#pragma once

#include <functional>

#include "platform/automation/Guid.h"
#include "platform/automation/Object.h"

namespace automation {

class ClassFactory : public Object {
public:
    // Raises CreationError when the object cannot be made.
    virtual Ref<Object> CreateInstance() = 0;
    // Keeps the serving module loaded while locked.
    virtual void LockServer(bool lock) { (void)lock; }
};

// A factory that runs a function.
class FunctionFactory final : public ClassFactory {
public:
    explicit FunctionFactory(std::function<Ref<Object>()> make) : make_(std::move(make)) {}
    Ref<Object> CreateInstance() override { return make_(); }

private:
    std::function<Ref<Object>()> make_;
};

}  // namespace automation
