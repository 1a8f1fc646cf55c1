/*
 * Plays a scripted IRC server on the loopback address, inside the test's own event loop. Arriving
 * bytes are split into lines and kept for the wait methods, while replies go out only when a test
 * calls send or has PINGs answered.
 */
#include "tests/chatpr/client/FakeIrcServer.h"

#include <QTest>

#include <algorithm>

namespace chatpr::test {

FakeIrcServer::FakeIrcServer() {
    // Port 0 lets the system pick a free one.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        client_ = server_.nextPendingConnection();
        QObject::connect(client_, &QTcpSocket::readyRead, [this] {
            if (paused_) {
                return;
            }
            // One read may bring half a line or several, so an unfinished rest stays in buffer_
            // for the next.
            buffer_ += client_->readAll();
            qsizetype end;
            while ((end = buffer_.indexOf('\n')) >= 0) {
                QByteArray line = buffer_.left(end);
                buffer_.remove(0, end + 1);
                if (line.endsWith('\r')) {
                    line.chop(1);
                }
                lines_.push_back(line.toStdString());
                if (answerPings_ && line.startsWith("PING ")) {
                    // Skips the five bytes of "PING ", so "PING confab-1" returns "confab-1".
                    send(":fake.server PONG fake.server :" + line.mid(5) + "\r\n");
                }
            }
        });
    });
}

void FakeIrcServer::send(const QByteArray& bytes) {
    if (client_ != nullptr) {
        client_->write(bytes);
        client_->flush();
    }
}

// Searches every line since the start, so an earlier match succeeds at once.
bool FakeIrcServer::waitForLine(const std::string& text, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) {
                return l.find(text) != std::string::npos;
            });
        },
        timeoutMs);
}

bool FakeIrcServer::waitForClient(int timeoutMs) {
    return QTest::qWaitFor([&] { return client_ != nullptr; }, timeoutMs);
}

void FakeIrcServer::welcome(const std::string& nick) {
    send(QByteArray::fromStdString(":fake.server 001 " + nick + " :Welcome " + nick +
                                   "!ident@127.0.0.1\r\n"));
}

void FakeIrcServer::pauseReading() {
    paused_ = true;
    if (client_ != nullptr) {
        // Qt stops reading the socket once this little is buffered.
        client_->setReadBufferSize(1);
    }
}

void FakeIrcServer::closeClient() {
    if (client_ != nullptr) {
        // Pending output is written before the close.
        client_->disconnectFromHost();
    }
}

}  // namespace chatpr::test
