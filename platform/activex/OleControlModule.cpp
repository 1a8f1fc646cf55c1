/*
 * Supplies start-up and shut-down defaults that succeed without doing anything, plus a container
 * flag that EnableControlContainer sets and nothing here clears again.
 */
#include "platform/activex/OleControlModule.h"

#include "platform/ui/Application.h"

namespace activex {
namespace {
bool g_containerEnabled = false;
}

COleControlModule::COleControlModule() = default;
COleControlModule::~COleControlModule() = default;

bool COleControlModule::InitInstance() {
    return true;
}

int COleControlModule::ExitInstance() {
    return 0;
}

void EnableControlContainer() {
    g_containerEnabled = true;
    ui::AttachAutomationLoop();
}

bool IsControlContainerEnabled() {
    return g_containerEnabled;
}

}  // namespace activex
