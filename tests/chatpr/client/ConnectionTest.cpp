/*
 * Takes a Connection from opening to closing and checks registration, encodings, pacing,
 * confirmation of sent lines, TLS and the ways a connection ends. The IrcServer kinds show what
 * other users see, while FakeIrcServer plays scripted replies where timing or malformed input
 * matters. A typical test fills ConnectionSettings, calls Open, waits for registration, acts, and
 * then reads what the fixture collected in received_, reasons_ and detail_. Progress depends on
 * the Qt event loop, so the waits also let the connection work. With the fake server a test first
 * waits for its client, because bytes sent without one are discarded.
 */
#include "chatpr/client/Connection.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSslSocket>
#include <QTest>

#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/Serializer.h"
#include "chatpr/irc/Splitter.h"
#include "platform/text/Cp949.h"
#include "tests/chatpr/client/ConnectionFixture.h"
#include "tests/chatpr/client/FakeIrcServer.h"

namespace chatpr {
namespace {

using namespace test;
using S = irc::Serializer;
using ConnectionTest = ConnectionFixture;

// Every TEST_P below runs once for each server kind in the list, so a behaviour tested there has
// to hold for all of them.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryServerConnection,
                         ::testing::ValuesIn(confab::test::kAllServerKinds),
                         [](const ::testing::TestParamInfo<ServerKind>& p) {
                             // gtest makes this part of the test's name, so it has to be unique,
                             // not empty and free of punctuation.
                             return std::string(confab::test::KindName(p.param));
                         });

TEST_F(ConnectionTest, RegistersWithCapabilitiesAndAnAsciiIdent) {
    InspircdServer& server = Shared();
    ConnectionSettings s = Settings(server, KO("한글닉"));
    s.userName = KO("김민수 kim");
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(WaitRegistered());
    EXPECT_EQ(conn_->server().nickname(), "한글닉");
    EXPECT_EQ(conn_->capabilities().count("message-tags"), 1u);
    // The welcome shows our full prefix, so its length is exact.
    EXPECT_EQ(conn_->ownPrefixLength(), std::string("한글닉!kim@127.0.0.1").size());

    RawIrcClient peer;
    ASSERT_TRUE(peer.connect(server.host(), server.port()));
    ASSERT_TRUE(peer.registerAs("whoisser"));
    // Asking as another user shows what the server stored, not what our side believes it sent.
    // Numeric 311 carries nickname, ident, host and, after the colon, the real name.
    peer.sendLine("WHOIS 한글닉");
    auto whois = peer.waitFor(" 311 ");
    ASSERT_TRUE(whois);
    EXPECT_NE(whois->find(" 한글닉 kim 127.0.0.1 * :김민수 kim"), std::string::npos) << *whois;
}

// With CP949 on the wire, the nickname and text bytes the peer reads equal the KO() strings
// themselves. In the UTF-8 test above, the nickname comes back as the plain literal instead.
TEST_F(ConnectionTest, Cp949WireEncodingCarriesCp949Bytes) {
    InspircdServer& server = Shared();
    ConnectionSettings s = Settings("irc://127.0.0.1:" + std::to_string(server.port()), KO("가나"));
    s.encoding = irc::WireEncoding::Cp949;
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(WaitRegistered());
    EXPECT_EQ(conn_->server().nickname(), KO("가나"));
    RawIrcClient peer;
    ASSERT_TRUE(peer.connect(server.host(), server.port()));
    ASSERT_TRUE(peer.registerAs("cp949peer"));
    ASSERT_TRUE(conn_->Send(S::Privmsg("cp949peer", irc::EncodeForWire(KO("안녕"), s.encoding))));
    auto line = PeerWaitFor(peer, "PRIVMSG cp949peer");
    ASSERT_TRUE(line);
    // The sender's prefix starts the line, so the first 1 + 4 bytes are the colon and two
    // syllables of two bytes each.
    EXPECT_EQ(line->substr(0, 1 + KO("가나").size()), ":" + KO("가나"));
    EXPECT_NE(line->find(":" + KO("안녕")), std::string::npos);
    // And text from a UTF-8 peer still reads as Hangul.
    peer.sendLine("PRIVMSG " + KO("가나") + " :반가워");
    ASSERT_TRUE(WaitReceived("PRIVMSG"));
    // The peer wrote UTF-8 although the setting says CP949, so decoding has to look at the bytes
    // and not rely on the setting alone.
    EXPECT_EQ(irc::DecodeFromWire(received_.back().param(1), s.encoding), KO("반가워"));
}

TEST_P(EveryServerConnection, NicknameInUseDuringRegistrationCanBeReplaced) {
    IrcServer& server = Server();
    RawIrcClient holder;
    ASSERT_TRUE(holder.connect(server.host(), server.port()));
    // The holder has to be registered before Open, or "taken" would still be free and no 433 would
    // come.
    ASSERT_TRUE(holder.registerAs("taken"));
    // The handler is set before Open because the 433 arrives during registration. Answering from
    // inside it also shows that Send takes a NICK before the state is Registered.
    OnMessage([this](const irc::Message& m) {
        if (m.command == "433") {
            conn_->Send(S::Nick("taken_2"));
        }
    });
    ASSERT_TRUE(Open(Settings(server, "taken")));
    ASSERT_TRUE(WaitRegistered());
    EXPECT_EQ(conn_->server().nickname(), "taken_2");
}

TEST_P(EveryServerConnection, PastedLinesArriveWholeAndInOrder) {
    IrcServer& server = Server();
    ASSERT_TRUE(Open(Settings(server, "paster")));
    ASSERT_TRUE(WaitRegistered());
    RawIrcClient peer;
    ASSERT_TRUE(peer.connect(server.host(), server.port()));
    ASSERT_TRUE(peer.registerAs("pastee"));
    // Fifty lines are more than the sending window lets out at once, so part of them waits in the
    // queue and has to leave it in the order of the calls.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(conn_->Send(S::Privmsg("pastee", "line " + std::to_string(i))));
    }
    for (int i = 0; i < 50; ++i) {
        // Each wait moves on to the peer's next matching message, so the message found in round i
        // has to be number i. A lost, doubled or swapped line shows up here.
        auto line = PeerWaitFor(peer, "PRIVMSG pastee :");
        ASSERT_TRUE(line) << i;
        EXPECT_NE(line->find(":line " + std::to_string(i)), std::string::npos) << *line;
    }
}

