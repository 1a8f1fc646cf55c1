// An object that can be called by dispatch id: property get, property put or method,
// with variant arguments in their natural order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/automation/Object.h"

namespace automation {

class Variant;

using DispId = std::int32_t;

enum class InvokeKind { Method = 1, PropertyGet = 2, PropertyPut = 4 };

class Dispatch : public Object {
public:
    // Raises DispatchError when the call cannot be made or the object refuses it.
    // Arguments are in declaration order; a property put carries the new value last.
    virtual Variant Invoke(DispId id, InvokeKind kind, std::vector<Variant>& args) = 0;
};

}  // namespace automation
