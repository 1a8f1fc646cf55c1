// The component's objects answer every call with a failure of their own code and a Korean
// description, also a call the automation runtime refuses (wrong count, wrong type, no such
// member).
#pragma once

#include <utility>

#include "chatpr/ErrorText.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/Variant.h"

namespace chatpr {

template <typename Call>
automation::Variant Guarded(Call&& call) {
    try {
        return std::forward<Call>(call)();
    } catch (const automation::DispatchError& e) {
        if (e.FromRuntime()) {
            throw automation::DispatchError(code::kBadArgument, e.scode(),
                                            describe::BadCall(e.scode()));
        }
        throw;
    }
}

}  // namespace chatpr
