// A scripted server on a loopback port for faults a real server will not produce on demand
// (silence, a lost welcome, malformed lines). Lines it receives are kept for checks.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <string>
#include <vector>

namespace chatpr::test {

class FakeIrcServer {
public:
    FakeIrcServer();

    quint16 port() const { return server_.serverPort(); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port()); }
    bool hasClient() const { return client_ != nullptr; }
    // Writes raw bytes to the connected client.
    void send(const QByteArray& bytes);
    // Waits (running the event loop) for a received line that contains text.
    bool waitForLine(const std::string& text, int timeoutMs = 5000);
    bool waitForClient(int timeoutMs = 5000);
    // The welcome a real server sends after NICK and USER.
    void welcome(const std::string& nick);
    void closeClient();
    // Answers each PING as a server does (off until asked for: a script answers by hand).
    void answerPings(bool on) { answerPings_ = on; }
    // Reads nothing more, as a server that has stopped taking what it is sent.
    void pauseReading();
    const std::vector<std::string>& lines() const { return lines_; }

private:
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray buffer_;
    std::vector<std::string> lines_;
    bool answerPings_ = false;
    bool paused_ = false;
};

}  // namespace chatpr::test
