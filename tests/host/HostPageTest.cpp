// The host page in this process around the real control, made from its module through
// the registry, logged in to a real InspIRCd.
#include "host/HostPage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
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
#include "platform/ui/DialogBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Wnd.h"
#include "resources/ResourceIds.h"
#include "tests/host/FakeNotificationService.h"
#include "tests/host/HostProcess.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/InspircdServer.h"
#include "tests/support/RawIrcClient.h"

namespace {

using confab::test::WaitUntil;

namespace step = ui::step;
using namespace std::chrono_literals;

// One server is shared by all tests of a suite, while each test gets its own control, page and
// registry. Nicknames and rooms live on that shared server.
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
        // The registry path and this address go into the environment before the control is created
        // below, so the control works with the test's own registry and server from the start.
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
        // TearDown also runs when SetUp stopped at a failed assertion, and then there may be no
        // page.
        if (page) {
            // The page is shut down while the control it refers to still exists. The control then
            // goes before the page, whose widget tree holds the control's window.
            page->Shutdown();
        }
        control.reset();
        page.reset();
        ::unsetenv("CONFAB_SERVER");
        ::unsetenv("CONFAB_REGISTRY");
    }

    // Finds the line by its placeholder, so a change to that text in the page has to be made here
    // too. Gives null when no line has it.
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
    // window() is the topmost widget around this one. Getting the page shows that the control is
    // embedded and is not a window of its own.
    EXPECT_EQ(widget->window(), page.get());
    EXPECT_TRUE(control->Window().IsWindowVisible());
    EXPECT_FALSE(control->Window().IsWindowEnabled()) << "disabled until a login";

    QJsonObject buttons = page->StateJson()["buttons"].toObject();
    // Goes through whatever buttons the page reports, so a new button that is open before the
    // login fails here without being listed.
    for (const QString& label : buttons.keys()) {
        EXPECT_EQ(buttons[label].toBool(), label == QString::fromUtf8("로그인"))
            << label.toStdString();
    }
    std::string error;
    EXPECT_FALSE(page->PressButton("나가기", &error));
    EXPECT_EQ(error, "button \"나가기\" is disabled");
    EXPECT_FALSE(page->PressButton("날아가기", &error));
    // rfind from position 0 tests the beginning of the text, so the rest of the button list may
    // change.
    EXPECT_EQ(error.rfind("no button \"날아가기\" (there are 로그인, 대화명 변경", 0), 0u) << error;
    EXPECT_FALSE(page->PressButton("취소", &error)) << "no login attempt is pending";
}

// What makes the host remember its server for the next run.
TEST_F(HostPageTest, TheRunCountsAsLoggedInOnceALoginCompletes) {
    EXPECT_FALSE(page->State().loggedInOnce);
    std::string error;
    // The answer is queued before the button is pressed, because the dialog is modal: it opens
    // during the press and needs its answer then.
    runner.ExpectDialog(IDD_NICKNAME,
                        {step::Type(IDC_NICKNAME, KO("기억")), step::Click(ui::IDOK)});
    ASSERT_TRUE(page->PressButton("로그인", &error)) << error;
    // The press starts the login and the server's replies finish it, so the loop has to turn until
    // the state is 4.
    ASSERT_TRUE(WaitUntil([&] { return page->State().connection == 4; }));
    EXPECT_TRUE(page->State().loggedInOnce);
}