// After Quit the connection passes through Closing, where nothing more is accepted, to
// Disconnected, and reports exactly one reason.
TEST_P(EveryServerConnection, CleanQuitIsToldApartFromALostConnection) {
    IrcServer& server = Server();
    ASSERT_TRUE(Open(Settings(server, "leaver")));
    ASSERT_TRUE(WaitRegistered());
    RawIrcClient peer;
    ASSERT_TRUE(peer.connect(server.host(), server.port()));
    ASSERT_TRUE(peer.registerAs("watcher"));
    peer.sendLine("JOIN #exit");
    conn_->Send(S::Join("#exit"));
    ASSERT_TRUE(PeerWaitFor(peer, "JOIN :#exit"));  // ours, after the peer's own
    // A server relays a QUIT to users who share a channel with the one leaving. The watcher
    // therefore has to see leaver join before Quit is called.
    ASSERT_TRUE(PeerWaitFor(peer, ":leaver!"));
    conn_->Quit(KO("잘 있어"));
    EXPECT_EQ(conn_->state(), Connection::State::Closing);
    // Send is refused as soon as Quit has been called, even though the socket is not closed yet.
    EXPECT_FALSE(conn_->Send(S::Privmsg("#exit", "too late")));
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(reasons_, std::vector<Reason>{Reason::Quit});
    EXPECT_EQ(conn_->state(), Connection::State::Disconnected);
    auto quit = PeerWaitFor(peer, " QUIT ");
    ASSERT_TRUE(quit);
    // hybrid drops the reason of a client that quits within a second of connecting.
    if (GetParam() != ServerKind::Hybrid) {
        EXPECT_NE(quit->find("잘 있어"), std::string::npos) << *quit;
    }
}

TEST_P(EveryServerConnection, ServerKilledWhileConnectedIsALostConnection) {
    // The test kills its server, so it starts one of its own and leaves the shared one to the
    // other tests.
    auto own = IrcServer::Make(GetParam());
    IrcServer& server = *own;
    ASSERT_TRUE(server.start()) << server.lastError();
    ASSERT_TRUE(Open(Settings(server, "victim")));
    ASSERT_TRUE(WaitRegistered());
    conn_->Send(S::Join("#doomed"));
    ASSERT_TRUE(WaitReceived("JOIN"));
    server.kill();
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(reasons_, std::vector<Reason>{Reason::Lost});
    EXPECT_TRUE(InKorean(detail_)) << detail_.toStdString();
    EXPECT_EQ(conn_->state(), Connection::State::Disconnected);
    EXPECT_FALSE(conn_->Send(S::Privmsg("#doomed", "anyone?")));
    // The connection can be opened again afterwards (here: nothing listens any more).
    ASSERT_TRUE(Open(Settings(server, "victim")));
    // Open succeeds even though nobody listens, since the failure is known only later. reasons_
    // still holds Lost from the kill, so the second close is the one that brings it to two
    // entries.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reasons_.size() == 2; }, 10000));
    EXPECT_EQ(reasons_.back(), Reason::ConnectFailed);
    EXPECT_TRUE(InKorean(detail_)) << detail_.toStdString();
}

