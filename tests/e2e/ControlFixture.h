// The control with the real chat protocol component against a real InspIRCd: the
// component registered in the class table, the server's address in CONFAB_SERVER, the
// scripted modal runner answering dialogs, and waits on conditions of the event loop.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "chatpr/ChatPrControl.h"
#include "control/ConfabCtrl.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/ClassTable.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtEventLoop.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "resources/ResourceSet.h"
#include "tests/control/HostSink.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/InspircdServer.h"

namespace e2etest {

using HostSink = confabtest::CHostSink;

class ControlTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::EnsureApplication();
        resources::RegisterAll();
        server_ = new confab::test::InspircdServer();
        ASSERT_TRUE(server_->start()) << server_->lastError();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(Server(), nullptr);
        previousLoop_ = automation::InstallEventLoop(&loop_);
        UseServer(*Server());
        automation::ClassTable::Instance().Register(
            chatpr::ChatPrClassId(), automation::MakeRef<automation::FunctionFactory>([] {
                return automation::Ref<automation::Object>(
                    automation::MakeRef<chatpr::ChatPrControl>());
            }));
        g_strMyNickname.clear();
        ctrl_ = automation::MakeRef<CConfabCtrl>();
        host_ = automation::MakeRef<HostSink>();
        ctrl_->Events().Advise(automation::Ref<automation::Dispatch>(host_.get()));
        ASSERT_TRUE(ctrl_->Create(ui::WS_VISIBLE, ui::CRect(0, 0, 640, 480), nullptr, 0));
    }

    void TearDown() override {
        ctrl_.reset();
        automation::ClassTable::Instance().Unregister(chatpr::ChatPrClassId());
        ::unsetenv("CONFAB_SERVER");
        WaitUntil([] { return false; }, std::chrono::milliseconds(50));
        automation::InstallEventLoop(previousLoop_);
    }

    // The server of the suite; a suite run on several kinds gives its own.
    virtual confab::test::IrcServer* Server() { return server_; }

    static void UseServer(const confab::test::IrcServer& server) {
        const std::string address = server.host() + ":" + std::to_string(server.port());
        ::setenv("CONFAB_SERVER", address.c_str(), 1);
    }

    // Runs the event loop until the condition holds or the time is up.
    static bool WaitUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        return confab::test::WaitUntil(done, timeout);
    }

    inline static confab::test::InspircdServer* server_ = nullptr;
    ui::QtEventLoop loop_;
    automation::EventLoop* previousLoop_ = nullptr;
    ui::CScriptedModalRunner runner_;
    automation::Ref<CConfabCtrl> ctrl_;
    automation::Ref<HostSink> host_;
};

}  // namespace e2etest
