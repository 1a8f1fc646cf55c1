/*
 * Drives one socket from connecting through registration to its close. Outgoing lines go into
 * throttle_, and Flush() writes those it releases; input runs from OnReadyRead() through Handle()
 * to the listener, so our own state is updated first. Three timers bound the waits: for the
 * welcome or the end after a QUIT, for the answer to our PING, and for silence. Every end goes
 * through Finish(), which acts once per Open() and tells the listener later. Listener code can
 * close, reopen or delete this object, so state is checked again after calling it.
 */
#include "chatpr/client/Connection.h"

#include <QMetaObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/Parser.h"

namespace chatpr::client {
namespace {

using Cause = Link::CloseDetail::Cause;

// Takes the first of the three that is not empty: without a real name, a user name "kim" is sent
// as the real name too.
std::string RealName(const ConnectionSettings& s) {
    const std::string& real = !s.realName.empty()   ? s.realName
                              : !s.userName.empty() ? s.userName
                                                    : s.nickname;
    return irc::EncodeForWire(real, s.encoding);
}

std::string JoinCaps(const std::set<std::string>& caps) {
    std::string out;
    for (const auto& c : caps) {
        out += (out.empty() ? "" : " ") + c;
    }
    return out;
}

// The words are views into s, so they are valid only as long as its text lives. Runs of spaces
// give no empty words: "a  b" gives "a" and "b".
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    while (!s.empty()) {
        auto sp = s.find(' ');
        if (sp != 0) {
            words.push_back(s.substr(0, sp));
        }
        if (sp == std::string_view::npos) {
            break;
        }
        s.remove_prefix(sp + 1);
    }
    return words;
}

// Why the socket went.
Link::CloseDetail SocketCause(QAbstractSocket::SocketError error, const QString& qtText) {
    switch (error) {
        case QAbstractSocket::SslHandshakeFailedError:
            // A secure connection asked for where the server speaks plain IRC (an ircs://
            // address with a plain port).
            return {Cause::NoSecureConnection, {}, {}};
        case QAbstractSocket::ConnectionRefusedError:
            return {Cause::Refused, {}, {}};
        case QAbstractSocket::RemoteHostClosedError:
            return {Cause::RemoteClosed, {}, {}};
        case QAbstractSocket::HostNotFoundError:
            return {Cause::HostNotFound, {}, {}};
        case QAbstractSocket::SocketTimeoutError:
            return {Cause::SocketTimeout, {}, {}};
        case QAbstractSocket::NetworkError:
            return {Cause::Network, {}, {}};
        case QAbstractSocket::UnknownSocketError:
            return {Cause::Unknown, {}, {}};
        default:
            // toStdString() gives UTF-8 whatever the connection's encoding is, so the text is
            // decoded as UTF-8 and not by the settings.
            return {Cause::Other,
                    irc::DecodeFromWire(qtText.toStdString(), irc::WireEncoding::Utf8),
                    {}};
    }
}

}  // namespace

Connection::Connection() {
    probeTimer_.setSingleShot(true);
    silenceTimer_.setSingleShot(true);
    deadlineTimer_.setSingleShot(true);
    connect(&probeTimer_, &QTimer::timeout, this, &Connection::OnProbeTimeout);
    connect(&silenceTimer_, &QTimer::timeout, this, &Connection::OnSilence);
    // One timer serves two waits that never overlap, and the state tells which one ran out. In
    // Closing the server did not hang up in time after our QUIT, which still counts as a normal
    // quit.
    connect(&deadlineTimer_, &QTimer::timeout, this, [this] {
        if (state_ == State::Closing) {
            Finish(Closed::Quit, {});
        } else if (state_ == State::Connecting && address_.tls && socket_ != nullptr &&
                   socket_->state() == QAbstractSocket::ConnectedState) {
            // Connected, but the server never answered the handshake.
            Finish(Closed::TlsFailed, {Cause::NoSecureConnection, {}, {}});
        } else if (state_ == State::Connecting || state_ == State::Registering) {
            Finish(Closed::Timeout, {Cause::NoWelcome, {}, {}});
        }
    });
}

