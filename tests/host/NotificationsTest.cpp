// The page's notifications on their own: which lines name the user, the words shown, and the
// desktop notifications on a session bus of the test's own with a fake notification service.
#include "host/Notifications.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <functional>

#include "host/DesktopNotifier.h"
#include "platform/ui/Application.h"
#include "tests/host/FakeNotificationService.h"
#include "tests/support/EventLoopWait.h"

namespace {

using confab::test::WaitUntil;

using hosttest::FakeNotificationService;
using hosttest::PrivateSessionBus;

QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Turns the loop for a while, for what must not happen.
void Settle(int ms = 300) {
    // The condition never holds, so the wait runs its full time while events are still handled.
    WaitUntil([] { return false; }, std::chrono::milliseconds(ms));
}

// Case is ignored, and a Hangul syllable may follow the nickname: "kim님" names kim, while "kimchi"
// does not. In "kim_2 and kim" the first hit is part of a longer word, so the search has to go on
// to the second. An empty nickname is named by no line.
TEST(Notifications, ALineNamesTheUserAsAWordOrBeforeAParticle) {
    const struct {
        const char* text;
        const char* nickname;
        bool names;
    } cases[] = {
        {"철수야 안녕", "철수", true},
        {"김철수님 어디 가요?", "김철수", true},
        {"kim: hi", "kim", true},
        {"hi KIM", "kim", true},
        {"@kim, look", "kim", true},
        {"kim님", "kim", true},
        {"kimchi is good", "kim", false},
        {"akim", "kim", false},
        {"kim_2 and kim", "kim", true},
        {"kim_2 only", "kim", false},
        {"[dev]bot: hey", "[dev]bot", true},
        {"안녕하세요", "김철수", false},
        {"anything", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(host::Notifications::Names(Q(c.text), Q(c.nickname)), c.names);
    }
}

// The color prefix "/red" is taken off, while "/bold" stays as ordinary text. A line break turns
// into one blank, and blanks at the ends go.
TEST(Notifications, TheFirstWordsAreShownAsTheRoomShowsThem) {
    const struct {
        const char* text;
        std::string shown;
    } cases[] = {
        {"/red 안녕하세요", "안녕하세요"},
        {"/bold 안녕", "/bold 안녕"},
        {"첫 줄\r\n둘째 줄", "첫 줄 둘째 줄"},
        {"  sp  ", "sp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(host::Notifications::FirstWords(Q(c.text)).toStdString(), c.shown);
    }
    // 150 characters have to stay above kBodyCharacters for anything to be cut. The ellipsis
    // counts towards the limit, so the result is exactly that long and no longer.
    QString longText;
    for (int i = 0; i < 150; ++i) {
        longText += Q("가");
    }
    QString cut = host::Notifications::FirstWords(longText);
    EXPECT_EQ(cut.size(), host::Notifications::kBodyCharacters);
    EXPECT_TRUE(cut.endsWith(Q("…")));
}

// The private bus keeps these tests away from the desktop's real notification service, and each
// test starts with a new one.
class DesktopTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ui::EnsureApplication(); }
    void SetUp() override { ASSERT_TRUE(bus.Started()) << bus.Error(); }

    PrivateSessionBus bus;
};

TEST_F(DesktopTest, NotificationsReachTheServiceAndOneKeyKeepsOne) {
    FakeNotificationService service(bus);
    ASSERT_TRUE(service.Registered());
    host::DesktopNotifier notifier(bus.Connect("host-notifier"));
    notifier.Notify("room a", Q("김철수 — 수다방"), Q("철수야"));
    ASSERT_TRUE(WaitUntil([&] { return service.Notifications().size() == 1; }));
    const auto first = service.Notifications()[0];
    EXPECT_EQ(first.app, "Confab");
    EXPECT_EQ(first.icon, "confab-host");
    EXPECT_EQ(first.summary, Q("김철수 — 수다방"));
    EXPECT_EQ(first.body, Q("철수야"));
    // 0 asks the service for a new notification; any other value is the id of the one to replace.
    EXPECT_EQ(first.replaces, 0u);
    EXPECT_TRUE(first.actions.contains("default"));
    EXPECT_EQ(first.hints.value("desktop-entry").toString(), "confab-host");
    ASSERT_TRUE(WaitUntil([&] { return notifier.Shows("room a"); }));  // the id came back

    notifier.Notify("room a", Q("김철수 — 수다방"), Q("또"));
    notifier.Notify("whisper b", Q("b"), Q("c"));
    ASSERT_TRUE(WaitUntil([&] { return service.Notifications().size() == 3; }));
    EXPECT_EQ(service.Notifications()[1].replaces, first.id) << "the same key replaces";
    EXPECT_EQ(service.Notifications()[2].replaces, 0u);
    // Qt keeps bus connections by name for the whole process. The name is let go here because the
    // next test connects to its own bus under the same one.
    QDBusConnection::disconnectFromBus("host-notifier");
}

TEST_F(DesktopTest, AClickIsToldByTheKeyOfItsNotification) {
    FakeNotificationService service(bus);
    host::DesktopNotifier notifier(bus.Connect("host-notifier"));
    std::vector<std::string> clicked;
    notifier.OnClicked([&](const std::string& key) { clicked.push_back(key); });
    notifier.Notify("one", "1", "");
    notifier.Notify("two", "2", "");
    // The service gives out the ids, and a click carries only an id, so both must have come back
    // before a click can be matched to its key.
    ASSERT_TRUE(WaitUntil([&] { return notifier.Shows("one") && notifier.Shows("two"); }));
    // Someone else's first: the service's signals come in order, so it has been heard by
    // the time the click on ours is.
    service.Click(999);
    service.Click(service.Notifications()[1].id);
    ASSERT_TRUE(WaitUntil([&] { return !clicked.empty(); }));
    EXPECT_EQ(clicked, (std::vector<std::string>{"two"}));
    // Closed: the key shows a new one next time.
    service.Close(service.Notifications()[0].id);
    ASSERT_TRUE(WaitUntil([&] { return !notifier.Shows("one"); }));
    notifier.Notify("one", "1", "");
    ASSERT_TRUE(WaitUntil([&] { return service.Notifications().size() == 3; }));
    // The closed id is forgotten, so the key starts again with 0 instead of replacing a
    // notification that is gone.
    EXPECT_EQ(service.Notifications()[2].replaces, 0u);
    QDBusConnection::disconnectFromBus("host-notifier");
}

// Where no service runs, or no bus at all, nothing is shown and nothing else changes; a
// service that comes later is used.
TEST_F(DesktopTest, NoServiceOrNoBusBreaksNothing) {
    host::DesktopNotifier none(
        QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus"));
    none.Notify("a", "b", "c");
    QDBusConnection::disconnectFromBus("no-bus");

    // This bus works, but the notifier is made while no service is on it yet.
    host::DesktopNotifier notifier(bus.Connect("host-notifier"));
    notifier.Notify("a", "b", "c");
    // Leaves time for the unanswered call to fail before the service appears.
    Settle();
    FakeNotificationService service(bus);
    notifier.Notify("a", "b", "c");
    // Just one: the notification sent while no service was there is not sent again later.
    ASSERT_TRUE(WaitUntil([&] { return service.Notifications().size() == 1; }));
    QDBusConnection::disconnectFromBus("host-notifier");
}

TEST_F(DesktopTest, OnlyWhileTheWindowIsInTheBackgroundAndWhenOn) {
    FakeNotificationService service(bus);
    host::DesktopNotifier notifier(bus.Connect("host-notifier"));
    QWidget window;
    host::Notifications attention(window, notifier);
    bool active = true;
    int alerts = 0;
    // The test decides whether the window is active, so the result doesn't hang on the focus a
    // real desktop would give it.
    attention.SetWindowActive([&] { return active; });
    attention.SetAlert([&] { ++alerts; });
    attention.SetNickname("철수");
    std::vector<std::string> rooms;
    attention.OnShowRoom([&](const std::string& room) { rooms.push_back(room); });

    using Kind = host::ChatActivity::RoomLine::Kind;
    attention.RoomLine({"수다방", "영희", Kind::Chat, "철수야"});  // in front: nothing
    active = false;
    attention.RoomLine({"수다방", "영희", Kind::Chat, "다들 안녕"});  // not for the user
    // An action names the user in its text, not by the actor's nickname.
    attention.RoomLine({"수다방", "철수네", Kind::Action, "웃는다"});
    attention.RoomLine({"수다방", "영희", Kind::Action, "/red 철수를 부른다"});
    attention.RoomLine({"수다방", "영희", Kind::Whisper, "/red 비밀"});
    attention.SetEnabled(false);
    attention.RoomLine({"수다방", "영희", Kind::Whisper, "꺼짐"});
    // Of the six lines two get through: the action that names the user and the whisper sent while
    // notifications were on. The whisper needs no nickname in its text.
    ASSERT_TRUE(WaitUntil([&] { return service.Notifications().size() == 2; }));
    Settle();
    // Counted again after a pause, since a third one could still have been on its way when the
    // wait ended.
    ASSERT_EQ(service.Notifications().size(), 2u);
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(service.Notifications()[0].summary, Q("수다방"));
    // An action is shown as the room shows it, with a star and the actor, and the color prefix is
    // gone from the text after them.
    EXPECT_EQ(service.Notifications()[0].body, Q("* 영희 철수를 부른다"));
    EXPECT_EQ(service.Notifications()[1].summary, Q("영희님의 귓속말 — 수다방"));
    EXPECT_EQ(service.Notifications()[1].body, Q("비밀"));

    // The click on the whisper leads to the room it was said in, not to its sender.
    service.Click(service.Notifications()[1].id);
    ASSERT_TRUE(WaitUntil([&] { return !rooms.empty(); }));
    EXPECT_EQ(rooms, (std::vector<std::string>{"수다방"}));
    QDBusConnection::disconnectFromBus("host-notifier");
}

}  // namespace