TEST_F(HostPageTest, TheMessageLineTakesTextFromAnInputMethodAndSendsItOnEnter) {
    std::string error;
    runner.ExpectDialog(IDD_NICKNAME,
                        {step::Type(IDC_NICKNAME, KO("입력기")), step::Click(ui::IDOK)});
    ASSERT_TRUE(page->PressButton("로그인", &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return page->State().connection == 4; }));
    runner.ExpectDialog(IDD_CREATE_ROOM,
                        {step::Type(IDC_ROOM_NAME, KO("입력방")), step::Click(ui::IDOK)});
    ASSERT_TRUE(page->PressButton("대화방 만들기", &error)) << error;
    // Tabs 0 and 1 are the listings, so the first room is tab 2. Waiting for it also means that
    // the server has let the user in.
    ASSERT_TRUE(WaitUntil([&] { return page->State().tab == 2; }));
    EXPECT_TRUE(page->StateJson()["buttons"].toObject()[QString::fromUtf8("보내기")].toBool());

    // Hangul as an input method composes it: syllables shown, then committed.
    QLineEdit* line = MessageLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isEnabled());
    // The events below are sent straight to the widget, past the checks the platform makes first.
    // Whether the line would get them in real use is therefore asserted separately.
    ASSERT_TRUE(line->testAttribute(Qt::WA_InputMethodEnabled));
    line->setFocus();
    // Each pair is the text still being composed and the text committed. The fourth step commits
    // "한" while the next syllable begins, and the last commits "글" with nothing left in
    // composition.
    const char* steps[][2] = {{"ㅎ", ""}, {"하", ""}, {"한", ""}, {"ㄱ", "한"},
                              {"그", ""}, {"글", ""}, {"", "글"}};
    for (const auto& s : steps) {
        QInputMethodEvent e(QString::fromUtf8(s[0]), {});
        e.setCommitString(QString::fromUtf8(s[1]));
        QCoreApplication::sendEvent(line, &e);
    }
    // Text in composition is not part of text(), so this would differ if a step had been committed
    // twice or dropped.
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
    // The peer is in two channels, one that the filter keeps and one that it must drop. The user
    // filter keeps the peer and drops the user's own nickname.
    peer.sendLine("JOIN #filtered");
    peer.sendLine("JOIN #other");
    // 366 ends the list of names the server sends after a join. There is one for each JOIN, so two
    // waits mean that both channels exist before anything is listed.
    ASSERT_TRUE(peer.waitFor(" 366 ", 5s));
    ASSERT_TRUE(peer.waitFor(" 366 ", 5s));
    std::string error;
    runner.ExpectDialog(IDD_NICKNAME,
                        {step::Type(IDC_NICKNAME, KO("거름")), step::Click(ui::IDOK)});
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
    // Numbers the nicknames, 거름1 and then 거름2, so each round asks for a change the server has to
    // answer.
    int renames = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        ASSERT_TRUE(page->SetFilter(c.list, c.item, "filter", &error)) << error;
        ASSERT_TRUE(page->PressButton(c.button, &error)) << error;
        // The server answers a nickname change after the listings: every answer is in once
        // it is confirmed.
        runner.ExpectDialog(IDD_NICKNAME,
                            {step::ClearText(IDC_NICKNAME),
                             step::Type(IDC_NICKNAME, KO("거름") + std::to_string(++renames)),
                             step::Click(ui::IDOK)});
        ASSERT_TRUE(page->PressButton("대화명 변경", &error)) << error;
        ASSERT_TRUE(WaitUntil([&] {
            // The runner keeps every box of the test, so the boxes with this caption are counted:
            // the second round is done at two, not at one.
            int boxes = 0;
            for (const auto& box : runner.MessageBoxes()) {
                boxes += box.caption == KO("대화명 변경") ? 1 : 0;
            }
            return boxes == renames;
        }));
        ui::CReportList* list = views.List(c.view);
        ASSERT_NE(list, nullptr);
        // The listing shows the channel without its leading "#", so the same text finds the user
        // in one case and the room in the other.
        EXPECT_GE(host::ControlViews::FindRow(*list, "filtered"), 0) << views.Describe(c.view);
        EXPECT_LT(host::ControlViews::FindRow(*list, c.other), 0) << views.Describe(c.view);
    }
}