Connection::~Connection() {
    if (socket_ != nullptr) {
        // abort() can emit disconnected; without this, OnDisconnected() would run on an object
        // that is being destroyed.
        socket_->disconnect(this);
        socket_->abort();
    }
}

bool Connection::Open(const ConnectionSettings& settings, Listener& listener) {
    if (state_ != State::Disconnected) {
        return false;
    }
    // Everything that can be refused is built and checked before a member changes, so a false
    // return leaves the results of the previous connection readable.
    auto address = irc::ParseServerAddress(settings.server);
    if (!address) {
        return false;
    }
    std::string nick = irc::EncodeForWire(settings.nickname, settings.encoding);
    std::string caps = JoinCaps(settings.capabilities);
    irc::OutLine nickLine = irc::Serializer::Nick(nick);
    irc::OutLine userLine =
        irc::Serializer::User(irc::MakeIdent(settings.userName), RealName(settings));
    irc::OutLine passLine = irc::Serializer::Pass(settings.password);
    // An empty password is no error, it just means no PASS. The CAP REQ is built only as a test:
    // HandleCap() later requests some of these same names in the same order and does not check the
    // line again.
    if (!nickLine || !userLine || (!settings.password.empty() && !passLine) ||
        (!caps.empty() && !irc::Serializer::CapReq(caps))) {
        return false;
    }
    settings_ = settings;
    listener_ = &listener;
    ++opened_;
    address_ = *address;
    nickLine_ = nickLine.bytes();
    userLine_ = userLine.bytes();
    passLine_ = settings.password.empty() ? std::string() : passLine.bytes();
    throttle_ = irc::OutputThrottle(settings.throttle);
    reader_ = irc::LineReader();
    quitSent_ = false;
    unconfirmed_ = 0;
    unwritten_ = 0;
    // Without negotiation it counts as ended from the start, so a CAP reply that comes anyway is
    // not answered with CAP END.
    capEnded_ = !settings.negotiateCapabilities;
    finished_ = false;
    told_ = {};
    server_.Reset(nick);
    offeredCaps_.clear();
    caps_.clear();
    dropped_ = 0;

    // A plain connection never loads the TLS backend.
    tls_ = address_.tls ? new QSslSocket(this) : nullptr;
    socket_ = tls_ != nullptr ? tls_ : new QTcpSocket(this);
    connect(socket_, &QTcpSocket::readyRead, this, &Connection::OnReadyRead);
    connect(socket_, &QTcpSocket::errorOccurred, this, &Connection::OnSocketError);
    connect(socket_, &QTcpSocket::disconnected, this, &Connection::OnDisconnected);
    // Set before the connect call, so that an error reported from within it already finds
    // Connecting.
    SetState(State::Connecting);
    // One limit for the name lookup, TCP, TLS and registration together; the welcome (001) stops
    // it.
    deadlineTimer_.start(settings_.registrationTimeout);
    QString host = QString::fromStdString(address_.host);
    if (tls_ != nullptr) {
        QSslConfiguration conf = tls_->sslConfiguration();
        if (!settings_.caCertificates.isEmpty()) {
            // The extra authorities are added to the configured ones; setting them alone would
            // make servers with an ordinary certificate fail.
            conf.setCaCertificates(conf.caCertificates() + settings_.caCertificates);
        }
        conf.setPeerVerifyMode(settings_.verifyPeer ? QSslSocket::VerifyPeer
                                                    : QSslSocket::VerifyNone);
        tls_->setSslConfiguration(conf);
        // TLS waits for encrypted, not connected, so registration, the password included, begins
        // only after the handshake.
        connect(tls_, &QSslSocket::encrypted, this, &Connection::OnConnected);
        connect(tls_, &QSslSocket::sslErrors, this, &Connection::OnSslErrors);
        tls_->connectToHostEncrypted(host, address_.port);
    } else {
        connect(socket_, &QTcpSocket::connected, this, &Connection::OnConnected);
        socket_->connectToHost(host, address_.port);
    }
    return true;
}

