// One connection to an IRC server: TCP or TLS, registration, CAP, PING, timeouts and the
// output throttle; the session's link. Lines built by irc::Serializer go out through it, and
// every parsed message comes back to its listener.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "chatpr/client/ConnectionSettings.h"
#include "chatpr/client/Link.h"
#include "chatpr/client/ServerState.h"
#include "chatpr/irc/LineReader.h"
#include "chatpr/irc/Message.h"
#include "chatpr/irc/OutputThrottle.h"
#include "chatpr/irc/Serializer.h"
#include "chatpr/irc/ServerAddress.h"

class QSslSocket;
class QTcpSocket;

namespace chatpr::client {

class Connection final : public QObject, public Link {
public:
    enum class State {
        Disconnected,
        Connecting,   // TCP and TLS set-up
        Registering,  // CAP, NICK, USER sent; waiting for the welcome
        Registered,
        Closing,  // QUIT sent; waiting for the server to close
    };

    Connection();
    ~Connection() override;

    // Starts connecting. False (and nothing happens) for an address that does not parse, a
    // nickname or user name the serializer refuses, or while a connection is open.
    bool Open(const ConnectionSettings& settings, Listener& listener) override;
    // Leaves cleanly: QUIT goes out at once (queued lines are dropped), the server closes.
    void Quit(std::string_view reasonCp949 = {}) override;
    // Cuts the connection at once; a QUIT already given goes out first.
    void Abort() override;
    // While connecting: the nickname registration will send instead. False once registration
    // has begun, or for a nickname the serializer refuses.
    bool SetRegistrationNickname(std::string_view nicknameCp949) override;

    // Queues a line behind earlier ones, paced by the throttle. False when the line was
    // refused by the serializer or no connection is open (then nothing is sent). A number
    // (from 1, rising) marks a line of the user's text: see firstUnconfirmed().
    bool Send(const irc::OutLine& line, std::uint64_t number = 0) override;
    // Queues a line of the component's own that waits until nothing else does (see
    // OutputThrottle::PushLater).
    bool SendLater(const irc::OutLine& line) override;

    State state() const { return state_; }
    const ConnectionSettings& settings() const { return settings_; }
    irc::WireEncoding encoding() const { return settings_.encoding; }
    // Our nickname as the server knows it (from the welcome, and our own NICK changes), and
    // the server's features.
    const ServerState& server() const override { return server_; }
    std::size_t ownPrefixLength() const override { return server_.ownPrefixLength(); }
    // Capabilities the server acknowledged.
    const std::set<std::string>& capabilities() const { return caps_; }
    bool HasCapability(std::string_view name) const override {
        return caps_.count(std::string(name)) != 0;
    }
    std::size_t queuedLines() const { return throttle_.queuedLines(); }
    // Bytes of the numbered lines that wait to be written.
    std::size_t queuedTextBytes() const override { return throttle_.queuedNumberedBytes(); }
    // The lowest number of a line that the server has not confirmed reading (it waits, or
    // it is out and the server's answer to the PING behind it has not come); 0 when there
    // is none. After a quit, the lines that were dropped from the queue; once closed, what
    // there was when the connection went.
    std::uint64_t firstUnconfirmed() const override;
    // The lowest number of a line still queued, never written; after a quit or a close,
    // what there was then.
    std::uint64_t firstUnwritten() const override;
    // Lines the reader or parser dropped as malformed since Open().
    std::size_t droppedLines() const { return dropped_; }

private:
    void OnConnected();
    void OnReadyRead();
    void OnSocketError();
    void OnSslErrors(const QList<QSslError>& errors);
    void OnDisconnected();
    void OnSilence();
    // The server has not answered a PING of ours in time while it kept talking.
    void OnProbeTimeout();
    void Handle(const irc::Message& m);
    void HandleCap(const irc::Message& m);
    void SendRegistration();
    void Flush();
    void SetState(State s);
    void Finish(Closed reason, CloseDetail detail);
    void RestartSilenceTimer();
    // Past the bound of what may wait to be written the connection is lost; true then.
    bool Overfull();
    // A line into the throttle by the given way, then written as far as it may go.
    bool Enqueue(const irc::OutLine& line, void (irc::OutputThrottle::*push)(std::string));

    ConnectionSettings settings_;
    Listener* listener_ = nullptr;
    // Counts the opens: what an earlier one still has to tell is not told.
    std::uint64_t opened_ = 0;
    irc::ServerAddress address_;
    QTcpSocket* socket_ = nullptr;
    // The same socket when the connection is TLS.
    QSslSocket* tls_ = nullptr;
    State state_ = State::Disconnected;
    irc::LineReader reader_;
    irc::OutputThrottle throttle_;
    QTimer probeTimer_;
    QTimer silenceTimer_;
    QTimer deadlineTimer_;  // registration, then QUIT
    // The registration lines, built once when the connection opens.
    std::string nickLine_;
    std::string userLine_;
    std::string passLine_;
    bool quitSent_ = false;
    bool capEnded_ = false;
    bool finished_ = true;
    // What the server or the handshake said before the end: the server's ERROR, or why its
    // certificate was refused.
    CloseDetail told_;
    ServerState server_;
    std::set<std::string> offeredCaps_;
    std::set<std::string> caps_;
    std::size_t dropped_ = 0;
    std::uint64_t unconfirmed_ = 0;  // what firstUnconfirmed() says after a quit or a close
    std::uint64_t unwritten_ = 0;    // and firstUnwritten()
};

}  // namespace chatpr::client
