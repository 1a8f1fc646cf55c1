// The module object: hosting of controls comes with its start-up.
#include <gtest/gtest.h>

#include "module/ConfabApp.h"
#include "platform/activex/OleControlModule.h"
#include "platform/automation/EventLoop.h"
#include "platform/automation/EventQueue.h"
#include "platform/ui/Application.h"

namespace {

// Without a loop for the runtime, what a held control posts would wait for ever; the
// module's start-up gives it the window layer's loop.
TEST(ConfabAppTest, StartUpLetsHeldControlsDeliverTheirEvents) {
    ui::EnsureApplication();
    automation::EventQueue::Instance().DrainForTest();
    automation::EventLoop* previous = automation::InstallEventLoop(nullptr);

    bool delivered = false;
    automation::EventQueue::Instance().Post([&] { delivered = true; });
    ui::CApplication::ProcessPendingEvents();
    EXPECT_FALSE(delivered);

    CConfabApp app;
    EXPECT_TRUE(app.InitInstance());
    EXPECT_TRUE(activex::IsControlContainerEnabled());
    ui::CApplication::ProcessPendingEvents();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(app.ExitInstance(), 0);

    automation::InstallEventLoop(previous);
}

}  // namespace
