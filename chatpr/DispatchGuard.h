// The component's objects answer every call with a failure of their own code: a call the
// automation runtime refuses (wrong count, wrong type, no such member) would otherwise carry
// code 0, which the control reads as "that name exists already".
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
        if (e.wCode() == 0 && e.scode() != automation::status::kException) {
            throw automation::DispatchError(code::kBadArgument, e.scode(),
                                            describe::BadCall(e.scode()));
        }
        throw;
    }
}

}  // namespace chatpr
