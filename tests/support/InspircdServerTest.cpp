/*
 * Tests the InspIRCd fixture against the real daemon: nicknames beyond ASCII, shutdown and
 * clean-up, the built-in flood limits, and two linked servers. The first test uses the shared
 * server; the others start their own because they need different options or stop it.
 */
#include "tests/support/InspircdServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace confab::test {
namespace {

using namespace std::chrono_literals;

TEST(InspircdServerTest, SharedServerTakesHangulNicknamesInBothEncodings) {
    InspircdServer& server = InspircdServer::Shared();
    // Shared() doesn't report a failed start, so it has to be caught here.
    ASSERT_TRUE(server.running()) << server.lastError();
    // "가나" in UTF-8 and "가나" in CP949: both start with a byte above 127.
    for (std::string nick : {"\xea\xb0\x80\xeb\x82\x98", "\xb0\xa1\xb3\xaa"}) {
        RawIrcClient c;
        ASSERT_TRUE(c.connect(server.host(), server.port()));
        ASSERT_TRUE(c.registerAs(nick));
        c.sendLine("WHOIS " + nick);
        // 311 is the WHOIS user line. The nickname stands there twice, as the one asking and the
        // one asked about, so a match shows that its bytes came back unchanged.
        EXPECT_TRUE(c.waitFor(" 311 " + nick + " " + nick + " "));
    }
}

TEST(InspircdServerTest, StopsByPidAndCleansItsFolder) {
    // Kept outside the block, since the last two checks run after the server object is gone.
    std::string dir;
    pid_t pid = -1;
    {
        InspircdServer server(InspircdOptions{.tls = true});
        ASSERT_TRUE(server.start()) << server.lastError();
        dir = server.directory();
        pid = server.pid();
        EXPECT_NE(server.certificatePem().find("BEGIN CERTIFICATE"), std::string::npos);
        RawIrcClient tls;
        EXPECT_TRUE(tls.connect(server.host(), server.tlsPort()));
        server.stop();
        EXPECT_FALSE(server.running());
        RawIrcClient c;
        EXPECT_FALSE(c.connect("127.0.0.1", server.port(), 500ms));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
    // Signal 0 delivers nothing and only asks whether the process can be signalled; a failure here
    // means the pid is gone.
    EXPECT_NE(::kill(pid, 0), 0);
}

TEST(InspircdServerTest, DefaultConnectClassKeepsInspircdFloodLimits) {
    InspircdServer server(InspircdOptions{.defaultConnectClass = true});
    ASSERT_TRUE(server.start()) << server.lastError();
    std::ifstream in(server.directory() + "/inspircd.conf");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(config.find("threshold="), std::string::npos);
    EXPECT_EQ(config.find("recvq="), std::string::npos);
    // A flood far past the receive queue gets the client thrown off.
    RawIrcClient c;
    ASSERT_TRUE(c.connect(server.host(), server.port()));
    ASSERT_TRUE(c.registerAs("flooder"));
    std::string burst;
    // Each line is 17 + 200 + 2 = 219 bytes, so 100 of them make 21900, over five times the
    // 4096-byte queue.
    for (int i = 0; i < 100; ++i) {
        burst += "PRIVMSG flooder :" + std::string(200, 'x') + "\r\n";
    }
    c.sendRaw(burst);
    EXPECT_TRUE(c.waitFor("RecvQ exceeded", 10s));
}

TEST(InspircdServerTest, TwoLinkedServersShareTheirUsers) {
    // The hub is declared and started first: the leaf reads its port and password, and holds a
    // pointer to it, so the hub must also be destroyed last.
    InspircdServer hub(InspircdOptions{.acceptLinksFrom = {"leaf.confab.test"}});
    ASSERT_TRUE(hub.start()) << hub.lastError();
    InspircdServer leaf(
        InspircdOptions{.serverName = "leaf.confab.test", .serverId = "1AB", .linkTo = &hub});
    ASSERT_TRUE(leaf.start()) << leaf.lastError();
    ASSERT_TRUE(hub.waitForLink("leaf.confab.test")) << hub.logText();
    RawIrcClient a, b;
    ASSERT_TRUE(a.connect(hub.host(), hub.port()));
    ASSERT_TRUE(a.registerAs("onhub"));
    ASSERT_TRUE(b.connect(leaf.host(), leaf.port()));
    ASSERT_TRUE(b.registerAs("onleaf"));
    // The hub learns of the leaf's new user a moment later, over the link.
    bool known = false;
    // A 303 reply lists just those asked-for nicknames that are online, so it lacks onleaf until
    // the hub knows of it. Each round waits up to 2 s for its reply.
    for (int i = 0; i < 50 && !known; ++i) {
        a.sendLine("ISON onleaf");
        auto reply = a.waitFor(" 303 ", 2s);
        known = reply && reply->find("onleaf") != std::string::npos;
    }
    ASSERT_TRUE(known) << "the hub never saw the leaf's user";
    // Sent on the hub and read on the leaf, so the message has to cross the link.
    a.sendLine("PRIVMSG onleaf :across the link");
    EXPECT_TRUE(b.waitFor("PRIVMSG onleaf :across the link"));
}

}  // namespace
}  // namespace confab::test
