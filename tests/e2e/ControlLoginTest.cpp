// A user logs in through the control, which drives the real chat protocol component,
// which talks to a real InspIRCd; an ordinary IRC client watches.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "chatpr/ChatPrControl.h"
#include "control/ConfabCtrl.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/ClassTable.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtEventLoop.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "resources/ResourceSet.h"
#include "tests/support/InspircdServer.h"

namespace {

using confab::test::InspircdServer;
using confab::test::RawIrcClient;
namespace step = ui::step;

class HostSink final : public automation::Dispatch {
public:
    automation::Variant Invoke(automation::DispId id, automation::InvokeKind,
                               std::vector<automation::Variant>& args) override {
        log.push_back(std::to_string(id) + ":" + std::to_string(args.at(0).ToI4()));
        return {};
    }
    bool Saw(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    std::vector<std::string> log;
};

class ControlLoginTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::EnsureApplication();
        resources::RegisterAll();
        server_ = new InspircdServer();
        ASSERT_TRUE(server_->start()) << server_->lastError();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(server_, nullptr);
        previousLoop_ = automation::InstallEventLoop(&loop_);
        const std::string address = server_->host() + ":" + std::to_string(server_->port());
        ::setenv("CONFAB_SERVER", address.c_str(), 1);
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

    // Runs the event loop until the condition holds or the time is up.
    static bool WaitUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeout.count())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            20);
        }
        return true;
    }

    static InspircdServer* server_;
    ui::QtEventLoop loop_;
    automation::EventLoop* previousLoop_ = nullptr;
    ui::CScriptedModalRunner runner_;
    automation::Ref<CConfabCtrl> ctrl_;
    automation::Ref<HostSink> host_;
};

InspircdServer* ControlLoginTest::server_ = nullptr;

TEST_F(ControlLoginTest, HangulNicknameLogsInAndOthersSeeIt) {
    runner_.ExpectDialog(120, {step::Type(121, KO("김철수")), step::Click(ui::IDOK)});
    ctrl_->Login();
    ASSERT_TRUE(WaitUntil([&] { return host_->Saw("2:4"); })) << testing::PrintToString(host_->log);

    // The host heard the states in order, the room list first among the tab events.
    EXPECT_TRUE(host_->Saw("2:1"));
    EXPECT_EQ(host_->log.back(), "2:4");
    EXPECT_TRUE(host_->Saw("1:0"));
    ASSERT_FALSE(runner_.MessageBoxes().empty());
    EXPECT_EQ(runner_.MessageBoxes()[0].text, KO("서버에 로그인 되었습니다."));
    EXPECT_TRUE(ctrl_->IsWindowEnabled());
    EXPECT_EQ(g_strMyNickname, KO("김철수"));
    EXPECT_FALSE(ctrl_->m_dispChannels.IsEmpty());

    // An ordinary client finds the user under the display name.
    RawIrcClient peer;
    ASSERT_TRUE(peer.connect(server_->host(), server_->port()));
    ASSERT_TRUE(peer.registerAs("watcher"));
    peer.sendLine("WHOIS " + text::Cp949ToUtf8(KO("김철수")));
    auto reply = peer.waitFor(" 311 ");
    ASSERT_TRUE(reply) << "no such nick on the server";
    EXPECT_NE(reply->find(text::Cp949ToUtf8(KO("김철수"))), std::string::npos);
}

TEST_F(ControlLoginTest, NicknameInUseAsksForAnother) {
    RawIrcClient holder;
    ASSERT_TRUE(holder.connect(server_->host(), server_->port()));
    ASSERT_TRUE(holder.registerAs(text::Cp949ToUtf8(KO("이영희"))));

    runner_.ExpectDialog(120, {step::Type(121, KO("이영희")), step::Click(ui::IDOK)});
    runner_.ExpectDialog(120, {step::Type(121, KO("이영희2")), step::Click(ui::IDOK)});
    ctrl_->Login();
    ASSERT_TRUE(WaitUntil([&] { return host_->Saw("2:4"); })) << testing::PrintToString(host_->log);
    EXPECT_TRUE(host_->Saw("2:2")) << "the server refused the first nickname";
    EXPECT_EQ(runner_.PendingDialogs(), 0u);
    EXPECT_EQ(g_strMyNickname, KO("이영희2"));
}

}  // namespace