// The numbers of the lines a dead server never confirmed: what it answered for is not among
// them, what it got while it hung is.
TEST_P(EveryServerConnection, AServerKilledWithLinesWaitingTellsTheFirstItNeverConfirmed) {
    // The second argument of Send is the caller's number for a line. firstUnconfirmed() gives the
    // lowest number still without confirmation, and 0 when none is left.
    auto own = IrcServer::Make(GetParam());
    IrcServer& server = *own;
    ASSERT_TRUE(server.start()) << server.lastError();
    RawIrcClient peer;
    ASSERT_TRUE(peer.connect(server.host(), server.port()));
    ASSERT_TRUE(peer.registerAs("listener"));
    ASSERT_TRUE(Open(Settings(server, "talker")));
    ASSERT_TRUE(WaitRegistered());
    for (int i = 1; i <= 5; ++i) {
        conn_->Send(S::Privmsg("listener", "said " + std::to_string(i)), std::uint64_t(i));
    }
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(PeerWaitFor(peer, ":said " + std::to_string(i))) << i;
    }
    // The peer having the lines is not enough: our side must also have heard the server answer.
    // Waiting for 0 makes sure that 1 to 5 are settled before the pause, so the later result can
    // only be 6.
    ASSERT_TRUE(QTest::qWaitFor([&] { return conn_->firstUnconfirmed() == 0; }, 5000));
    // A paused server keeps its socket open but answers nothing, so lines can leave our side
    // without ever being confirmed.
    server.pause();
    for (int i = 6; i <= 12; ++i) {
        conn_->Send(S::Privmsg("listener", "said " + std::to_string(i)), std::uint64_t(i));
    }
    // Gives the event loop time to write to the socket. Being written must not count as confirmed,
    // so the answer stays 6.
    QTest::qWait(200);
    EXPECT_EQ(conn_->firstUnconfirmed(), 6u);
    server.kill();
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(reasons_, std::vector<Reason>{Reason::Lost});
    // The number has to outlive the close, because the user is told about unconfirmed lines after
    // the connection is gone.
    EXPECT_EQ(conn_->firstUnconfirmed(), 6u);
}

TEST_F(ConnectionTest, TlsWithASelfSignedCertificateIsRefusedUnlessTrusted) {
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "Qt has no TLS backend here";
    }
    // This server needs a TLS port, so the test starts its own instead of using Shared().
    InspircdServer server(InspircdOptions{.tls = true});
    ASSERT_TRUE(server.start()) << server.lastError();
    std::string url = "ircs://127.0.0.1:" + std::to_string(server.tlsPort());
    ASSERT_TRUE(Open(Settings(url, "tlsuser")));
    // Open only starts the attempt. The certificate is judged during the handshake, so the refusal
    // arrives as a close with TlsFailed and not as a false result.
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(reasons_, std::vector<Reason>{Reason::TlsFailed});
    EXPECT_FALSE(detail_.isEmpty());

    // Same server and address as before, so the certificate in the settings is the one difference
    // that lets this attempt register.
    ConnectionSettings trusted = Settings(url, "tlsuser");
    trusted.trustedCertificates =
        QSslCertificate::fromData(QByteArray::fromStdString(server.certificatePem()));
    // fromData gives an empty list for text it cannot parse. Without this check, such a failure
    // would look like a refused certificate.
    ASSERT_EQ(trusted.trustedCertificates.size(), 1);
    ASSERT_TRUE(Open(trusted));
    ASSERT_TRUE(WaitRegistered()) << detail_.toStdString();
    RawIrcClient peer;
    // The peer uses the plain port, so the message has to pass from the TLS connection through the
    // server to an ordinary one.
    ASSERT_TRUE(peer.connect(server.host(), server.port()));
    ASSERT_TRUE(peer.registerAs("plainpeer"));
    conn_->Send(S::Privmsg("plainpeer", "over TLS"));
    EXPECT_TRUE(PeerWaitFor(peer, "PRIVMSG plainpeer :over TLS"));
}

// ircs:// to a port that speaks plain IRC: whether the server waits for a line it can
// read or talks first, the user is told in Korean that no secure connection came about,
// not that the login was not welcomed and not in the TLS library's English.
TEST_F(ConnectionTest, TlsToAPlainPortSaysSoInKorean) {
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "Qt has no TLS backend here";
    }
    for (bool talksFirst : {false, true}) {
        SCOPED_TRACE(talksFirst ? "talks first" : "waits");
        // The fixture collects reasons across rounds, and each round expects exactly one.
        reasons_.clear();
        FakeIrcServer fake;
        ConnectionSettings s = Settings("ircs://" + fake.address(), "kim");
        // A server that waits never answers the TLS handshake, so this limit is what ends the
        // round. The reason must still be TlsFailed, since the secure connection never came about,
        // and not Timeout.
        s.registrationTimeout = 500ms;
        ASSERT_TRUE(Open(s));
        ASSERT_TRUE(fake.waitForClient());
        if (talksFirst) {
            // Plain text arriving where a TLS reply belongs breaks the handshake at once, without
            // waiting for the limit.
            fake.send(":s NOTICE * :*** Looking up your hostname...\r\n");
        }
        ASSERT_TRUE(WaitClosed());
        EXPECT_EQ(reasons_, std::vector<Reason>{Reason::TlsFailed});
        EXPECT_TRUE(InKorean(detail_)) << detail_.toStdString();
        // The words looked for mean "secure connection".
        EXPECT_TRUE(detail_.contains(QStringLiteral("보안 연결"))) << detail_.toStdString();
    }
}

