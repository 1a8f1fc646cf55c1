// A host whose connection is cut without its asking logs in again by itself under the
// same nickname, backing off while the server stays away, and the user can cancel that.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <string>

#include "tests/host/HostProcess.h"
#include "tests/support/InspircdServer.h"

namespace {

using confab::test::InspircdOptions;
using confab::test::InspircdServer;
using confab::test::RawIrcClient;
using hosttest::HostProcess;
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

    InspircdServer server{WithAnOperator()};
    TempFolder folder;
};

TEST_F(ReconnectTest, AnUnaskedDisconnectLogsInAgainWithBackOffAndCanBeCancelled) {
    HostProcess kim(folder, server.host() + ":" + std::to_string(server.port()));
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
// someone quicker): the control asks for another one, and the user's cancel there stops
// the automatic logins as the 취소 button does, instead of being asked again and again.
TEST_F(ReconnectTest, TheNicknameAskedForAgainAndCancelledEndsTheAttempts) {
    HostProcess kim(folder, server.host() + ":" + std::to_string(server.port()));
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
    ASSERT_TRUE(kim.Run({"wait OnConnectionState 0", "wait OnConnectionState 2"})) << kim.Errors();
    QJsonObject host = kim.Dump()["host"].toObject();
    EXPECT_TRUE(host["reconnect"].toObject()["cancelled"].toBool());
    EXPECT_FALSE(host["reconnect"].toObject()["pending"].toBool());
    EXPECT_NE(host["status"].toString().toStdString().find("다시 로그인을 취소했습니다"),
              std::string::npos)
        << host["status"].toString().toStdString();
    EXPECT_TRUE(host["buttons"].toObject()["로그인"].toBool());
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