// Logs in under nickname and makes a room; the page then shows that room.
class PageInARoomTest : public HostPageTest {
protected:
    // Returns once the new room is the shown tab. A failed assertion leaves this helper but not
    // the test that called it, so the test's later steps then fail as well.
    void LogInAndMakeRoom(const std::string& nickname, const std::string& room) {
        std::string error;
        runner.ExpectDialog(IDD_NICKNAME, {step::Type(IDC_NICKNAME, text::Utf8ToCp949(nickname)),
                                           step::Click(ui::IDOK)});
        ASSERT_TRUE(page->PressButton("로그인", &error)) << error;
        ASSERT_TRUE(WaitUntil([&] { return page->State().connection == 4; }));
        runner.ExpectDialog(IDD_CREATE_ROOM, {step::Type(IDC_ROOM_NAME, text::Utf8ToCp949(room)),
                                              step::Click(ui::IDOK)});
        ASSERT_TRUE(page->PressButton("대화방 만들기", &error)) << error;
        ASSERT_TRUE(WaitUntil([&] { return page->State().tab == 2; }));
    }
    // Connects another user, who also joins the channel if one is given. It uses EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<confab::test::RawIrcClient> Peer(const std::string& nick,
                                                     const std::string& channel = {}) {
        auto peer = std::make_unique<confab::test::RawIrcClient>();
        EXPECT_TRUE(peer->connect(server->host(), server->port()));
        EXPECT_TRUE(peer->registerAs(nick));
        if (!channel.empty()) {
            peer->sendLine("JOIN " + channel);
            EXPECT_TRUE(peer->waitFor(" 366 ", 5s));
        }
        return peer;
    }
    // The server tells the peer and the page about a join separately, so a peer that has joined
    // may not be in the page's list yet.
    bool WaitForMember(const std::string& nick) {
        host::ControlViews views(control->Window());
        return WaitUntil([&] { return views.ViewHolds(host::ScriptView::Members, nick); });
    }
    // Reads the peer's lines while the page's loop turns, until one holds the text.
    bool Saw(confab::test::RawIrcClient& peer, const std::string& text) {
        return WaitUntil([&] {
            // A wait of zero keeps this from blocking the loop the page needs for sending. Lines
            // passed over are used up: a later call cannot find a text that came before this one's
            // match.
            while (auto line = peer.readLine(0ms)) {
                if (line->find(text) != std::string::npos) {
                    return true;
                }
            }
            return false;
        });
    }
    // Sends a press and a release straight to the widget. With key 0 the text alone counts, which
    // is how the tests type Hangul that has no key code.
    void Key(QWidget* w, int key, const QString& text = {},
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(w, &release);
    }
};