TEST_F(ConnectionTest, RefusedLinesAndSettingsSendNothing) {
    EXPECT_FALSE(conn_->Send(S::Privmsg("#a", "not connected")));
    ConnectionSettings bad = Settings("127.0.0.1:1", "ok");
    // An empty address, a scheme that is not IRC and a port above 65535 are each refused by Open
    // itself, before any connection is tried.
    for (std::string server : {"", "http://x", "host:99999"}) {
        bad.server = server;
        EXPECT_FALSE(Open(bad)) << server;
    }
    // CR LF ends an IRC line, so a nickname or user name containing it would send a second
    // command, here QUIT. Open refuses both.
    bad = Settings("127.0.0.1:1", "evil\r\nQUIT");
    EXPECT_FALSE(Open(bad));
    bad = Settings("127.0.0.1:1", "ok");
    bad.userName = "name\r\nQUIT";
    EXPECT_FALSE(Open(bad));
    EXPECT_EQ(conn_->state(), Connection::State::Disconnected);

    FakeIrcServer fake;
    ASSERT_TRUE(Open(Settings(fake.address(), "kim")));
    EXPECT_FALSE(Open(Settings(fake.address(), "again")));  // already open
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    // A line break in the text refuses this one message and leaves the connection usable, as the
    // next Send shows.
    EXPECT_FALSE(conn_->Send(S::Privmsg("#a", "two\r\nlines")));
    EXPECT_TRUE(conn_->Send(S::Privmsg("#a", "fine")));
    ASSERT_TRUE(fake.waitForLine("PRIVMSG #a :fine"));
    // Lines go out in order and "fine" has arrived, so any part of the refused message would
    // already be here.
    for (const auto& l : fake.lines()) {
        EXPECT_EQ(l.find("lines"), std::string::npos);
    }
}

// Seven lines come in. The 10000-byte text, the 332 and the 353 with a missing parameter and the
// garbage line are dropped, which gives the count of 4; the other two PRIVMSGs and the NOTICE are
// delivered.
TEST_F(ConnectionTest, MalformedAndOverlongServerLinesAreDroppedNotFatal) {
    FakeIrcServer fake;
    ASSERT_TRUE(Open(Settings(fake.address(), "kim")));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    // With its prefix and command, this goes past the usual 512 bytes of an IRC line but is still
    // accepted.
    std::string text600(600, 'a');
    fake.send(QByteArray::fromStdString(
        ":x!y@z PRIVMSG kim :" + text600 + "\r\n" +                     // long but kept
        ":x!y@z PRIVMSG kim :" + std::string(10000, 'b') + "\r\n" +     // dropped
        ":fake.server 332 kim #a\r\n" +                                 // topic without topic
        ":fake.server 353 kim = #a\r\n" +                               // names without names
        "\x01\x02 garbage\r\n" + ":x!y@z PRIVMSG kim :stray\rCR\r\n" +  // CR removed
        ":x!y@z NOTICE kim :\xff\xfe\xb0 invalid\n"));                  // bare LF, odd bytes
    // The NOTICE is sent last, so once it is here the fate of every line before it is decided.
    ASSERT_TRUE(WaitReceived("NOTICE"));
    std::vector<std::string> privmsgs;
    for (const auto& m : received_) {
        if (m.command == "PRIVMSG") {
            privmsgs.push_back(m.param(1));
        }
        // A 332 or 353 without its last parameter must not reach the handlers, which could
        // otherwise read a parameter that is not there.
        EXPECT_NE(m.command, "332");
        EXPECT_NE(m.command, "353");
    }
    EXPECT_EQ(privmsgs, (std::vector<std::string>{text600, "strayCR"}));
    EXPECT_EQ(received_.back().param(1), "\xff\xfe\xb0 invalid");
    EXPECT_EQ(conn_->droppedLines(), 4u);
    EXPECT_EQ(conn_->state(), Connection::State::Registered);
}

// Received bytes are stored as they came and turned into text only by DecodeFromWire, so one bad
// byte costs neither the line nor the connection.
TEST_F(ConnectionTest, InvalidTextInNicknamesTopicsAndMessagesIsKeptAndDecodable) {
    FakeIrcServer fake;
    ASSERT_TRUE(Open(Settings(fake.address(), "kim")));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    fake.send(
        ":\xff\xfenick!u@h JOIN #a\r\n"
        ":fake.server 332 kim #a :\xb0\xa1 topic \xff\r\n"
        ":\xb0\xa1!u@h PRIVMSG #a :\xea\xb0\x80 \xed\xa0\x80\r\n");
    ASSERT_TRUE(WaitReceived("PRIVMSG"));
    ASSERT_EQ(received_.size(), 4u);  // the welcome and the three lines
    const auto enc = irc::WireEncoding::Utf8;
    // 0xFF and 0xFE fit neither UTF-8 nor CP949, and each becomes one question mark.
    EXPECT_EQ(irc::DecodeFromWire(received_[1].prefix.nick, enc), "??nick");
    // B0 A1 is not valid UTF-8 but is "가" in CP949, so the topic is read as CP949 and only the
    // stray 0xFF is replaced.
    EXPECT_EQ(irc::DecodeFromWire(received_[2].param(2), enc), KO("가") + " topic ?");
    EXPECT_EQ(irc::DecodeFromWire(received_[3].prefix.nick, enc), KO("가"));
    EXPECT_EQ(irc::DecodeFromWire(received_[3].param(1), enc), "\xea\xb0? ???");
}

