// The Confab module's count of live objects and locks, for DllCanUnloadNow.
#pragma once

#include "platform/automation/ModuleExports.h"

automation::ModuleCounter& ConfabLiveObjects();
