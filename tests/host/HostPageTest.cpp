// The host page in this process around the real control, made from its module through
// the registry, logged in to a real InspIRCd.
#include "host/HostPage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdlib>
#include <functional>
#include <memory>

#include "host/ControlViews.h"
#include "host/HostedControl.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/Wnd.h"
#include "tests/host/HostProcess.h"
#include "tests/support/InspircdServer.h"
#include "tests/support/RawIrcClient.h"

namespace {

namespace step = ui::step;
using namespace std::chrono_literals;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 15s) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeout.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

class HostPageTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::EnsureApplication();
        server = new confab::test::InspircdServer();
        ASSERT_TRUE(server->start()) << server->lastError();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(server, nullptr);
        ::setenv("CONFAB_REGISTRY", (folder.path() / "registry.db").c_str(), 1);
        const std::string address = server->host() + ":" + std::to_string(server->port());
        ::setenv("CONFAB_SERVER", address.c_str(), 1);
        std::string error;
        control = host::HostedControl::Create("CONFAB.ConfabCtrl.1", &error);
        ASSERT_TRUE(control) << error;
        page = std::make_unique<host::HostPage>(*control, address);
        page->resize(900, 600);
        page->show();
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

    QLineEdit* MessageLine() {
        for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
            if (e->placeholderText() == QString::fromUtf8("대화 내용을 입력하세요")) {
                return e;
            }
        }
        return nullptr;
    }

    inline static confab::test::InspircdServer* server = nullptr;
    hosttest::TempFolder folder;
    ui::CScriptedModalRunner runner;  // in the seam before the page's own runner
    std::unique_ptr<host::HostedControl> control;
    std::unique_ptr<host::HostPage> page;
};

TEST_F(HostPageTest, TheControlSitsInThePageAndOnlyLoginIsOpenBeforeALogin) {
    auto* widget = static_cast<QWidget*>(control->Window().PlatformWidget());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->window(), page.get());
    EXPECT_TRUE(control->Window().IsWindowVisible());
    EXPECT_FALSE(control->Window().IsWindowEnabled()) << "disabled until a login";

    QJsonObject buttons = page->StateJson()["buttons"].toObject();
    for (const QString& label : buttons.keys()) {
        EXPECT_EQ(buttons[label].toBool(), label == QString::fromUtf8("로그인"))
            << label.toStdString();
    }
    std::string error;
    EXPECT_FALSE(page->PressButton("나가기", &error));
    EXPECT_EQ(error, "button \"나가기\" is disabled");
    EXPECT_FALSE(page->PressButton("날아가기", &error));
    EXPECT_EQ(error.rfind("no button \"날아가기\" (there are 로그인, 대화명 변경", 0), 0u) << error;
    EXPECT_FALSE(page->PressButton("취소", &error)) << "no login attempt is pending";
}

// What makes the host remember its server for the next run.
TEST_F(HostPageTest, TheRunCountsAsLoggedInOnceALoginCompletes) {
    EXPECT_FALSE(page->State().loggedInOnce);
    std::string error;
    runner.ExpectDialog(120, {step::Type(121, KO("기억")), step::Click(ui::IDOK)});
    ASSERT_TRUE(page->PressButton("로그인", &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return page->State().connection == 4; }));
    EXPECT_TRUE(page->State().loggedInOnce);
}

TEST_F(HostPageTest, TheMessageLineTakesTextFromAnInputMethodAndSendsItOnEnter) {
    std::string error;
    runner.ExpectDialog(120, {step::Type(121, KO("입력기")), step::Click(ui::IDOK)});
    ASSERT_TRUE(page->PressButton("로그인", &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return page->State().connection == 4; }));
    runner.ExpectDialog(130, {step::Type(131, KO("입력방")), step::Click(ui::IDOK)});
    ASSERT_TRUE(page->PressButton("대화방 만들기", &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return page->State().tab == 2; }));
    EXPECT_TRUE(page->StateJson()["buttons"].toObject()[QString::fromUtf8("보내기")].toBool());

    // Hangul as an input method composes it: syllables shown, then committed.
    QLineEdit* line = MessageLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isEnabled());
    ASSERT_TRUE(line->testAttribute(Qt::WA_InputMethodEnabled));
    line->setFocus();
    const char* steps[][2] = {{"ㅎ", ""}, {"하", ""}, {"한", ""}, {"ㄱ", "한"},
                              {"그", ""}, {"글", ""}, {"", "글"}};
    for (const auto& s : steps) {
        QInputMethodEvent e(QString::fromUtf8(s[0]), {});
        e.setCommitString(QString::fromUtf8(s[1]));
        QCoreApplication::sendEvent(line, &e);
    }
    EXPECT_EQ(line->text(), QString::fromUtf8("한글"));

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(line, &enter);
    host::ControlViews views(control->Window());
    ASSERT_TRUE(WaitUntil([&] { return views.ViewHolds(host::ScriptView::History, "한글"); }));
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

TEST_F(HostPageTest, AListingButtonPressedOnAnotherTabUsesTheFilterTyped) {
    confab::test::RawIrcClient peer;
    ASSERT_TRUE(peer.connect(server->host(), server->port()));
    ASSERT_TRUE(peer.registerAs("filtered"));
    peer.sendLine("JOIN #filtered");
    peer.sendLine("JOIN #other");
    ASSERT_TRUE(peer.waitFor(" 366 ", 5s));
    ASSERT_TRUE(peer.waitFor(" 366 ", 5s));
    std::string error;
    runner.ExpectDialog(120, {step::Type(121, KO("거름")), step::Click(ui::IDOK)});
    ASSERT_TRUE(page->PressButton("로그인", &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return page->State().connection == 4; }));
    host::ControlViews views(control->Window());
    struct Case {
        const char* list;
        const char* item;
        const char* button;
        host::ScriptView view;
        const char* other;  // on the server, and not what the filter keeps
    };
    const Case cases[] = {
        {"users", "Nickname", "사용자 목록", host::ScriptView::Users, "거름"},
        {"channels", "Name", "대화방 목록", host::ScriptView::Channels, "other"},
    };
    int renames = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        ASSERT_TRUE(page->SetFilter(c.list, c.item, "filter", &error)) << error;
        ASSERT_TRUE(page->PressButton(c.button, &error)) << error;
        // The server answers a nickname change after the listings: every answer is in once
        // it is confirmed.
        runner.ExpectDialog(
            120, {step::ClearText(121), step::Type(121, KO("거름") + std::to_string(++renames)),
                  step::Click(ui::IDOK)});
        ASSERT_TRUE(page->PressButton("대화명 변경", &error)) << error;
        ASSERT_TRUE(WaitUntil([&] {
            int boxes = 0;
            for (const auto& box : runner.MessageBoxes()) {
                boxes += box.caption == KO("대화명 변경") ? 1 : 0;
            }
            return boxes == renames;
        }));
        ui::CReportList* list = views.List(c.view);
        ASSERT_NE(list, nullptr);
        EXPECT_GE(host::ControlViews::FindRow(*list, "filtered"), 0) << views.Describe(c.view);
        EXPECT_LT(host::ControlViews::FindRow(*list, c.other), 0) << views.Describe(c.view);
    }
}

}  // namespace