TEST_F(ConnectionTest, SilentServerIsPingedThenDropped) {
    FakeIrcServer fake;
    ConnectionSettings s = Settings(fake.address(), "kim");
    // After 200 ms of silence we send a PING, and then the server has 400 ms to answer.
    s.pingAfterSilence = 200ms;
    s.pingTimeout = 400ms;
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    // An answered ping keeps the connection: the next ping comes after more silence.
    ASSERT_TRUE(fake.waitForLine("PING confab-1"));
    fake.send(":fake.server PONG fake.server :confab-1\r\n");
    // The number in the PING grows, so this is a new one and not the first seen again. It gets no
    // answer, and that ends the connection.
    ASSERT_TRUE(fake.waitForLine("PING confab-2"));
    EXPECT_TRUE(reasons_.empty());
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(reasons_, std::vector<Reason>{Reason::Timeout});
    EXPECT_TRUE(InKorean(detail_)) << detail_.toStdString();
}

// Replies to the server's PING must not wait behind the user's queue, or a long paste could cost
// the connection.
TEST_F(ConnectionTest, PingIsAnsweredAtOnceWhileOutputIsQueued) {
    FakeIrcServer fake;
    ConnectionSettings s = Settings(fake.address(), "kim");
    // A window of three holds two messages and the PING that asks the server to confirm them.
    s.throttle = {.lines = 3};
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    for (int i = 0; i < 30; ++i) {
        conn_->Send(S::Privmsg("#a", "queued " + std::to_string(i)));
    }
    // Two lines and our PING, which this server never answers: the rest waits.
    ASSERT_TRUE(fake.waitForLine("queued 1"));
    ASSERT_TRUE(fake.waitForLine("PING confab-1"));
    // The window is full and stays full, so the PONG can arrive only if it is sent past the
    // waiting lines.
    fake.send("PING :are.you.there\r\n");
    ASSERT_TRUE(fake.waitForLine("PONG :are.you.there"));
    // 30 messages less the two sent leave 28. The PONG must not have let any of them out.
    EXPECT_EQ(conn_->queuedLines(), 28u);
    // A timeout of 0 looks only at what has already arrived. The text also matches "queued 20" to
    // "queued 29".
    EXPECT_FALSE(fake.waitForLine("queued 2", 0));
}

TEST_F(ConnectionTest, LinesGoAsFastAsTheServerAnswersOurPings) {
    FakeIrcServer fake;
    // Each PONG confirms the lines before its PING and so opens the window for the next ones.
    fake.answerPings(true);
    ASSERT_TRUE(Open(Settings(fake.address(), "kim")));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    for (int i = 0; i < 300; ++i) {
        conn_->Send(S::Privmsg("#a", "paced " + std::to_string(i)));
    }
    // No clock in between: each answer lets the next lines go.
    ASSERT_TRUE(fake.waitForLine("paced 299"));
    int next = 0;
    int pings = 0;
    // The recorded lines show both the order and the pacing. With at most five messages to a PING,
    // 300 messages need at least 300 / 5 = 60 PINGs.
    for (const auto& line : fake.lines()) {
        if (line.starts_with("PRIVMSG #a :paced ")) {
            EXPECT_EQ(line, "PRIVMSG #a :paced " + std::to_string(next)) << "out of order";
            ++next;
        }
        pings += line.starts_with("PING confab-") ? 1 : 0;
    }
    EXPECT_EQ(next, 300);
    // At most five lines for each PING of ours (the shipped window of six).
    EXPECT_GE(pings, 60);
    EXPECT_EQ(conn_->queuedLines(), 0u);
    EXPECT_TRUE(reasons_.empty());
}

TEST_F(ConnectionTest, APingFloodIsAnsweredWithoutHoldingBackTheUsersLine) {
    FakeIrcServer fake;
    fake.answerPings(true);
    ConnectionSettings s = Settings(fake.address(), "kim");
    // A window of two leaves room for one message and our PING, so unlimited PONGs would be felt
    // at once.
    s.throttle = {.lines = 2};
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    QByteArray flood;
    for (int i = 0; i < 30; ++i) {
        flood += "PING :p" + QByteArray::number(i) + "\r\n";
    }
    fake.send(flood);
    // Waits until the flood is being answered, so that the user's line really competes with it.
    ASSERT_TRUE(fake.waitForLine("PONG :p"));
    conn_->Send(S::Privmsg("#a", "after the flood"));
    ASSERT_TRUE(fake.waitForLine("after the flood"));
    // At most one PONG waits, and it takes turns with the user's line: never thirty ahead.
    int pongs = 0;
    // Counts the PONGs that got ahead of the user's line. Up to three are accepted; thirty would
    // mean the line had waited for the whole flood.
    for (const auto& line : fake.lines()) {
        if (line.find("after the flood") != std::string::npos) {
            break;
        }
        pongs += line.starts_with("PONG") ? 1 : 0;
    }
    EXPECT_LE(pongs, 3);
    EXPECT_TRUE(fake.waitForLine("PONG :p29"));
}

