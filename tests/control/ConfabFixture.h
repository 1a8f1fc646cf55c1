// The set-up every test of the control uses: the application with the automation
// runtime's events on its loop, the resources, the fake chat protocol component, a
// scripted modal runner that records message boxes, dialogs and menus, and a control
// that a test creates with CreateControl.
//
//   class LoginTest : public confabtest::ConfabTest {};
//   TEST_F(LoginTest, ...) {
//       ASSERT_TRUE(CreateControl());
//       fake.Fire(event::kConnectionState, automation::EventArgs().Add(std::int32_t{5}));
//       Deliver();
//       EXPECT_EQ(host->log, ...);
//   }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/ConfabCtrl.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/EventLoop.h"
#include "platform/automation/EventQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtEventLoop.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "resources/ResourceSet.h"
#include "tests/control/HostSink.h"
#include "tests/protocol/FakeChatPr.h"

namespace confabtest {

namespace event = mschatpr::event;

// Resizes a window so that its client area is cx by cy pixels.
inline void SetClientSize(ui::CWnd& w, int cx, int cy) {
    ui::CRect outer;
    ui::CRect client;
    w.GetWindowRect(outer);
    w.GetClientRect(client);
    w.MoveWindow(0, 0, cx + outer.Width() - client.Width(), cy + outer.Height() - client.Height(),
                 true);
}

// A child's rectangle in its parent's client coordinates.
inline ui::CRect RectInParent(const ui::CWnd& child) {
    ui::CRect r;
    child.GetWindowRect(r);
    if (ui::CWnd* parent = child.GetParent()) {
        parent->ScreenToClient(r);
    }
    return r;
}

template <class Ctrl = CConfabCtrl>
class ConfabTestOf : public testing::Test {
protected:
    void SetUp() override {
        ui::EnsureApplication();
        resources::RegisterAll();
        automation::EventQueue::Instance().DrainForTest();
        previousLoop = automation::InstallEventLoop(&loop);
        g_strMyNickname.clear();
        g_pChatPr = nullptr;
        ctrl = automation::MakeRef<Ctrl>();
        host = automation::MakeRef<CHostSink>();
        ctrl->Events().Advise(automation::Ref<automation::Dispatch>(host.get()));
    }
    void TearDown() override {
        ctrl.reset();
        automation::EventQueue::Instance().DrainForTest();
        automation::InstallEventLoop(previousLoop);
    }

    // The control's window as a host makes it: top level, shown, client cx by cy.
    bool CreateControl(int cx = 640, int cy = 480) {
        if (!ctrl->Create(ui::WS_VISIBLE, ui::CRect(0, 0, cx, cy), nullptr, 0)) {
            return false;
        }
        SetClientSize(*ctrl, cx, cy);
        return true;
    }
    // Delivers the component's posted events and posted window messages.
    void Deliver() { ui::CApplication::ProcessPendingEvents(); }

    fake::FakeChatPr fake;
    ui::CScriptedModalRunner runner;
    ui::QtEventLoop loop;
    automation::EventLoop* previousLoop = nullptr;
    automation::Ref<Ctrl> ctrl;
    automation::Ref<CHostSink> host;
};

using ConfabTest = ConfabTestOf<>;

}  // namespace confabtest
