// Shared set-up of the window layer's tests: the application object and a shown
// top-level window to put children into.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Wnd.h"

namespace uitest {

class UiTest : public testing::Test {
protected:
    void SetUp() override {
        ui::EnsureApplication();
        ASSERT_TRUE(top.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 600, 400), nullptr, 0));
    }
    ui::CWnd top;
};

}  // namespace uitest