TEST_F(ConnectionTest, APingOfOursUnansweredWhileTheServerTalksIsATimeout) {
    FakeIrcServer fake;
    ConnectionSettings s = Settings(fake.address(), "kim");
    // Longer than one pause between notices and shorter than all of them together: 5 × 400 ms is
    // 2000 ms. The limit therefore runs out while the server is still talking.
    s.pingTimeout = 1500ms;
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    // A message is followed by a PING of ours without any silence before it, and the fake server
    // leaves that PING unanswered.
    conn_->Send(S::Privmsg("#a", "anyone?"));
    ASSERT_TRUE(fake.waitForLine("PING confab-1"));
    // Talk that answers nothing does not keep the connection.
    for (int i = 0; i < 5 && reasons_.empty(); ++i) {
        // These lines show that the server is alive but confirm nothing, so they must not restart
        // the wait for the PONG.
        fake.send(":fake.server NOTICE kim :still here\r\n");
        QTest::qWait(400);
    }
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(reasons_, std::vector<Reason>{Reason::Timeout});
    EXPECT_TRUE(InKorean(detail_)) << detail_.toStdString();
}

// A paste that waits for the server's pace is no sign of a server that does not read.
TEST_F(ConnectionTest, WhatWaitsForTheServersPaceIsNotCountedAgainstTheBound) {
    FakeIrcServer fake;
    ConnectionSettings s = Settings(fake.address(), "kim");
    // Far less than the test queues: 3000 texts of 400 bytes are 1,200,000 bytes. The bound
    // applies to what the socket holds, not to lines waiting for the window.
    s.maxQueuedBytes = 8192;
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    const std::string text(400, 'x');
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(conn_->Send(S::Privmsg("#a", text), std::uint64_t(i + 1)));
    }
    // Lets the event loop run, so that a wrongly applied bound would have closed the connection
    // before the checks.
    QTest::qWait(300);
    EXPECT_EQ(conn_->state(), Connection::State::Registered);
    EXPECT_TRUE(reasons_.empty()) << detail_.toStdString();
    EXPECT_GT(conn_->queuedTextBytes(), 1000000u);
    // The fake server never answers our PING, so even the lines already sent stay unconfirmed and
    // the first number is still 1.
    EXPECT_EQ(conn_->firstUnconfirmed(), 1u);
}

TEST_F(ConnectionTest, ASocketTheServerStopsTakingFromLosesTheConnectionPastItsBound) {
    FakeIrcServer fake;
    ConnectionSettings s = Settings(fake.address(), "kim");
    // A window wide enough to give the socket more than the server takes.
    s.throttle = {.lines = 10000000, .bytes = std::size_t(1) << 40};
    // The reverse of the test above: the window no longer holds lines back, so they pile up in the
    // socket and this bound decides.
    s.maxQueuedBytes = 64 * 1024;
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    // Reading stops only after registration, which needs the server to read our USER line.
    fake.pauseReading();
    const std::string text(400, 'x');
    QElapsedTimer timer;
    timer.start();
    // The system's own socket buffers fill first, and their size varies, so the test keeps sending
    // until the state changes. The 20 seconds only keep a failing run from hanging.
    while (conn_->state() == Connection::State::Registered && timer.elapsed() < 20000) {
        for (int i = 0; i < 100; ++i) {
            // The result is ignored because the connection may go down in the middle of a batch.
            conn_->Send(S::Privmsg("#a", text));
        }
        QTest::qWait(1);
    }
    EXPECT_EQ(conn_->state(), Connection::State::Disconnected);
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(reasons_, std::vector<Reason>{Reason::Lost});
    EXPECT_TRUE(InKorean(detail_)) << detail_.toStdString();
    EXPECT_FALSE(conn_->Send(S::Privmsg("#a", "later")));
}

TEST_F(ConnectionTest, AQuitDropsWhatWaitsAndTellsItsFirstNumber) {
    FakeIrcServer fake;
    ConnectionSettings s = Settings(fake.address(), "kim");
    s.throttle = {.lines = 3};
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    // With a window of three, 1 and 2 go out with a PING and 3 to 6 wait.
    for (int i = 1; i <= 6; ++i) {
        conn_->Send(S::Privmsg("#a", "n" + std::to_string(i)), std::uint64_t(i));
    }
    EXPECT_EQ(conn_->firstUnconfirmed(), 1u);
    // 1 and 2 are out and go before the QUIT; 3 to 6 never go.
    conn_->Quit("bye");
    // Before the Quit the answer was 1, as no PONG had come. Now 1 and 2 no longer count, since
    // they go out ahead of the QUIT, and the first dropped line is 3.
    EXPECT_EQ(conn_->firstUnconfirmed(), 3u);
    ASSERT_TRUE(fake.waitForLine("QUIT :bye"));
    // The fake server does not react to a QUIT, so the test closes the connection itself.
    fake.closeClient();
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(conn_->firstUnconfirmed(), 3u);
    EXPECT_FALSE(fake.waitForLine("n3", 0));
}

