// A host whose connection is cut without its asking logs in again by itself under the
// nickname the server last confirmed, backing off while the server stays away, and the
// user can cancel that; the rooms it was in come back in their tabs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/host/HostProcess.h"
#include "tests/support/InspircdServer.h"

namespace {

using confab::test::InspircdOptions;
using confab::test::InspircdServer;
using confab::test::RawIrcClient;
using hosttest::HostProcess;
using hosttest::RoomNamed;
using hosttest::S;
using hosttest::TempFolder;

InspircdOptions WithAnOperator() {
    InspircdOptions o;
    o.extraConfig = {
        "<class name=\"Kill\" commands=\"KILL\">",
        "<type name=\"Killer\" classes=\"Kill\">",
        "<oper name=\"boss\" password=\"bosspw\" host=\"*@*\" type=\"Killer\">",
    };
    return o;
}

class ReconnectTest : public testing::Test {
protected:
    static void SetUpTestSuite() { hosttest::EnsureCoreApplication(); }
    void SetUp() override { ASSERT_TRUE(server.start()) << server.lastError(); }

    // An operator on the server cuts the user off, as a KILL does.
    void Kill(const std::string& nick) {
        RawIrcClient op;
        ASSERT_TRUE(op.connect(server.host(), server.port()));
        ASSERT_TRUE(op.registerAs("boss"));
        op.sendLine("OPER boss bosspw");
        ASSERT_TRUE(op.waitFor(" 381 ")) << "not an operator";
        op.sendLine("KILL " + nick + " :testing the reconnect");
        op.sendLine("QUIT");
        op.waitFor("ERROR");
    }

    // Whether someone of that nickname is on the server now.
    bool OnServer(const std::string& nick) {
        RawIrcClient watcher;
        if (!watcher.connect(server.host(), server.port()) ||
            !watcher.registerAs("w" + std::to_string(++watchers))) {
            return false;
        }
        watcher.sendLine("WHOIS " + nick);
        return watcher.waitFor(" 311 ").has_value();
    }

    std::string Address() const { return server.host() + ":" + std::to_string(server.port()); }

    // A host whose countdown second is a quarter of one (CONFAB_RECONNECT_SECOND_MS): the
    // attempts come in the same order with the same delays in seconds, and nobody waits
    // them out.
    QProcessEnvironment QuickCountdown() const {
        QProcessEnvironment env = hosttest::HostEnvironment(folder);
        env.insert("CONFAB_RECONNECT_SECOND_MS", "250");
        return env;
    }
    std::vector<std::string> HostArgs() const { return {"--script", "-", "--server", Address()}; }

