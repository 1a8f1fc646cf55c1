// The fixture of the connection tests: a Connection and its listener, what it received and
// how it closed (in the words the user is told), and waits that run the event loop until a
// condition holds.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chatpr/ErrorText.h"
#include "chatpr/client/Connection.h"
#include "platform/text/Cp949.h"
#include "tests/support/InspircdServer.h"

namespace chatpr::test {

using namespace std::chrono_literals;
using client::Connection;
using client::ConnectionSettings;
using confab::test::InspircdOptions;
using confab::test::InspircdServer;
using confab::test::IrcServer;
using confab::test::RawIrcClient;
using confab::test::ServerKind;
using Reason = client::Link::Closed;

// What the user is told of a closed connection is Korean: Hangul, and no English words.
inline bool InKorean(const QString& text) {
    bool hangul = false;
    for (QChar c : text) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            return false;
        }
        hangul = hangul || (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3);
    }
    return hangul;
}

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "chatpr_connection_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

class ConnectionFixture : public ::testing::Test, public client::Link::Listener {
protected:
    void SetUp() override {
        EnsureApp();
        conn_ = std::make_unique<Connection>();
    }

    bool Open(const ConnectionSettings& s) { return conn_->Open(s, *this); }
    // Also told of every message, after it is recorded.
    void OnMessage(std::function<void(const irc::Message&)> f) { onMessage_.push_back(f); }

    void LinkRegistering() override {}
    void LinkRegistered() override {}
    void LinkMessage(const irc::Message& m) override {
        received_.push_back(m);
        for (const auto& f : onMessage_) {
            f(m);
        }
    }
    void LinkClosed(Reason r, const client::Link::CloseDetail& detail) override {
        reasons_.push_back(r);
        detail_ = QString::fromStdString(text::Cp949ToUtf8(describe::Closed(detail)));
    }

    static InspircdServer& Shared() {
        InspircdServer& s = InspircdServer::Shared();
        EXPECT_TRUE(s.running()) << s.lastError();
        return s;
    }

    // On a server of the tests, at its plain port.
    ConnectionSettings Settings(const IrcServer& server, const std::string& nick) {
        return Settings("127.0.0.1:" + std::to_string(server.port()), nick);
    }
    ConnectionSettings Settings(const std::string& server, const std::string& nick) {
        ConnectionSettings s;
        s.server = server;
        s.nickname = nick;
        s.userName = "Confab Tester";
        return s;
    }

    bool WaitRegistered(int ms = 15000) {
        return QTest::qWaitFor([&] { return conn_->state() == Connection::State::Registered; }, ms);
    }
    bool WaitClosed(int ms = 15000) {
        return QTest::qWaitFor([&] { return !reasons_.empty(); }, ms);
    }
    bool WaitReceived(const std::string& command, int ms = 10000) {
        return QTest::qWaitFor(
            [&] {
                for (const auto& m : received_) {
                    if (m.command == command) {
                        return true;
                    }
                }
                return false;
            },
            ms);
    }
    // Reads the raw peer while the event loop runs, until a line holds text.
    std::optional<std::string> PeerWaitFor(RawIrcClient& peer, const std::string& text,
                                           int ms = 10000) {
        std::optional<std::string> found;
        (void)QTest::qWaitFor(
            [&] {
                while (auto line = peer.readLine(0ms)) {
                    if (line->find(text) != std::string::npos) {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            ms);
        return found;
    }

    std::unique_ptr<Connection> conn_;
    std::vector<std::function<void(const irc::Message&)>> onMessage_;
    std::vector<irc::Message> received_;
    std::vector<Reason> reasons_;
    QString detail_;
};

// The same, once per kind of server.
class EveryServerConnection : public ConnectionFixture,
                              public ::testing::WithParamInterface<ServerKind> {
protected:
    IrcServer& Server() {
        IrcServer& s = IrcServer::Shared(GetParam());
        EXPECT_TRUE(s.running()) << s.lastError();
        return s;
    }
};

}  // namespace chatpr::test