TEST_F(ConnectionTest, OurPrefixLengthFollowsWelcomesAndNicknameChanges) {
    FakeIrcServer fake;
    ASSERT_TRUE(Open(Settings(fake.address(), "a")));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.send(":s 001 a :Welcome a!id@host.example\r\n");
    ASSERT_TRUE(WaitRegistered());
    EXPECT_EQ(conn_->ownPrefixLength(), std::string("a!id@host.example").size());
    // A second welcome for a longer nickname that shows no prefix: back to the estimate,
    // and a nickname change after it must not wrap around.
    fake.send(":s 001 longernickname :Welcome\r\n:longernickname!id@h NICK b\r\n");
    ASSERT_TRUE(WaitReceived("NICK"));
    EXPECT_EQ(conn_->server().nickname(), "b");
    EXPECT_EQ(conn_->ownPrefixLength(), irc::PrefixLengthEstimate("b"));
    // Our own JOIN shows the full prefix again, so the length is exact once more: 17 bytes for
    // "b", and two more for the longer nickname make 19.
    fake.send(":b!id@host.example JOIN #a\r\n:b!id@host.example NICK ccc\r\n");
    // A NICK has already been received, so the wait looks for the new nickname instead of the
    // command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return conn_->server().nickname() == "ccc"; }, 5000));
    EXPECT_EQ(conn_->ownPrefixLength(), std::string("ccc!id@host.example").size());
}

TEST_F(ConnectionTest, NoWelcomeInTimeIsATimeout) {
    FakeIrcServer fake;
    ConnectionSettings s = Settings(fake.address(), "kim");
    s.registrationTimeout = 500ms;
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(fake.waitForLine("USER "));
    // Registration goes out in order: capabilities first, then PASS-less NICK and USER.
    ASSERT_GE(fake.lines().size(), 3u);
    // 302 is the version of capability negotiation we ask for. USER comes last, so having waited
    // for it means that all three lines are here.
    EXPECT_EQ(fake.lines()[0], "CAP LS 302");
    EXPECT_EQ(fake.lines()[1], "NICK kim");
    EXPECT_EQ(fake.lines()[2], "USER ConfabTest 0 * :Confab Tester");
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(reasons_, std::vector<Reason>{Reason::Timeout});
    EXPECT_TRUE(InKorean(detail_)) << detail_.toStdString();
}

TEST_F(ConnectionTest, ServerErrorThenCloseIsServerClosed) {
    FakeIrcServer fake;
    ASSERT_TRUE(Open(Settings(fake.address(), "kim")));
    ASSERT_TRUE(fake.waitForLine("USER "));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    // The ERROR line sets this apart from a lost connection: the server said why it closes, and
    // its words have to reach the detail text.
    fake.send("ERROR :Closing link: (kim@127.0.0.1) [Killed (oper (go away))]\r\n");
    fake.closeClient();
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(reasons_, std::vector<Reason>{Reason::ServerClosed});
    EXPECT_TRUE(detail_.contains("Killed"));
}