    InspircdServer server{WithAnOperator()};
    TempFolder folder;
    int watchers = 0;
};

std::vector<std::string> HistoryTexts(const QJsonObject& room) {
    std::vector<std::string> lines;
    for (const QJsonValue& l : room["history"].toArray()) {
        lines.push_back(S(l.toObject()["text"]));
    }
    return lines;
}

TEST_F(ReconnectTest, AnUnaskedDisconnectLogsInAgainWithBackOffAndCanBeCancelled) {
    HostProcess kim(QuickCountdown(), hosttest::HostBinary(), HostArgs());
    ASSERT_TRUE(
        kim.Run({"dialog 120 type 121 \"김철수\" ok", "call Login", "wait OnConnectionState 4"}))
        << kim.Errors();
    ASSERT_EQ(kim.Dump()["messageBoxes"].toArray().size(), 1) << "the login's own box";

    // Cut off: the next attempt is a second away, and it logs in under the same name.
    Kill("김철수");
    ASSERT_TRUE(kim.Run({"wait status \"1초 후에 다시 로그인합니다\"", "wait OnConnectionState 0",
                         "wait OnConnectionState 4"}))
        << kim.Errors();
    QJsonObject d = kim.Dump();
    QJsonObject host = d["host"].toObject();
    EXPECT_EQ(host["connection"].toInt(), 4);
    EXPECT_FALSE(host["reconnect"].toObject()["pending"].toBool());
    EXPECT_NE(host["status"].toString().toStdString().find("로그인했습니다"), std::string::npos);
    // The login box of the automatic login went to the status line, not to a dialog.
    for (const QJsonValue& box : d["messageBoxes"].toArray()) {
        EXPECT_NE(box.toObject()["text"].toString().toStdString(), "서버에 로그인 되었습니다.");
    }
    RawIrcClient watcher;
    ASSERT_TRUE(watcher.connect(server.host(), server.port()));
    ASSERT_TRUE(watcher.registerAs("watcher"));
    watcher.sendLine("WHOIS 김철수");
    EXPECT_TRUE(watcher.waitFor(" 311 ")) << "not back under the same nickname";

    // The server goes away: the attempts wait 1, 2, 4 seconds; the user cancels.
    server.kill();
    ASSERT_TRUE(kim.Run({"wait status \"1초 후에\"", "wait status \"2초 후에\"",
                         "wait status \"4초 후에\"", "button \"취소\""}))
        << kim.Errors();
    host = kim.Dump()["host"].toObject();
    EXPECT_TRUE(host["reconnect"].toObject()["cancelled"].toBool());
    EXPECT_FALSE(host["reconnect"].toObject()["pending"].toBool());
    EXPECT_NE(host["status"].toString().toStdString().find("다시 로그인을 취소했습니다"),
              std::string::npos);
    EXPECT_TRUE(host["buttons"].toObject()["로그인"].toBool());
    EXPECT_EQ(kim.Finish().code, 0) << kim.Errors();
}

// Logging in again finds the nickname taken (what is left of the lost connection, or
// someone quicker): nobody is asked for another one. The status line says why, the next
// attempt tries the same nickname after a longer delay, and once it is free the host is
// back under it.
TEST_F(ReconnectTest, ANicknameStillTakenIsTriedAgainWithoutAskingAnybody) {
    HostProcess kim(QuickCountdown(), hosttest::HostBinary(), HostArgs());
    // The cancel queued for a nickname dialog, were one shown, would end the attempts.
    ASSERT_TRUE(kim.Run({"dialog 120 type 121 \"김철수\" ok", "call Login",
                         "wait OnConnectionState 4", "dialog 120 cancel"}))
        << kim.Errors();
    // Someone quicker, logged in before the kill (a login takes the server about a second),
    // takes the nickname with one line, well before the host's first attempt.
    RawIrcClient quicker;
    ASSERT_TRUE(quicker.connect(server.host(), server.port()));
    ASSERT_TRUE(quicker.registerAs("quicker"));
    Kill("김철수");
    quicker.sendLine("NICK 김철수");
    ASSERT_TRUE(quicker.waitFor(" NICK ")) << "the nickname was not taken";
    ASSERT_TRUE(
        kim.Run({"wait OnConnectionState 0", "wait OnConnectionState 2",
                 "wait status \"대화명이 아직 사용되고 있습니다\"", "wait OnConnectionState 2"}))
        << kim.Errors();
    QJsonObject d = kim.Dump();
    QJsonObject host = d["host"].toObject();
    EXPECT_FALSE(host["reconnect"].toObject()["cancelled"].toBool());
    EXPECT_GE(host["reconnect"].toObject()["attempt"].toInt(), 2);
    const QJsonArray dialogs = d["dialogs"].toArray();
    EXPECT_EQ(std::count_if(dialogs.begin(), dialogs.end(),
                            [](const QJsonValue& g) { return g.toObject()["template"] == 120; }),
              1)
        << "somebody was asked again";

    quicker.sendLine("QUIT");
    ASSERT_TRUE(kim.Run({"wait OnConnectionState 4 timeout 30", "forget"})) << kim.Errors();
    EXPECT_TRUE(OnServer("김철수")) << "not back under the same nickname";
    EXPECT_EQ(kim.Finish().code, 0) << kim.Errors();
}

// A change the server refused leaves the nickname to log in again with as it was; one it
// took replaces it.
TEST_F(ReconnectTest, LoggingInAgainUsesTheNicknameTheServerLastConfirmed) {
    HostProcess kim(QuickCountdown(), hosttest::HostBinary(), HostArgs());
    ASSERT_TRUE(
        kim.Run({"dialog 120 type 121 \"김철수\" ok", "call Login", "wait OnConnectionState 4"}))
        << kim.Errors();
    RawIrcClient holder;
    ASSERT_TRUE(holder.connect(server.host(), server.port()));
    ASSERT_TRUE(holder.registerAs("박영희"));
    struct Case {
        const char* asked;
        const char* answer;  // the box that tells how it went
        const char* after;   // the nickname in force, and so of the next login
    };
    const Case cases[] = {
        {"박영희", "박영희은(는) 이미 사용되고 있습니다", "김철수"},
        {"이민수", "대화명이 '이민수'(으)로 변경되었습니다", "이민수"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        ASSERT_TRUE(kim.Run({std::string("dialog 120 clear 121 type 121 \"") + c.asked + "\" ok",
                             "call ChangeNickname", std::string("wait box \"") + c.answer + "\""}))
            << kim.Errors();
        // Cut off under the nickname in force, which the next login takes again.
        Kill(c.after);
        ASSERT_TRUE(kim.Run({"wait OnConnectionState 0", "wait OnConnectionState 4"}))
            << kim.Errors();
        EXPECT_TRUE(OnServer(c.after)) << "not back as " << c.after;
    }
    EXPECT_EQ(kim.Finish().code, 0) << kim.Errors();
}

// Cut off while in two rooms, one of them private and held by someone else: the host is
// back in both by itself, in the tabs they had, with what they showed and a line saying
// so; the private one is entered with the password it was entered with.
TEST_F(ReconnectTest, TheRoomsComeBackInTheirTabsWithTheirHistory) {
    RawIrcClient keeper;
    ASSERT_TRUE(keeper.connect(server.host(), server.port()));
    ASSERT_TRUE(keeper.registerAs("지기"));
    keeper.sendLine("JOIN #잠긴방");
    ASSERT_TRUE(keeper.waitFor(" 366 "));
    keeper.sendLine("MODE #잠긴방 +k pw12");
    ASSERT_TRUE(keeper.waitFor(" MODE "));

    HostProcess kim(QuickCountdown(), hosttest::HostBinary(), HostArgs());
    ASSERT_TRUE(
        kim.Run({"dialog 120 type 121 \"김철수\" ok", "call Login", "wait OnConnectionState 4",
                 "wait channels \"잠긴방\"", "dialog 190 type 191 \"pw12\" ok",
                 "dblclick channels \"잠긴방\"", "wait tab \"잠긴방\"",
                 "dialog 130 type 131 \"열린방\" ok", "call CreateChannel", "wait tab \"열린방\"",
                 "call SendMessage \"먼저 한 말\"", "tab \"잠긴방\"", "wait members \"지기\""}))
        << kim.Errors();
    keeper.sendLine("PRIVMSG #잠긴방 :어서 오세요");
    ASSERT_TRUE(kim.Run({"wait history \"어서 오세요\""})) << kim.Errors();
    const QJsonObject before = kim.Dump();

    Kill("김철수");
    const std::string back = "서버와의 연결이 끊어졌다가 다시 들어왔습니다.";
    // The room left empty is made anew by coming back, with its host again.
    const std::string host = "'김철수'님이 새로운 방장이 되었습니다.";
    ASSERT_TRUE(kim.Run({"wait OnConnectionState 0", "wait OnConnectionState 4", "tab \"잠긴방\"",
                         "wait history \"" + back + "\"", "wait members \"지기\"", "tab \"열린방\"",
                         "wait history \"" + back + "\""}))
        << kim.Errors();
    ASSERT_TRUE(keeper.waitFor(" JOIN ")) << "not back in the private room";
    const QJsonObject after = kim.Dump();
    EXPECT_EQ(after["tabs"].toObject()["items"], before["tabs"].toObject()["items"]);
    for (const char* name : {"잠긴방", "열린방"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> expected = HistoryTexts(RoomNamed(before, name));
        expected.push_back(back);
        if (name == std::string("열린방")) {
            expected.push_back(host);
        }
        EXPECT_EQ(HistoryTexts(RoomNamed(after, name)), expected);
    }
    EXPECT_TRUE(after["dialogs"].toArray().isEmpty()) << "nobody was asked anything";
    EXPECT_EQ(kim.Finish().code, 0) << kim.Errors();
}

// The login after the loss shows the room list, as every login does; the room that was
// shown is shown again once it is back, not the room created last.
TEST_F(ReconnectTest, TheRoomShownBeforeTheLossIsShownAgainOnceItIsBack) {
    HostProcess kim(QuickCountdown(), hosttest::HostBinary(), HostArgs());
    ASSERT_TRUE(
        kim.Run({"dialog 120 type 121 \"김철수\" ok", "call Login", "wait OnConnectionState 4",
                 "dialog 130 type 131 \"첫방\" ok", "call CreateChannel", "wait tab \"첫방\"",
                 "dialog 130 type 131 \"둘방\" ok", "call CreateChannel", "wait tab \"둘방\"",
                 "tab \"첫방\""}))
        << kim.Errors();
    Kill("김철수");
    // The history waited for is the shown room's.
    ASSERT_TRUE(kim.Run({"wait OnConnectionState 0", "wait OnConnectionState 4",
                         "wait history \"서버와의 연결이 끊어졌다가 다시 들어왔습니다.\""}))
        << kim.Errors();
    const QJsonObject tabs = kim.Dump()["tabs"].toObject();
    const QJsonArray items = tabs["items"].toArray();
    ASSERT_GT(items.size(), tabs["selected"].toInt());
    EXPECT_EQ(S(items[tabs["selected"].toInt()].toObject()["text"]), "첫방");
    EXPECT_EQ(kim.Finish().code, 0) << kim.Errors();
}

TEST_F(ReconnectTest, NoAttemptBeforeALoginEverWorked) {
    // Nothing listens on port 1: the login fails, and nothing is tried again.
    HostProcess kim(folder, "127.0.0.1:1");
    ASSERT_TRUE(
        kim.Run({"dialog 120 type 121 \"김철수\" ok", "call Login", "wait OnConnectionState 0"}))
        << kim.Errors();
    QJsonObject host = kim.Dump()["host"].toObject();
    EXPECT_FALSE(host["reconnect"].toObject()["pending"].toBool());
    EXPECT_EQ(host["reconnect"].toObject()["attempt"].toInt(), 0);
    EXPECT_TRUE(host["buttons"].toObject()["로그인"].toBool());
    EXPECT_EQ(kim.Finish().code, 0) << kim.Errors();
}

}  // namespace