// News while the window is in the background, through a notification service on a bus of
// the test's own: a line that names the user, a whisper, a note, an invitation and the
// user's own kick; a click on a notification shows its room.
TEST_F(PageInARoomTest, NewsInTheBackgroundIsNotifiedAndAClickShowsItsRoom) {
    hosttest::PrivateSessionBus bus;
    ASSERT_TRUE(bus.Started()) << bus.Error();
    hosttest::FakeNotificationService service(bus);
    ASSERT_TRUE(service.Registered());
    // The page gets a connection of its own under another name, so its calls travel over the bus
    // to the service as they would on a desktop.
    page->Notifier().UseBus(bus.Connect("page"));
    bool active = false;
    int alerts = 0;
    // Replaces the real question of whether the window is active, so the test decides this and not
    // the desktop it runs on. The lambda reads the variable each time, so setting it later takes
    // effect.
    page->Attention().SetWindowActive([&] { return active; });
    page->Attention().SetAlert([&] { ++alerts; });
    auto shown = [&](std::size_t n) {
        return WaitUntil([&] { return service.Notifications().size() >= n; }, 10s);
    };
    auto summary = [&](std::size_t i) { return service.Notifications()[i].summary.toStdString(); };
    auto body = [&](std::size_t i) { return service.Notifications()[i].body.toStdString(); };

    LogInAndMakeRoom("알림이", "알림방");
    auto peer = Peer("peer", "#알림방");
    ASSERT_TRUE(WaitForMember("peer"));

    // The leading "/blue" is a colour and is not part of what the notification says. The nickname
    // in the text is what makes this line news.
    peer->sendLine("PRIVMSG #알림방 :/blue 알림이님, 안녕하세요");
    ASSERT_TRUE(shown(1));
    EXPECT_EQ(summary(0), "peer — 알림방");
    EXPECT_EQ(body(0), "알림이님, 안녕하세요");
    peer->sendLine("PRIVMSG #알림방 :다들 안녕");  // not for the user
    // The room in brackets makes this private message a whisper that belongs to a room. The one
    // further down has none and is taken as a note.
    peer->sendLine("PRIVMSG 알림이 :[#알림방] 비밀이야");
    // The plain line before the whisper would have been the second notification had it been shown,
    // and the texts below would not match.
    ASSERT_TRUE(shown(2));
    EXPECT_EQ(summary(1), "peer님의 귓속말 — 알림방");
    EXPECT_EQ(body(1), "비밀이야");

    // The user looks at the room list; a click on the whisper brings the room back.
    host::ControlViews views(control->Window());
    ASSERT_TRUE(views.ClickTab(0));
    ASSERT_TRUE(WaitUntil([&] { return page->State().tab == 0; }));
    // Index 1 is the whisper. Its id leads back to the room although the listing tab is shown.
    service.Click(service.Notifications()[1].id);
    ASSERT_TRUE(WaitUntil([&] { return page->State().tab == 2; }));
    EXPECT_EQ(views.Tabs()->GetCurSel(), views.FindTab("알림방"));

    // A note: notified while its dialog is up.
    runner.ExpectDialog(IDD_NOTE, {step::Click(ui::IDCANCEL)});
    peer->sendLine("PRIVMSG 알림이 :쪽지입니다");
    ASSERT_TRUE(shown(3));
    EXPECT_EQ(summary(2), "peer님의 쪽지");
    EXPECT_EQ(body(2), "쪽지입니다");

    // An invitation, accepted; then the inviter, host of that room, kicks the user out.
    peer->sendLine("JOIN #초대방");
    ASSERT_TRUE(peer->waitFor(" 366 ", 5s));
    runner.ExpectDialog(IDD_INVITATION, {step::Click(ui::IDOK)});
    peer->sendLine("INVITE 알림이 #초대방");
    ASSERT_TRUE(shown(4));
    EXPECT_EQ(summary(3), "대화방 초대");
    EXPECT_EQ(body(3), "'peer'님이 '초대방' 방으로 당신을 초대하였습니다.");
    // The peer must have seen the user come in first: a kick sent earlier would name someone who
    // is not in the room.
    ASSERT_TRUE(Saw(*peer, "JOIN :#초대방"));
    runner.ExpectDialog(IDD_KICKED, {step::Click(ui::IDOK)});
    peer->sendLine("KICK #초대방 알림이 :잘 가요");
    ASSERT_TRUE(shown(5));
    EXPECT_EQ(summary(4), "추방");
    EXPECT_EQ(body(4), "'peer'님이 당신을 추방하였습니다. 사유: 잘 가요");
    // The line, the whisper, the note, the invitation and the kick make five. The plain line asked
    // for nothing.
    EXPECT_EQ(alerts, 5) << "each asked for the taskbar's attention";

    // In front, nothing is notified.
    active = true;
    ASSERT_TRUE(views.ClickTab(views.FindTab("알림방")));
    // This line names the user just as the first one did, so the active window is the reason for
    // the silence.
    peer->sendLine("PRIVMSG #알림방 :알림이 보여?");
    ASSERT_TRUE(WaitUntil([&] { return views.ViewHolds(host::ScriptView::History, "보여?"); }));
    // A condition that is never true just turns the loop for 300 ms, which gives a notification
    // sent by mistake time to arrive before the count is checked.
    WaitUntil([] { return false; }, 300ms);
    EXPECT_EQ(service.Notifications().size(), 5u);
    EXPECT_EQ(alerts, 5);
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

// The page listens to the component beside the control; that listener must not hold the
// room back behind a received note's open dialog either.
TEST_F(PageInARoomTest, ARoomLineWhileANoteDialogIsOpenAppearsAtOnceInThePage) {
    LogInAndMakeRoom("쪽지기", "쪽지너머");
    auto peer = Peer("peer", "#쪽지너머");
    ASSERT_TRUE(WaitForMember("peer"));
    host::ControlViews views(control->Window());
    bool lineSeen = false;
    // This step runs while the note's dialog is open. The peer writes to the room from inside it
    // and the wait ends before the cancel closes the dialog, so a line held back until then would
    // not be seen.
    runner.ExpectDialog(IDD_NOTE, {step::Inspect([&](ui::CDialogDriver&) {
                                       peer->sendLine("PRIVMSG #쪽지너머 :쪽지 너머로 인사");
                                       lineSeen = WaitUntil([&] {
                                           return views.ViewHolds(host::ScriptView::History,
                                                                  "쪽지 너머로 인사");
                                       });
                                   }),
                                   step::Click(ui::IDCANCEL)});
    peer->sendLine("PRIVMSG 쪽지기 :잠깐만요");
    // The dialog has been taken from the queue, so without this wait the check below could run
    // before the note had even arrived.
    ASSERT_TRUE(WaitUntil([&] { return runner.PendingDialogs() == 0; }));
    EXPECT_TRUE(lineSeen) << "the line waited behind the note";
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

// A text the control refuses with a box stays in the message line to be sent again; a text
// it takes is cleared.
TEST_F(PageInARoomTest, ARefusedTextStaysInTheMessageLineAndATakenOneGoes) {
    LogInAndMakeRoom("남는말", "남는방");
    QLineEdit* line = MessageLine();
    ASSERT_NE(line, nullptr);
    std::string error;
    ASSERT_TRUE(page->TypeInto("message", "보낼 말", &error)) << error;
    // Later checks compare with this count, so boxes shown during the login do not matter.
    const std::size_t boxes = runner.MessageBoxes().size();
    // Nobody is picked in the member list to whisper to.
    ASSERT_TRUE(page->PressButton("귓속말", &error)) << error;
    // No wait is needed: the refusal comes during the press itself, before anything goes to the
    // server.
    ASSERT_EQ(runner.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(runner.MessageBoxes().back().caption, KO("귓말하기"));
    EXPECT_EQ(line->text(), QString::fromUtf8("보낼 말"));
    // The same text is sent without being typed again, which is the use of leaving it there.
    ASSERT_TRUE(page->PressButton("보내기", &error)) << error;
    EXPECT_TRUE(line->text().isEmpty());
    host::ControlViews views(control->Window());
    EXPECT_TRUE(WaitUntil([&] { return views.ViewHolds(host::ScriptView::History, "보낼 말"); }));
    // The successful send brought no further box.
    EXPECT_EQ(runner.MessageBoxes().size(), boxes + 1);
}

TEST_F(PageInARoomTest, TabCompletesTheNicknamesOfTheRoomShownInTheMessageLine) {
    LogInAndMakeRoom("완성이", "완성방");
    auto kim = Peer("김철수", "#완성방");
    auto lee = Peer("김영희", "#완성방");
    auto chi = Peer("kimchi", "#완성방");
    // A nickname can be completed once the member list holds it, so all three must be there before
    // the first Tab.
    ASSERT_TRUE(WaitForMember("김철수") && WaitForMember("김영희") && WaitForMember("kimchi"));
    QLineEdit* line = MessageLine();
    ASSERT_NE(line, nullptr);
    line->setFocus();

    // In the member list's order.
    std::vector<std::string> kims;
    // The order is read from the list and not assumed, because completion offers the two names in
    // whatever order the list has them.
    for (const auto& row : host::ControlViews::Rows(
             *host::ControlViews(control->Window()).List(host::ScriptView::Members))) {
        if (row[0].rfind("김", 0) == 0) {
            kims.push_back(row[0]);
        }
    }
    ASSERT_EQ(kims.size(), 2u);
    Key(line, 0, QString::fromUtf8("김"));
    // At the start of the line a completed nickname is followed by ": ", as when speaking to
    // someone.
    Key(line, Qt::Key_Tab);
    EXPECT_EQ(line->text().toStdString(), kims[0] + ": ");
    // A second Tab puts the next match in place of the first instead of completing further, and
    // Shift+Tab goes back.
    Key(line, Qt::Key_Tab);
    EXPECT_EQ(line->text().toStdString(), kims[1] + ": ");
    Key(line, Qt::Key_Backtab, {}, Qt::ShiftModifier);
    EXPECT_EQ(line->text().toStdString(), kims[0] + ": ");
    // Typing ends the round through the matches, so the next Tab completes the new word. "K" finds
    // "kimchi" in spite of the case, and in the middle of a line a space follows instead of a
    // colon.
    Key(line, 0, QString::fromUtf8("안녕 K"));
    Key(line, Qt::Key_Tab);
    EXPECT_EQ(line->text().toStdString(), kims[0] + ": 안녕 kimchi ");
    EXPECT_EQ(line->cursorPosition(), line->text().size());

    // Only the user begins with it: nothing to complete.
    line->clear();
    // The user's own nickname is 완성이, which begins with this, but it is not offered, so the text
    // stays as it is.
    Key(line, 0, QString::fromUtf8("완"));
    Key(line, Qt::Key_Tab);
    EXPECT_EQ(line->text().toStdString(), "완");

    line->setText(QString::fromUtf8("김영희: 안녕"));
    Key(line, Qt::Key_Return);
    host::ControlViews views(control->Window());
    ASSERT_TRUE(
        WaitUntil([&] { return views.ViewHolds(host::ScriptView::History, "김영희: 안녕"); }));
    // Seen by another user as well, so the line went through the server and was not just shown
    // locally.
    ASSERT_TRUE(Saw(*lee, "김영희: 안녕"));
}

TEST_F(PageInARoomTest, TheTitleNamesTheUserBesideTheServer) {
    const std::string where = server->host() + ":" + std::to_string(server->port());
    EXPECT_EQ(page->windowTitle().toStdString(), "Confab — " + where);
    LogInAndMakeRoom("제목이", "제목방");
    EXPECT_EQ(page->windowTitle().toStdString(), "Confab — 제목이 @ " + where);

    // A new nickname the server confirms shows; a refused one changes nothing.
    auto holder = Peer("점유");
    std::string error;
    runner.ExpectDialog(IDD_NICKNAME,
                        {step::ClearText(IDC_NICKNAME), step::Type(IDC_NICKNAME, KO("제목이2")),
                         step::Click(ui::IDOK)});
    ASSERT_TRUE(page->PressButton("대화명 변경", &error)) << error;
    // The dialog's end is not the change: the name counts once the server has confirmed it, and
    // the title is checked after that.
    ASSERT_TRUE(WaitUntil([&] { return page->Nickname() == "제목이2"; }));
    EXPECT_EQ(page->windowTitle().toStdString(), "Confab — 제목이2 @ " + where);
    const std::size_t boxes = runner.MessageBoxes().size();
    runner.ExpectDialog(IDD_NICKNAME,
                        {step::ClearText(IDC_NICKNAME), step::Type(IDC_NICKNAME, KO("점유")),
                         step::Click(ui::IDOK)});
    ASSERT_TRUE(page->PressButton("대화명 변경", &error)) << error;
    // The refusal has to be in before the title is compared, or an unchanged title would prove
    // nothing.
    ASSERT_TRUE(WaitUntil([&] { return runner.MessageBoxes().size() > boxes; }));
    EXPECT_EQ(page->windowTitle().toStdString(), "Confab — 제목이2 @ " + where);
}

TEST_F(PageInARoomTest, AnInvitationThatWentOutIsConfirmedInTheStatusLine) {
    LogInAndMakeRoom("초대자", "손님방");
    // Connected but in no channel, so the guest can be invited to the room.
    auto guest = Peer("손님");
    std::string error;
    runner.ExpectDialog(IDD_INVITE,
                        {step::Inspect([](ui::CDialogDriver& d) {
                             ui::CReportList* users = d.Dialog().GetReportList(IDC_INVITE_USERS);
                             ASSERT_NE(users, nullptr);
                             // The row is looked up by nickname, since other users may be listed
                             // before the guest. An assertion that fails in here leaves the step
                             // and not the test.
                             const int row = host::ControlViews::FindRow(*users, "손님");
                             ASSERT_GE(row, 0);
                             d.ClickRow(IDC_INVITE_USERS, row);
                         }),
                         step::Click(ui::IDOK)});
    ASSERT_TRUE(page->PressButton("초대", &error)) << error;
    ASSERT_TRUE(Saw(*guest, "INVITE"));
    // The confirmation reaches the page on its own way, so the guest having the invitation does
    // not mean that the status line shows it yet.
    ASSERT_TRUE(
        WaitUntil([&] { return page->StatusText().find("초대했습니다") != std::string::npos; }));
    EXPECT_NE(page->StatusText().find("'손님'님을 '손님방' 방으로 초대했습니다."),
              std::string::npos)
        << page->StatusText();

    // Oneself: the control refuses in a box, and nothing is confirmed.
    runner.ExpectDialog(IDD_INVITE,
                        {step::Inspect([](ui::CDialogDriver& d) {
                             ui::CReportList* users = d.Dialog().GetReportList(IDC_INVITE_USERS);
                             ASSERT_NE(users, nullptr);
                             const int row = host::ControlViews::FindRow(*users, "초대자");
                             ASSERT_GE(row, 0);
                             d.ClickRow(IDC_INVITE_USERS, row);
                         }),
                         step::Click(ui::IDOK)});
    const std::size_t boxes = runner.MessageBoxes().size();
    ASSERT_TRUE(page->PressButton("초대", &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return runner.MessageBoxes().size() > boxes; }));
    // Leaves time for a wrong confirmation to appear, since the check below is for a text that
    // must not be there.
    WaitUntil([] { return false; }, 200ms);
    EXPECT_EQ(text::Cp949ToUtf8(runner.MessageBoxes().back().text), "자신을 초대할 수는 없습니다.");
    // The status line may still show the earlier confirmation, so the search is for the user's own
    // nickname and not for an empty line.
    EXPECT_EQ(page->StatusText().find("'초대자'님을"), std::string::npos) << page->StatusText();
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

// The user's settings turn notifications and completion off.
class PageWithSettingsOffTest : public PageInARoomTest {
protected:
    // The settings file and the variable that leads to it must be in place before the base SetUp,
    // which creates the page. The folder exists by then, as it is a member of the fixture.
    void SetUp() override {
        std::filesystem::create_directories(folder.path() / "config" / "confab");
        folder.Write("config/confab/confab.conf", "notifications = off\ncompletion = off\n");
        ::setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
        PageInARoomTest::SetUp();
    }
    void TearDown() override {
        // The base goes first, so the page is gone before the variable is taken away.
        PageInARoomTest::TearDown();
        ::unsetenv("XDG_CONFIG_HOME");
    }
};

TEST_F(PageWithSettingsOffTest, NoNotificationAndTabIsLeftAlone) {
    EXPECT_FALSE(page->Attention().Enabled());
    LogInAndMakeRoom("끔이", "끔방");
    auto kim = Peer("김철수", "#끔방");
    // With the member in the list there is something to complete, so an unchanged line shows that
    // completion is off and not that nobody matched.
    ASSERT_TRUE(WaitForMember("김철수"));
    QLineEdit* line = MessageLine();
    ASSERT_NE(line, nullptr);
    Key(line, 0, QString::fromUtf8("김"));
    Key(line, Qt::Key_Tab);
    EXPECT_EQ(line->text().toStdString(), "김");
}

}  // namespace
