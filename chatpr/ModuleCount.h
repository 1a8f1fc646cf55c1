// The component module's count of live objects, for DllCanUnloadNow.
#pragma once

#include "platform/automation/ModuleExports.h"

namespace chatpr {

inline automation::ModuleCounter& LiveObjects() {
    static automation::ModuleCounter counter;
    return counter;
}

}  // namespace chatpr
