// Nobody at the screen: the host page in this process around the real control, on a real
// InspIRCd that is killed and comes back. No message box is ever answered, and yet the
// host learns that the connection is gone and logs in again by itself.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ControlViews.h"
#include "host/HostPage.h"
#include "host/HostedControl.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "resources/ResourceIds.h"
#include "tests/host/HostProcess.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/InspircdServer.h"
#include "tests/support/RawIrcClient.h"

namespace {

using confab::test::WaitUntil;

using namespace std::chrono_literals;

// The dialogs are answered as the test queued them (the user logged in once, by hand),
// but a box that waits for its 확인 stays open, the loop turning under it, for as long as
// the test would wait for anything: nobody is there to press it.
class NobodyAtTheScreen final : public ui::CModalRunner {
public:
    explicit NobodyAtTheScreen(ui::CScriptedModalRunner& dialogs)
        : m_dialogs(dialogs), m_previous(Install(this)) {}
    ~NobodyAtTheScreen() override { Install(m_previous); }
    NobodyAtTheScreen(const NobodyAtTheScreen&) = delete;
    NobodyAtTheScreen& operator=(const NobodyAtTheScreen&) = delete;

    // A received note stays open for as long as whileNoteOpen runs, the loop turning.
    int RunDialog(ui::CDialogBox& dialog) override {
        if (dialog.GetTemplateId() == IDD_NOTE && whileNoteOpen) {
            auto run = std::move(whileNoteOpen);
            run();
            return ui::IDCANCEL;
        }
        return m_dialogs.RunDialog(dialog);
    }
    int RunMessageBox(ui::CWnd*, const std::string& said, const std::string&) override {
        waited.push_back(text::Cp949ToUtf8(said));
        WaitUntil([] { return false; }, 40s);
        return ui::IDOK;
    }
    void RunModelessMessageBox(ui::CWnd*, const std::string& said, const std::string&) override {
        shown.push_back(text::Cp949ToUtf8(said));
    }
    int RunPopupMenu(const ui::CPopupMenu&, ui::CPoint, ui::CWnd*) override { return 0; }

    std::vector<std::string> waited;  // UTF-8
    std::vector<std::string> shown;   // UTF-8
    std::function<void()> whileNoteOpen;

private:
    ui::CScriptedModalRunner& m_dialogs;
    ui::CModalRunner* m_previous;
};

// A real InspIRCd, the host page around the real control, and the user logged in once by
// hand; after that nobody answers anything.
class UnattendedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::EnsureApplication();
        ASSERT_TRUE(server.start()) << server.lastError();
        ::setenv("CONFAB_REGISTRY", (folder.path() / "registry.db").c_str(), 1);
        address = server.host() + ":" + std::to_string(server.port());
        ::setenv("CONFAB_SERVER", address.c_str(), 1);
        std::string error;
        control = host::HostedControl::Create("CONFAB.ConfabCtrl.1", &error);
        ASSERT_TRUE(control) << error;
        page = std::make_unique<host::HostPage>(*control, address);
        page->show();
        dialogs.ExpectDialog(
            IDD_NICKNAME, {ui::step::Type(IDC_NICKNAME, KO("지킴이")), ui::step::Click(ui::IDOK)});
        ASSERT_TRUE(page->PressButton("로그인", &error)) << error;
        ASSERT_TRUE(WaitUntil([&] { return page->State().connection == 4; }, 15s)) << status();
    }

    void TearDown() override {
        if (page) {
            page->Shutdown();
        }
        control.reset();
        page.reset();
        ::unsetenv("CONFAB_SERVER");
        ::unsetenv("CONFAB_REGISTRY");
    }

    std::string status() const { return page->StateJson()["status"].toString().toStdString(); }

    confab::test::InspircdServer server;
    hosttest::TempFolder folder;
    std::string address;
    ui::CScriptedModalRunner dialogs;
    NobodyAtTheScreen nobody{dialogs};
    std::unique_ptr<host::HostedControl> control;
    std::unique_ptr<host::HostPage> page;
};

TEST_F(UnattendedTest, AKilledServerThatComesBackIsLoggedInToAgainWithNoBoxAnswered) {
    server.kill();
    ASSERT_TRUE(WaitUntil([&] { return page->State().connection == 0; }, 15s)) << status();
    EXPECT_EQ(status().find("로그인했습니다"), std::string::npos) << status();
    EXPECT_TRUE(page->StateJson()["reconnect"].toObject()["pending"].toBool()) << status();
    const auto lost = std::find_if(nobody.shown.begin(), nobody.shown.end(), [&](const auto& t) {
        return t.rfind("서버 " + server.host(), 0) == 0;
    });
    EXPECT_NE(lost, nobody.shown.end()) << "no box told of the lost connection";

    ASSERT_TRUE(server.restart()) << server.lastError();
    ASSERT_TRUE(WaitUntil([&] { return page->State().connection == 4; }, 30s)) << status();
    EXPECT_NE(status().find("로그인했습니다"), std::string::npos) << status();
    EXPECT_TRUE(nobody.waited.empty()) << "a box waited for its 확인: " << nobody.waited.front();
    EXPECT_TRUE(dialogs.Errors().empty()) << dialogs.Errors().front();
}

// A note arrived and nobody is there to close it; meanwhile the server is killed and comes
// back. The host learns of the loss, logs in again and is back in its room, the note still
// open.
TEST_F(UnattendedTest, ANoteLeftOpenHoldsBackNeitherTheLossNorTheLoginAgain) {
    std::string error;
    dialogs.ExpectDialog(IDD_CREATE_ROOM,
                         {ui::step::Type(IDC_ROOM_NAME, KO("지킴방")), ui::step::Click(ui::IDOK)});
    ASSERT_TRUE(page->PressButton("대화방 만들기", &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return page->State().tab == 2; }, 15s)) << status();

    host::ControlViews views(control->Window());
    auto roomHolds = [&](const std::string& text) {
        for (const host::ControlViews::Room& room : views.Rooms()) {
            for (const host::HistoryLine& line : views.Lines(*room.history)) {
                if (line.text.find(text) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    };
    std::vector<std::string> seen;
    bool noteShown = false;
    nobody.whileNoteOpen = [&] {
        noteShown = true;
        server.kill();
        seen.push_back(WaitUntil([&] { return page->State().connection == 0; }, 10s)
                           ? "lost"
                           : "lost waits: " + status());
        if (!server.restart()) {
            seen.push_back("no restart: " + server.lastError());
            return;
        }
        seen.push_back(WaitUntil([&] { return page->State().connection == 4; }, 30s)
                           ? "logged in"
                           : "login waits: " + status());
        seen.push_back(
            WaitUntil([&] { return roomHolds("서버와의 연결이 끊어졌다가 다시 들어왔습니다."); },
                      15s)
                ? "back in the room"
                : "the room waits");
    };
    confab::test::RawIrcClient peer;
    ASSERT_TRUE(peer.connect(server.host(), server.port()));
    ASSERT_TRUE(peer.registerAs("peer"));
    peer.sendLine("PRIVMSG 지킴이 :자리에 있나요");
    ASSERT_TRUE(WaitUntil([&] { return noteShown && !nobody.whileNoteOpen; }, 60s));
    EXPECT_EQ(seen, (std::vector<std::string>{"lost", "logged in", "back in the room"}));
    EXPECT_TRUE(nobody.waited.empty()) << "a box waited for its 확인: " << nobody.waited.front();
    EXPECT_TRUE(dialogs.Errors().empty()) << dialogs.Errors().front();
}

}  // namespace