// A server holds registration open until CAP END, so each kind of answer has to lead there, or the
// login would hang.
TEST_F(ConnectionTest, CapabilityNegotiationEndsWhateverTheServerSays) {
    struct Case {
        const char* reply;   // the server's answer to CAP LS
        const char* expect;  // what we send next
    };
    // The first row offers a capability with a value, which must be matched by its name alone, and
    // we request only what we want from the list. The second offers nothing we want. In the third,
    // the "*" after LS announces another line, so the end waits for the one without it.
    const Case cases[] = {
        {":s CAP * LS :multi-prefix message-tags=x sasl\r\n", "CAP REQ :message-tags"},
        {":s CAP * LS :multi-prefix\r\n", "CAP END"},
        {":s CAP * LS * :multi-prefix\r\n:s CAP * LS :away-notify\r\n", "CAP END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        FakeIrcServer fake;
        ASSERT_TRUE(Open(Settings(fake.address(), "kim")));
        ASSERT_TRUE(fake.waitForLine("CAP LS"));
        fake.send(c.reply);
        ASSERT_TRUE(fake.waitForLine(c.expect));
        if (std::string(c.expect) == "CAP REQ :message-tags") {
            fake.send(":s CAP kim ACK :message-tags\r\n");
            ASSERT_TRUE(fake.waitForLine("CAP END"));
        }
        fake.welcome("kim");
        ASSERT_TRUE(WaitRegistered());
        EXPECT_EQ(conn_->capabilities().count("message-tags"),
                  std::string(c.expect) == "CAP END" ? 0u : 1u);
        // The same Connection serves every row, and Open is refused while it is in use, so each
        // round ends fully before the next begins.
        conn_->Abort();
        ASSERT_TRUE(WaitClosed());
        reasons_.clear();
    }
}

TEST_F(ConnectionTest, TlsVerifiesAgainstExtraAuthoritiesOrNotAtAllWhenTurnedOff) {
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "Qt has no TLS backend here";
    }
    InspircdServer server(InspircdOptions{.tls = true});
    ASSERT_TRUE(server.start()) << server.lastError();
    std::string url = "ircs://127.0.0.1:" + std::to_string(server.tlsPort());
    struct Case {
        const char* name;
        bool authority;
        bool verify;
        bool registers;
    };
    // Only the last row has neither the certificate as an authority nor verification turned off,
    // so it alone must fail.
    const Case cases[] = {
        {"its certificate as an authority", true, true, true},
        {"no verification", false, false, true},
        {"neither", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionSettings s = Settings(url, "tlsca");
        if (c.authority) {
            s.caCertificates =
                QSslCertificate::fromPath(QString::fromStdString(server.certificatePath()));
            // fromPath gives an empty list for a file it cannot read, which would otherwise look
            // like a failed verification.
            ASSERT_EQ(s.caCertificates.size(), 1);
        }
        s.verifyPeer = c.verify;
        ASSERT_TRUE(Open(s));
        if (c.registers) {
            ASSERT_TRUE(WaitRegistered()) << detail_.toStdString();
            EXPECT_TRUE(reasons_.empty());
            // A registered connection stays open, so the test ends it, and Abort is reported as
            // Quit. The refused one closes by itself.
            conn_->Abort();
        }
        ASSERT_TRUE(WaitClosed());
        EXPECT_EQ(reasons_.back(), c.registers ? Reason::Quit : Reason::TlsFailed);
        reasons_.clear();
    }
}

TEST_F(ConnectionTest, CapabilitiesAndRealNameAreTheSettings) {
    FakeIrcServer fake;
    ConnectionSettings s = Settings(fake.address(), "kim");
    s.capabilities = {"message-tags", "userhost-in-names"};
    s.realName = "Someone Else";
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(fake.waitForLine("USER ConfabTest 0 * :Someone Else"));
    fake.send(":s CAP * LS :userhost-in-names sasl message-tags\r\n");
    // The request leaves out sasl, which was offered but not wanted, and its order does not follow
    // the server's.
    ASSERT_TRUE(fake.waitForLine("CAP REQ :message-tags userhost-in-names"));
    fake.send(":s CAP kim ACK :message-tags userhost-in-names\r\n");
    ASSERT_TRUE(fake.waitForLine("CAP END"));
    fake.welcome("kim");
    ASSERT_TRUE(WaitRegistered());
    EXPECT_EQ(conn_->capabilities(), s.capabilities);

    // A capability name that would change the line is refused with the rest.
    conn_->Abort();
    ASSERT_TRUE(WaitClosed());
    s.capabilities = {"message-tags\r\nQUIT"};
    EXPECT_FALSE(Open(s));
}

// The nickname is sent only once registration begins, so until then a new one simply replaces the
// old and no second NICK is needed.
TEST_F(ConnectionTest, NicknameCanChangeUntilRegistrationBegins) {
    FakeIrcServer fake;
    ASSERT_TRUE(Open(Settings(fake.address(), "first")));
    EXPECT_EQ(conn_->state(), Connection::State::Connecting);
    // The same check as in Open: a line break is refused, and the nickname set before stays.
    EXPECT_FALSE(conn_->SetRegistrationNickname("bad\r\nQUIT"));
    EXPECT_TRUE(conn_->SetRegistrationNickname(KO("두번째")));
    ASSERT_TRUE(fake.waitForLine("USER "));
    // The NICK has gone out with the USER line, so this way of changing it is closed.
    EXPECT_FALSE(conn_->SetRegistrationNickname("third"));
    std::vector<std::string> nicks;
    for (const auto& l : fake.lines()) {
        if (l.starts_with("NICK ")) {
            nicks.push_back(l);
        }
    }
    EXPECT_EQ(nicks, std::vector<std::string>{"NICK 두번째"});
}

// Abort right after Quit makes the state Disconnected at once, yet the QUIT and its text still
// have to reach the others, and the reason stays Quit.
TEST_F(ConnectionTest, QuitThenAbortStillSaysGoodbye) {
    InspircdServer& server = Shared();
    ASSERT_TRUE(Open(Settings(server, "hasty")));
    ASSERT_TRUE(WaitRegistered());
    RawIrcClient peer;
    ASSERT_TRUE(peer.connect(server.host(), server.port()));
    ASSERT_TRUE(peer.registerAs("hastywatch"));
    peer.sendLine("JOIN #hasty");
    // The watcher has to be in the channel first, or it would see neither hasty's JOIN nor the
    // QUIT.
    ASSERT_TRUE(PeerWaitFor(peer, "JOIN :#hasty"));
    conn_->Send(S::Join("#hasty"));
    ASSERT_TRUE(PeerWaitFor(peer, ":hasty!"));
    conn_->Quit("in a hurry");
    conn_->Abort();
    EXPECT_EQ(conn_->state(), Connection::State::Disconnected);
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(reasons_, std::vector<Reason>{Reason::Quit});
    auto quit = PeerWaitFor(peer, " QUIT ");
    ASSERT_TRUE(quit);
    EXPECT_NE(quit->find("in a hurry"), std::string::npos) << *quit;
}

}  // namespace
}  // namespace chatpr
