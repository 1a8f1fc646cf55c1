// A pasted burst against InspIRCd's default connect class (threshold 10, one command a
// second, fake lag, receive queue 4096 bytes): it takes the server's own pace, so this
// test runs for about as many seconds as it sends lines.
#include <gtest/gtest.h>

#include "chatpr/irc/Serializer.h"
#include "tests/chatpr/client/ConnectionFixture.h"

namespace chatpr {
namespace {

using namespace test;
using ConnectionFloodTest = ConnectionFixture;

TEST_F(ConnectionFloodTest, BurstOf200LinesIsDeliveredWithoutAFloodDisconnect) {
    InspircdServer server(InspircdOptions{.defaultConnectClass = true, .pingFrequencySeconds = 5});
    ASSERT_TRUE(server.start()) << server.lastError();
    RawIrcClient peer;
    ASSERT_TRUE(peer.connect(server.host(), server.port()));
    ASSERT_TRUE(peer.registerAs("reader"));

    ConnectionSettings s = Settings(server, "paster");
    // A server never pings a client that keeps talking, and this one is silent towards us
    // while we paste: our own pings must get through the fake lag and be answered in time.
    s.pingAfterSilence = 8s;
    s.pingTimeout = 10s;
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(WaitRegistered());
    constexpr int kLines = 200;
    // Long lines make the server's receive queue the tighter limit.
    const std::string filler(150, 'x');
    for (int i = 0; i < kLines; ++i) {
        ASSERT_TRUE(
            conn_->Send(irc::Serializer::Privmsg("reader", std::to_string(i) + " " + filler)));
    }
    EXPECT_GT(conn_->queuedLines(), 100u);
    int pongs = 0;
    OnMessage([&](const irc::Message& m) { pongs += m.command == "PONG" ? 1 : 0; });
    for (int i = 0; i < kLines; ++i) {
        auto line = PeerWaitFor(peer, "PRIVMSG reader :", 30000);
        ASSERT_TRUE(line) << "line " << i << " never came; closed: " << reasons_.size() << " "
                          << detail_.toStdString();
        EXPECT_NE(line->find(":" + std::to_string(i) + " " + filler), std::string::npos) << *line;
    }
    EXPECT_EQ(conn_->state(), Connection::State::Registered);
    EXPECT_TRUE(reasons_.empty()) << detail_.toStdString();
    EXPECT_GT(pongs, 5);
    EXPECT_EQ(server.logText().find("Excess Flood"), std::string::npos);
    EXPECT_EQ(server.logText().find("RecvQ exceeded"), std::string::npos);
}

}  // namespace
}  // namespace chatpr