void Connection::Quit(std::string_view reasonCp949) {
    switch (state_) {
        case State::Disconnected:
        case State::Closing:
            return;
        // Nothing has been sent to the server yet, so there is no QUIT to send and nothing to wait
        // for.
        case State::Connecting:
            Finish(Closed::Quit, {});
            return;
        case State::Registering:
        case State::Registered:
            break;
    }
    irc::OutLine line = irc::Serializer::Quit(irc::EncodeForWire(reasonCp949, settings_.encoding));
    // A reason the serializer refuses must not keep us connected: QUIT then goes without one.
    if (!line) {
        line = irc::Serializer::Quit({});
    }
    // What waited is dropped; what is out the server handles before the QUIT.
    unconfirmed_ = throttle_.firstQueued();
    unwritten_ = unconfirmed_;
    throttle_.Reset();
    throttle_.PushUrgent(line.bytes());
    quitSent_ = true;
    SetState(State::Closing);
    Flush();
    // Flush() may have ended the connection already; the timeout then finds Disconnected and does
    // nothing.
    deadlineTimer_.start(settings_.quitTimeout);
}

void Connection::Abort() {
    if (state_ != State::Disconnected) {
        Finish(Closed::Quit, {});
    }
}

bool Connection::SetRegistrationNickname(std::string_view nicknameCp949) {
    std::string nick = irc::EncodeForWire(nicknameCp949, settings_.encoding);
    irc::OutLine line = irc::Serializer::Nick(nick);
    if (state_ != State::Connecting || !line) {
        return false;
    }
    // SendRegistration() reads nickLine_ only once the socket is up, so replacing it here is
    // enough. server_ gets the same bytes, so that our name there matches what will be sent.
    nickLine_ = line.bytes();
    server_.setNickname(nick);
    return true;
}

bool Connection::Send(const irc::OutLine& line, std::uint64_t number) {
    if (!line.ok() || (state_ != State::Registering && state_ != State::Registered)) {
        return false;
    }
    throttle_.Push(line.bytes(), number);
    // True means queued, not written. Flush() may even end the connection here; firstUnwritten()
    // and firstUnconfirmed() then tell where the loss begins.
    Flush();
    return true;
}

bool Connection::SendLater(const irc::OutLine& line) {
    return Enqueue(line, &irc::OutputThrottle::PushLater);
}

bool Connection::Enqueue(const irc::OutLine& line, void (irc::OutputThrottle::*push)(std::string)) {
    if (!line.ok() || (state_ != State::Registering && state_ != State::Registered)) {
        return false;
    }
    (throttle_.*push)(line.bytes());
    Flush();
    return true;
}

std::uint64_t Connection::firstUnconfirmed() const {
    // Quit() and Finish() reset the throttle, so after them the numbers saved just before the
    // reset are the answer.
    return finished_ || quitSent_ ? unconfirmed_ : throttle_.firstUnconfirmed();
}

std::uint64_t Connection::firstUnwritten() const {
    return finished_ || quitSent_ ? unwritten_ : throttle_.firstQueued();
}

bool Connection::Overfull() {
    // Only what the socket was given and has not written: our own queue waits for the
    // server's pace, however long it is.
    if (socket_ == nullptr) {
        return false;
    }
    // With TLS, bytes wait in two places: plain ones not yet encrypted, and encrypted ones not yet
    // written. With a bound of 1000, 600 plain and 400 encrypted bytes still pass; one more ends
    // the connection.
    const auto waiting = static_cast<std::size_t>(
        socket_->bytesToWrite() + (tls_ != nullptr ? tls_->encryptedBytesToWrite() : 0));
    if (waiting <= settings_.maxQueuedBytes) {
        return false;
    }
    Finish(Closed::Lost, {Cause::NotReading, {}, {}});
    return true;
}

void Connection::OnConnected() {
    // The state must change first, because Flush() writes nothing while Connecting.
    SetState(State::Registering);
    SendRegistration();
    RestartSilenceTimer();
}

