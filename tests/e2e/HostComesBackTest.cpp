// A host left alone on InspIRCd, ngIRCd and ircd-hybrid: the host page in this process
// around the real control and component, made through the registry, the scripted runner
// answering boxes as the host's script mode does, and nobody pressing anything once the
// server is killed. Nicknames are ASCII, as two of the servers refuse Hangul ones.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ControlViews.h"
#include "host/HostPage.h"
#include "host/HostedControl.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/TabStrip.h"
#include "resources/ResourceIds.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/IrcServer.h"
#include "tests/support/RawIrcClient.h"

namespace {

using confab::test::WaitUntil;

using namespace std::chrono_literals;
using confab::test::IrcServer;
using confab::test::RawIrcClient;
using confab::test::ServerKind;
namespace step = ui::step;

// Runs a host against one kind of server per test instance, with its own registry file in a
// temporary folder.
class HostComesBack : public testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override {
        ui::EnsureApplication();
        server = IrcServer::Make(GetParam());
        ASSERT_TRUE(server->start()) << server->lastError();
        // mkdtemp replaces the six X characters in place, so it needs a writable string; the path
        // is taken over into folder only after that.
        std::string folderName =
            (std::filesystem::temp_directory_path() / "confab-comes-back-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folderName.data()), nullptr);
        folder = folderName;
        ::setenv("CONFAB_REGISTRY", (folder / "registry.db").c_str(), 1);
        address = server->host() + ":" + std::to_string(server->port());
        ::setenv("CONFAB_SERVER", address.c_str(), 1);
        std::string error;
        // Both environment variables are set before this call, so code that reads them while the
        // control is made finds the values of this test.
        control = host::HostedControl::Create("CONFAB.ConfabCtrl.1", &error);
        ASSERT_TRUE(control) << error;
        // A countdown second of 20 ms: the attempts come at once, the back-off as it is.
        page = std::make_unique<host::HostPage>(*control, address, 20ms);
        page->resize(900, 600);
        page->show();
        views = std::make_unique<host::ControlViews>(control->Window());
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at a failed assertion, and then there may be no
        // page.
        if (page) {
            page->Shutdown();
        }
        // The order matters: the page is shut down while the control still exists, the views go
        // before the control whose window they were made from, and the page object goes last.
        views.reset();
        control.reset();
        page.reset();
        ::unsetenv("CONFAB_SERVER");
        ::unsetenv("CONFAB_REGISTRY");
        // With an error code a folder that cannot be removed does not throw and fail the test.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Reports why a press failed and also returns the result, so that the caller can stop the test
    // with ASSERT_TRUE.
    bool Press(const std::string& label) {
        std::string error;
        const bool pressed = page->PressButton(label, &error);
        EXPECT_TRUE(pressed) << error;
        return pressed;
    }
    // The test waits for 4 after logging in and again after the return, and for 0 once the server
    // is gone.
    int Connection() const { return page->State().connection; }

    std::vector<std::string> TabTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < views->Tabs()->GetItemCount(); ++i) {
            texts.push_back(text::Cp949ToUtf8(views->Tabs()->GetItemText(i)));
        }
        return texts;
    }
    // The history of the room whose tab has that text (UTF-8), one string per line.
    std::vector<std::string> History(const std::string& tab) const {
        std::vector<std::string> lines;
        for (const host::ControlViews::Room& room : views->Rooms()) {
            // Rooms are found by way of their slot, and a negative index means that the room has
            // no tab. If no tab has the text, the result is empty.
            const int index = views->TabOfSlot(room.slot);
            if (index >= 0 && text::Cp949ToUtf8(views->Tabs()->GetItemText(index)) == tab) {
                for (const host::HistoryLine& line : views->Lines(*room.history)) {
                    lines.push_back(line.text);
                }
            }
        }
        return lines;
    }
    bool HistoryHas(const std::string& tab, const std::string& text) const {
        for (const std::string& line : History(tab)) {
            // Searches for a part of the line, as a line may hold more than the text that was
            // said.
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<IrcServer> server;
    std::filesystem::path folder;
    std::string address;
    ui::CScriptedModalRunner runner;  // in the seam before the page's own runner
    std::unique_ptr<host::HostedControl> control;
    std::unique_ptr<host::HostPage> page;
    std::unique_ptr<host::ControlViews> views;
};

// The names become part of the test names, so each has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, HostComesBack, testing::ValuesIn(confab::test::kAllServerKinds),
                         [](const testing::TestParamInfo<ServerKind>& p) {
                             return std::string(confab::test::KindName(p.param));
                         });

TEST_P(HostComesBack, AHostWhoseServerWasKilledAndRestartedIsBackInItsRooms) {
    // Kept in UTF-8 for comparing with the tab texts and for the raw IRC client; the dialog steps
    // type the same names in CP949 through KO.
    const std::string open = "열린방";
    const std::string locked = "잠긴방";
    // The answer is queued before the press, because the press may open the dialog at once.
    runner.ExpectDialog(IDD_NICKNAME, {step::Type(IDC_NICKNAME, "kim"), step::Click(ui::IDOK)});
    ASSERT_TRUE(Press("로그인"));
    ASSERT_TRUE(WaitUntil([&] { return Connection() == 4; }));
    runner.ExpectDialog(IDD_CREATE_ROOM,
                        {step::Type(IDC_ROOM_NAME, KO("열린방")), step::Click(ui::IDOK)});
    ASSERT_TRUE(Press("대화방 만들기"));
    // The two list tabs and the first room make 3; the second room makes 4.
    ASSERT_TRUE(WaitUntil([&] { return TabTexts().size() == 3; }));
    std::string error;
    ASSERT_TRUE(page->TypeInto("message", "열린 말", &error)) << error;
    ASSERT_TRUE(Press("보내기"));
    runner.ExpectDialog(IDD_CREATE_ROOM,
                        {step::Type(IDC_ROOM_NAME, KO("잠긴방")), step::Click(IDC_ROOM_PRIVATE),
                         step::Type(IDC_ROOM_PASSWORD, "pw12"), step::Click(ui::IDOK)});
    ASSERT_TRUE(Press("대화방 만들기"));
    ASSERT_TRUE(WaitUntil([&] { return TabTexts().size() == 4; }));
    ASSERT_TRUE(page->TypeInto("message", "잠긴 말", &error)) << error;
    ASSERT_TRUE(Press("보내기"));
    // Both lines must have arrived before the histories are copied below. A line that came in
    // later would look like an extra one after the return.
    ASSERT_TRUE(
        WaitUntil([&] { return HistoryHas(open, "열린 말") && HistoryHas(locked, "잠긴 말"); }));
    const std::vector<std::string> tabs = TabTexts();
    ASSERT_EQ(tabs, (std::vector<std::string>{"대화방 목록", "사용자 목록", open, locked}));
    const std::vector<std::string> openBefore = History(open);
    const std::vector<std::string> lockedBefore = History(locked);
    const std::size_t dialogsBefore = runner.Dialogs().size();

    // Killed, away for a while, back on its port: nobody answers anything from here on.
    server->kill();
    ASSERT_TRUE(WaitUntil([&] { return Connection() == 0; }));
    // The server stays away until the attempt number reaches 2, so the test covers a host that has
    // to try more than once.
    ASSERT_TRUE(WaitUntil([&] { return page->Reconnect().Attempt() >= 2; }))
        << "no attempt while the server is away";
    ASSERT_TRUE(server->restart()) << server->lastError();
    const std::string back = "서버와의 연결이 끊어졌다가 다시 들어왔습니다.";
    const std::string host = "'kim'님이 새로운 방장이 되었습니다.";
    // Waits for the line about the new room owner in both rooms, as it is the last one each is
    // expected to gain. The connection state alone would not show that the rooms had been joined
    // again.
    ASSERT_TRUE(WaitUntil([&] {
        return Connection() == 4 && HistoryHas(open, host) && HistoryHas(locked, host);
    })) << page->StatusText();

    // The same tabs in the same order, so no room was lost, doubled or moved.
    EXPECT_EQ(TabTexts(), tabs);
    for (const auto& [tab, before] :
         {std::pair{open, openBefore}, std::pair{locked, lockedBefore}}) {
        SCOPED_TRACE(tab);
        // The old history must still be there, followed by exactly two new lines in this order; a
        // repeated or missing line fails the comparison.
        std::vector<std::string> expected = before;
        expected.push_back(back);
        expected.push_back(host);
        // A line said just before the kill may not have been confirmed by the server yet;
        // then the room rightly says it may not have gone, or not have arrived. Nothing else may
        // come between.
        std::vector<std::string> after = History(tab);
        std::erase_if(after, [](const std::string& line) {
            return line.starts_with("연결이 끊어져 보내지 못했습니다: ") ||
                   line.starts_with("연결이 끊어지기 전에 보냈으나 전해졌는지 알 수 없습니다: ");
        });
        EXPECT_EQ(after, expected);
    }
    // An unchanged count shows that neither the nickname nor the room password was asked for
    // again.
    EXPECT_EQ(runner.Dialogs().size(), dialogsBefore) << "somebody was asked something";
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();

    // On the server again, and the private room private again.
    RawIrcClient stranger;
    ASSERT_TRUE(stranger.connect(server->host(), server->port()));
    ASSERT_TRUE(stranger.registerAs("stranger"));
    stranger.sendLine("JOIN #" + open);
    // Reply 353 lists the members of a channel, so kim has to be in it for the open room.
    const auto names = stranger.waitFor(" 353 ");
    ASSERT_TRUE(names);
    EXPECT_NE(names->find("kim"), std::string::npos) << *names;
    // The password may be set a little after the room is joined, so the question is asked again
    // until the answer shows it or the time is up.
    EXPECT_TRUE(WaitUntil([&] {
        stranger.sendLine("MODE #" + locked);
        const auto reply = stranger.waitFor(" 324 ", 2s);
        // The spaces on both sides keep a longer channel name from matching.
        const std::string channel = " #" + locked + " ";
        const std::size_t at = reply ? reply->find(channel) : std::string::npos;
        if (at == std::string::npos) {
            return false;
        }
        // Only the first word after the channel name holds the mode letters. From " +ntk pw12" the
        // part up to the space is looked at, so a k inside a parameter does not count.
        const std::string modes = reply->substr(at + channel.size());
        return modes.substr(0, modes.find(' ')).find('k') != std::string::npos;
    })) << "the private room came back without its password";
    stranger.sendLine("JOIN #" + locked);
    // Reply 475 refuses a join without the right channel key, which shows that the server enforces
    // the password and does not just list the mode.
    EXPECT_TRUE(stranger.waitFor(" 475 "));
}

}  // namespace
