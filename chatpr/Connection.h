// One connection to an IRC server: TCP or TLS, registration, CAP, PING, timeouts and the
// output throttle. The chat protocol component sends lines built by irc::Serializer through
// it and gets every parsed message back.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "chatpr/ConnectionSettings.h"
#include "chatpr/irc/LineReader.h"
#include "chatpr/irc/Message.h"
#include "chatpr/irc/OutputThrottle.h"
#include "chatpr/irc/Serializer.h"
#include "chatpr/irc/ServerAddress.h"
#include "chatpr/irc/ServerFeatures.h"

class QSslSocket;

namespace chatpr {

class Connection : public QObject {
    Q_OBJECT

public:
    enum class State {
        Disconnected,
        Connecting,   // TCP and TLS set-up
        Registering,  // CAP, NICK, USER sent; waiting for the welcome
        Registered,
        Closing,  // QUIT sent; waiting for the server to close
    };
    Q_ENUM(State)

    enum class CloseReason {
        Quit,           // we asked for it: quit() or abort()
        ServerClosed,   // the server ended the session with an ERROR (kill, ban, ...)
        Lost,           // the connection dropped without a word
        Timeout,        // no answer to our ping, or no welcome in time
        ConnectFailed,  // refused or unreachable
        TlsFailed,      // handshake or certificate refused
    };
    Q_ENUM(CloseReason)

    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // Starts connecting. False (and nothing happens) for an address that does not parse,
    // a nickname the serializer refuses, or while a connection is open.
    bool open(const ConnectionSettings& settings);
    // Leaves cleanly: QUIT goes out at once (queued lines are dropped), the server closes.
    void quit(std::string_view reasonCp949 = {});
    // Cuts the connection at once; a QUIT already given goes out first.
    void abort();
    // While connecting: the nickname registration will send instead. False once registration
    // has begun, or for a nickname the serializer refuses.
    bool setRegistrationNickname(std::string_view nicknameCp949);

    // Queues a line behind earlier ones, paced by the throttle. False when the line was
    // refused by the serializer or no connection is open (then nothing is sent). A number
    // (from 1, rising) marks a line of the user's text: see firstUnconfirmed().
    bool send(const irc::OutLine& line, std::uint64_t number = 0);
    // Sends a line ahead of the queue, unpaced; for the few lines that must not wait.
    bool sendUrgent(const irc::OutLine& line);
    // Queues a line of the component's own that waits until nothing else does (see
    // OutputThrottle::PushLater).
    bool sendLater(const irc::OutLine& line);

    State state() const { return state_; }
    const ConnectionSettings& settings() const { return settings_; }
    irc::WireEncoding encoding() const { return settings_.encoding; }
    // Our nickname as the server knows it (wire bytes): set by the welcome, kept up to date
    // on our own NICK changes.
    const std::string& nickname() const { return nickname_; }
    // Length of our "nick!user@host" as others see it: exact once the server has shown it
    // (welcome text, our own JOIN), else an estimate that is never too short.
    std::size_t ownPrefixLength() const;
    // Capabilities the server acknowledged.
    const std::set<std::string>& capabilities() const { return caps_; }
    std::size_t queuedLines() const { return throttle_.queuedLines(); }
    // Bytes of the numbered lines that wait to be written.
    std::size_t queuedTextBytes() const { return throttle_.queuedNumberedBytes(); }
    // The lowest number of a line that the server has not confirmed reading (it waits, or
    // it is out and the server's answer to the PING behind it has not come); 0 when there
    // is none. After a quit, the lines that were dropped from the queue; once closed, what
    // there was when the connection went.
    std::uint64_t firstUnconfirmed() const;
    // Lines the reader or parser dropped as malformed since open().
    std::size_t droppedLines() const { return dropped_; }

signals:
    void stateChanged(chatpr::Connection::State state);
    void registered();
    // Every well-formed message, PINGs and CAP replies included, after the connection has
    // handled its own part of it.
    void messageReceived(const chatpr::irc::Message& message);
    // Once per open(): the connection is gone. detail is the server's or the socket's word.
    void closed(chatpr::Connection::CloseReason reason, const QString& detail);

private:
    void onConnected();
    void onReadyRead();
    void onSocketError();
    void onSslErrors(const QList<QSslError>& errors);
    void onDisconnected();
    void onSilence();
    void handle(const irc::Message& m);
    void handleCap(const irc::Message& m);
    void sendRegistration();
    void flush();
    // The server has not answered a PING of ours in time while it kept talking.
    void onProbeTimeout();
    void setState(State s);
    void finish(CloseReason reason, const QString& detail);
    void restartSilenceTimer();
    void learnPrefix(const irc::Prefix& p);
    // Past the bound of what may wait to be written the connection is lost; true then.
    bool overfull();
    // A line into the throttle by the given way, then written as far as it may go.
    bool enqueue(const irc::OutLine& line, void (irc::OutputThrottle::*push)(std::string));

    ConnectionSettings settings_;
    irc::ServerAddress address_;
    QSslSocket* socket_ = nullptr;
    State state_ = State::Disconnected;
    irc::LineReader reader_;
    irc::OutputThrottle throttle_;
    QTimer probeTimer_;
    QTimer silenceTimer_;
    QTimer deadlineTimer_;  // registration, then QUIT
    bool quitSent_ = false;
    bool capEnded_ = false;
    bool finished_ = true;
    QString serverError_;
    std::string nickname_;
    std::size_t userHostLength_ = 0;  // "!user@host" once the server has shown it
    irc::ServerFeatures features_;    // how the server compares nicknames
    std::set<std::string> offeredCaps_;
    std::set<std::string> caps_;
    std::size_t dropped_ = 0;
    std::uint64_t unconfirmed_ = 0;  // what firstUnconfirmed() says after a quit or a close
};

}  // namespace chatpr