void Connection::SendRegistration() {
    // The order matters: CAP LS first makes the server hold registration back until CAP END, and
    // PASS has to come before NICK and USER.
    if (settings_.negotiateCapabilities) {
        throttle_.PushUrgent(irc::Serializer::CapLs().bytes());
    }
    if (!passLine_.empty()) {
        throttle_.PushUrgent(passLine_);
    }
    throttle_.PushUrgent(nickLine_);
    throttle_.PushUrgent(userLine_);
    Flush();
}

void Connection::Flush() {
    if (socket_ == nullptr || state_ == State::Connecting || state_ == State::Disconnected) {
        return;
    }
    for (const std::string& line : throttle_.TakeReady()) {
        // A write can find the connection broken at once, and that ends it.
        if (socket_ == nullptr) {
            return;
        }
        socket_->write(line.data(), static_cast<qint64>(line.size()));
    }
    // Overfull() may call Finish(), which clears socket_ and stops the timers; going on could
    // start the probe timer for a closed connection.
    if (socket_ == nullptr || Overfull()) {
        return;
    }
    // The timer runs while a PING of ours is unanswered. A running timer is left alone, so further
    // output does not extend the server's time to answer.
    if (!throttle_.probeOutstanding()) {
        probeTimer_.stop();
    } else if (!probeTimer_.isActive()) {
        probeTimer_.start(settings_.pingTimeout);
    }
}

void Connection::OnProbeTimeout() {
    // In Closing the deadline timer decides, so a late PONG no longer matters.
    if (state_ == State::Registered && throttle_.probeOutstanding()) {
        Finish(Closed::Timeout, {Cause::NoAnswer, {}, {}});
    }
}

void Connection::OnReadyRead() {
    if (socket_ == nullptr) {
        return;
    }
    QByteArray data = socket_->readAll();
    if (data.isEmpty()) {
        return;
    }
    RestartSilenceTimer();
    // dropped() is a running count, so only its increase is added: from 3 to 5 adds 2. Lines the
    // parser refuses are counted separately below.
    std::size_t droppedBefore = reader_.dropped();
    reader_.Append(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    dropped_ += reader_.dropped() - droppedBefore;
    // Handle() and LinkMessage() both run listener code. self shows whether this object still
    // exists, and a changed opened_ means that the rest of the data belonged to an earlier
    // connection.
    QPointer<Connection> self(this);
    const std::uint64_t open = opened_;
    while (auto line = reader_.Next()) {
        auto message = irc::ParseLine(*line);
        if (!message) {
            ++dropped_;
            continue;
        }
        Handle(*message);
        if (self && listener_ != nullptr && open == opened_) {
            listener_->LinkMessage(*message);
        }
        // A listener may have closed or reopened us.
        if (!self || finished_ || open != opened_) {
            return;
        }
    }
}

void Connection::Handle(const irc::Message& m) {
    // Learned before the listener gets the message, so server() is already up to date, after a
    // NICK of ours for example, when LinkMessage() runs.
    server_.Learn(m);
    if (m.command == "PING") {
        // The token goes back as it came. This works before the welcome too, where some servers
        // wait for the PONG before they register us.
        throttle_.PushPong(irc::Serializer::Pong(m.param(0)).bytes());
        Flush();
    } else if (m.command == "PONG") {
        if (throttle_.Confirm(m.params)) {
            // The next PING of ours has its own time to be answered.
            probeTimer_.stop();
            Flush();
        }
    } else if (m.command == "001") {
        // The welcome ends negotiation whatever is still open: a late LS or ACK must not cause a
        // CAP END.
        capEnded_ = true;
        if (state_ == State::Registering) {  // not after a QUIT
            throttle_.StartConfirming();
            // Stopped before the listener is called: a Quit() from LinkRegistered() starts this
            // timer again for the close, and stopping it afterwards would cancel that wait.
            deadlineTimer_.stop();
            SetState(State::Registered);
            if (listener_ != nullptr) {
                listener_->LinkRegistered();
            }
        }
    } else if (m.command == "CAP") {
        HandleCap(m);
    } else if (m.command == "421" && m.param(1) == "CAP" && !capEnded_) {
        capEnded_ = true;  // an old server: it registers us without CAP
    } else if (m.command == "ERROR") {
        // Only noted here; the connection ends when the socket closes, and OnDisconnected() then
        // gives this text as the cause.
        told_ = {Cause::Said, irc::DecodeFromWire(m.param(0), settings_.encoding), {}};
    }
}

void Connection::HandleCap(const irc::Message& m) {
    std::string sub = m.param(1);
    std::transform(sub.begin(), sub.end(), sub.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    // A list too long for one line comes in several, with "*" before the names in all but the
    // last: "CAP kim LS * :a b" is followed by more, "CAP kim LS :c" completes it.
    bool more = m.params.size() >= 4 && m.param(2) == "*";
    std::string_view list = more ? std::string_view(m.param(3)) : std::string_view(m.params.back());
    auto names = [](std::string_view l) {
        std::vector<std::string> out;
        for (auto w : Words(l)) {
            // Values are cut off, so "sasl=PLAIN" is kept as "sasl" and can match a wanted name;
            // without "=" the whole word stays.
            out.emplace_back(w.substr(0, w.find('=')));
        }
        return out;
    };
    if (sub == "LS" || sub == "NEW") {
        for (auto& n : names(list)) {
            offeredCaps_.insert(n);
        }
        // An unfinished LS only collects names. After negotiation, a NEW requests just the wanted
        // names not yet held: with a and b wanted and a held, NEW for b requests "b". No CAP END
        // belongs to that.
        if (more || capEnded_) {
            if (sub == "NEW" && state_ == State::Registered) {
                std::string req;
                for (const auto& want : settings_.capabilities) {
                    if (offeredCaps_.count(want) != 0 && caps_.count(want) == 0) {
                        req += (req.empty() ? "" : " ") + want;
                    }
                }
                if (!req.empty()) {
                    throttle_.PushUrgent(irc::Serializer::CapReq(req).bytes());
                    Flush();
                }
            }
            return;
        }
        std::string req;
        for (const auto& want : settings_.capabilities) {
            if (offeredCaps_.count(want) != 0) {
                req += (req.empty() ? "" : " ") + want;
            }
        }
        // With nothing to request, CAP END must go now, or the server would keep waiting to
        // register us. Otherwise it follows the answer to the request, in the ACK and NAK branch.
        if (req.empty()) {
            capEnded_ = true;
            throttle_.PushUrgent(irc::Serializer::CapEnd().bytes());
        } else {
            throttle_.PushUrgent(irc::Serializer::CapReq(req).bytes());
        }
        Flush();
    } else if (sub == "ACK" || sub == "NAK" || sub == "DEL") {
        for (auto& n : names(list)) {
            // DEL withdraws the plain name, while an ACK confirms a removal as "-name"; the "-" is
            // cut off, as caps_ holds plain names.
            if (sub == "DEL" || (!n.empty() && n.front() == '-')) {
                caps_.erase(sub == "DEL" ? n : n.substr(1));
            } else if (sub == "ACK") {
                caps_.insert(n);
            }
        }
        // Negotiation sends a single request, so its first answer, even a refusal, ends it.
        // Answers to requests made after a NEW find capEnded_ set and only update caps_.
        if (sub != "DEL" && !capEnded_) {
            capEnded_ = true;
            throttle_.PushUrgent(irc::Serializer::CapEnd().bytes());
            Flush();
        }
    }
}

void Connection::OnSslErrors(const QList<QSslError>& errors) {
    if (tls_ == nullptr) {
        return;
    }
    // A trusted certificate is taken as it is: it is the one we were told to expect.
    if (settings_.trustedCertificates.contains(tls_->peerCertificate())) {
        // This works only from within the slot, as the socket looks at it when the slot returns.
        // It covers all errors of this handshake, a different host name or a past expiry date
        // included.
        tls_->ignoreSslErrors();
        return;
    }
    // Under VerifyPeer the socket now gives up with a general handshake error, which SocketCause()
    // would report as a server without TLS. OnSocketError() prefers the cause kept here.
    told_ = {Cause::Certificate, {}, errors};
}

void Connection::OnSocketError() {
    if (socket_ == nullptr || finished_) {
        return;
    }
    QAbstractSocket::SocketError error = socket_->error();
    if (state_ == State::Connecting) {
        // A cause noted by OnSslErrors() counts as a TLS failure whatever code the socket gives.
        bool tls = error == QAbstractSocket::SslHandshakeFailedError ||
                   error == QAbstractSocket::SslInternalError ||
                   error == QAbstractSocket::SslInvalidUserDataError || told_.cause != Cause::None;
        CloseDetail detail =
            told_.cause == Cause::None ? SocketCause(error, socket_->errorString()) : told_;
        Finish(tls ? Closed::TlsFailed : Closed::ConnectFailed, std::move(detail));
        return;
    }
    // Once connected, an error ends like a close, so that lines already received are still read
    // and an ERROR among them can give the cause.
    OnDisconnected();
}

void Connection::OnDisconnected() {
    if (socket_ == nullptr || finished_) {
        return;
    }
    OnReadyRead();  // lines that came just before the close, an ERROR among them
    // The lines just read may have led the listener to close the connection; its end is then
    // already settled.
    if (finished_) {
        return;
    }
    // The quit is tested first because servers usually answer QUIT with an ERROR line: told_ is
    // then set, yet the close was ours.
    if (quitSent_) {
        Finish(Closed::Quit, told_);
    } else if (told_.cause != Cause::None) {
        Finish(Closed::ServerClosed, told_);
    } else if (state_ == State::Connecting) {
        Finish(Closed::ConnectFailed, SocketCause(socket_->error(), socket_->errorString()));
    } else {
        Finish(Closed::Lost, SocketCause(socket_->error(), socket_->errorString()));
    }
}

void Connection::OnSilence() {
    if (state_ != State::Registered && state_ != State::Registering) {
        return;
    }
    // Unanswered, it ends the connection (OnProbeTimeout); one already out serves as well.
    if (state_ == State::Registered && !throttle_.probeOutstanding()) {
        throttle_.PushProbe();
        Flush();
    }
}

void Connection::RestartSilenceTimer() {
    silenceTimer_.start(settings_.pingAfterSilence);
}

void Connection::SetState(State s) {
    if (state_ == s) {
        return;
    }
    state_ = s;
    // Only this change is told here; Handle() reports the registration and Finish() the close. A
    // repeated state returns above, so it is not told twice.
    if (s == State::Registering && listener_ != nullptr) {
        listener_->LinkRegistering();
    }
}

void Connection::Finish(Closed reason, CloseDetail detail) {
    if (finished_) {
        return;
    }
    // Set before anything else, so that a further call during the teardown returns at once and the
    // first reason stands.
    finished_ = true;
    // Read before the reset below empties the throttle. After a quit the numbers saved by Quit()
    // stay, because the queue they describe is already gone.
    if (!quitSent_) {
        unconfirmed_ = throttle_.firstUnconfirmed();
        unwritten_ = throttle_.firstQueued();
    }
    probeTimer_.stop();
    silenceTimer_.stop();
    deadlineTimer_.stop();
    throttle_.Reset();
    reader_.Clear();
    if (socket_ != nullptr) {
        // Cut off before closing, so that the socket's own signals cannot lead back into this
        // object.
        socket_->disconnect(this);
        if (quitSent_) {
            // Our QUIT is written: let it reach the server before the cut.
            socket_->flush();
            socket_->disconnectFromHost();
        }
        // disconnectFromHost() may still be waiting to write the rest; the connection is not left
        // open for that.
        if (socket_->state() != QAbstractSocket::UnconnectedState) {
            socket_->abort();
        }
        // Not deleted directly, since Finish() may be running inside a signal of this very socket.
        socket_->deleteLater();
        socket_ = nullptr;
        tls_ = nullptr;
    }
    state_ = State::Disconnected;
    // Told from the event loop, never from inside the call that closed us, and not once a
    // new connection has opened.
    QMetaObject::invokeMethod(
        this,
        [this, reason, detail = std::move(detail), open = opened_] {
            // The call is bound to this object, so Qt discards it if the connection is deleted
            // before the event loop gets to it.
            if (listener_ != nullptr && open == opened_) {
                listener_->LinkClosed(reason, detail);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace chatpr::client
