/*
 * Drives one IRC connection over a QSslSocket, from connect to close. open() checks the settings
 * and starts the socket; once it is ready the registration lines go into the throttle, and flush()
 * writes what the throttle releases. Incoming bytes pass through the line reader and the parser to
 * handle(), then out as messageReceived. state_ decides what may be sent, while three timers watch
 * for a late welcome or close, for silence and for an unanswered probe. Endings meet in finish(),
 * which lets the socket go and reports closed() later from the event loop.
 */
#include "chatpr/Connection.h"

#include <QMetaObject>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

#include <algorithm>

#include "chatpr/TlsErrorText.h"
#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/Parser.h"
#include "chatpr/irc/Splitter.h"
#include "platform/text/Cp949.h"

namespace chatpr {
namespace {

// Falls back from the real name to the user name to the nickname: with realName empty and userName
// "kim" the result is "kim". open() and sendRegistration() both use it, so the line checked is
// built the same way as the line sent.
std::string RealName(const ConnectionSettings& s) {
    const std::string& real = !s.realName.empty()   ? s.realName
                              : !s.userName.empty() ? s.userName
                                                    : s.nickname;
    return irc::EncodeForWire(real, s.encoding);
}

// The set keeps the names sorted and unique, so {"b", "a"} gives "a b". An empty set gives an
// empty string, which open() takes as nothing to check.
std::string JoinCaps(const std::set<std::string>& caps) {
    std::string out;
    for (const auto& c : caps) {
        out += (out.empty() ? "" : " ") + c;
    }
    return out;
}

// The words are views into s, so the text behind it must outlive them. Repeated spaces make no
// empty words: "a  b" gives "a" and "b".
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    while (!s.empty()) {
        auto sp = s.find(' ');
        // The last word has no space after it: npos also passes this test, substr() then takes the
        // rest, and the loop ends below.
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

// A secure connection asked for where the server speaks plain IRC (an ircs:// address
// with a plain port): the handshake fails or is never answered.
QString NoSecureConnectionText() {
    return QStringLiteral(
        "보안 연결을 맺지 못했습니다: 이 포트는 보안 연결을 받지 않는 것 같습니다");
}

// Why the socket went, in the user's words; Qt's own texts are English.
QString SocketErrorText(QAbstractSocket::SocketError error, const QString& qtText) {
    switch (error) {
        case QAbstractSocket::SslHandshakeFailedError:
            return NoSecureConnectionText();
        case QAbstractSocket::ConnectionRefusedError:
            return QStringLiteral("서버가 접속을 받지 않습니다");
        case QAbstractSocket::RemoteHostClosedError:
            return QStringLiteral("서버가 연결을 닫았습니다");
        case QAbstractSocket::HostNotFoundError:
            return QStringLiteral("서버 주소를 찾을 수 없습니다");
        case QAbstractSocket::SocketTimeoutError:
            return QStringLiteral("서버의 응답을 기다리다 시간이 지났습니다");
        case QAbstractSocket::NetworkError:
            return QStringLiteral("네트워크에 문제가 있습니다");
        case QAbstractSocket::UnknownSocketError:
            return QStringLiteral("연결이 끊어졌습니다");
        default:
            // Rare ones keep Qt's words beside ours, for whoever has to look into it.
            return QStringLiteral("연결 오류 (%1)").arg(qtText);
    }
}

// Goes by way of CP949, the encoding the rest of the component works in, and then to the UTF-16
// that Qt wants.
QString WireToQString(std::string_view wire, irc::WireEncoding enc) {
    std::u16string wide = text::Cp949ToUtf16(irc::DecodeFromWire(wire, enc));
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

}  // namespace

// The deadline timer serves two waits, for the welcome and for the close after a QUIT. The state
// at the moment it fires tells which one ran out.
Connection::Connection(QObject* parent) : QObject(parent) {
    probeTimer_.setSingleShot(true);
    silenceTimer_.setSingleShot(true);
    deadlineTimer_.setSingleShot(true);
    connect(&probeTimer_, &QTimer::timeout, this, &Connection::onProbeTimeout);
    connect(&silenceTimer_, &QTimer::timeout, this, &Connection::onSilence);
    connect(&deadlineTimer_, &QTimer::timeout, this, [this] {
        if (state_ == State::Closing) {
            // The server did not close in time after our QUIT. The user asked to leave, so this
            // still counts as a quit and not as a timeout.
            finish(CloseReason::Quit, QString());
        } else if (state_ == State::Connecting && address_.tls && socket_ != nullptr &&
                   socket_->state() == QAbstractSocket::ConnectedState) {
            // Connected, but the server never answered the handshake.
            finish(CloseReason::TlsFailed, NoSecureConnectionText());
        } else if (state_ == State::Connecting || state_ == State::Registering) {
            // A registered connection does not come here: the welcome stops this timer.
            finish(CloseReason::Timeout,
                   QStringLiteral("서버가 제때 로그인을 받아 주지 않았습니다"));
        }
    });
}

// The signals are cut before abort(), which could otherwise call slots of an object already being
// destroyed. The socket is a child and goes with the QObject base; closed() is not emitted.
Connection::~Connection() {
    if (socket_ != nullptr) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

// Everything that can be refused is checked before the first member changes, so a false leaves the
// last connection's nickname, settings and counts as they were.
bool Connection::open(const ConnectionSettings& settings) {
    if (state_ != State::Disconnected) {
        return false;
    }
    auto address = irc::ParseServerAddress(settings.server);
    if (!address) {
        return false;
    }
    std::string nick = irc::EncodeForWire(settings.nickname, settings.encoding);
    std::string caps = JoinCaps(settings.capabilities);
    // A trial build of the registration lines. sendRegistration() later takes their bytes without
    // checking again, and the CAP REQ tested here holds every wanted name, while later requests
    // name some or all of these.
    if (!irc::Serializer::Nick(nick) ||
        !irc::Serializer::User(irc::MakeIdent(settings.userName), RealName(settings)) ||
        (!settings.password.empty() && !irc::Serializer::Pass(settings.password)) ||
        (!caps.empty() && !irc::Serializer::CapReq(caps))) {
        return false;
    }
    // The object can be opened again, so what the last connection left is reset here. finish()
    // leaves nickname_ and caps_ alone, and they can still be read after a close.
    settings_ = settings;
    address_ = *address;
    throttle_ = irc::OutputThrottle(settings.throttle);
    reader_ = irc::LineReader();
    quitSent_ = false;
    unconfirmed_ = 0;
    // Without negotiation it counts as ended from the start, so handleCap() sends no CAP END for a
    // reply nobody asked for.
    capEnded_ = !settings.negotiateCapabilities;
    finished_ = false;
    serverError_.clear();
    nickname_ = nick;
    userHostLength_ = 0;
    features_.Reset();
    offeredCaps_.clear();
    caps_.clear();
    dropped_ = 0;

    socket_ = new QSslSocket(this);
    connect(socket_, &QSslSocket::readyRead, this, &Connection::onReadyRead);
    connect(socket_, &QSslSocket::errorOccurred, this, &Connection::onSocketError);
    connect(socket_, &QSslSocket::disconnected, this, &Connection::onDisconnected);
    setState(State::Connecting);
    // One span covers the TCP connect, the TLS handshake and the wait for the welcome; it is not
    // restarted between them.
    deadlineTimer_.start(settings_.registrationTimeout);
    QString host = QString::fromStdString(address_.host);
    if (address_.tls) {
        QSslConfiguration conf = socket_->sslConfiguration();
        if (!settings_.caCertificates.isEmpty()) {
            // The extra certificates are added to those already configured, not put in their
            // place.
            conf.setCaCertificates(conf.caCertificates() + settings_.caCertificates);
        }
        conf.setPeerVerifyMode(settings_.verifyPeer ? QSslSocket::VerifyPeer
                                                    : QSslSocket::VerifyNone);
        socket_->setSslConfiguration(conf);
        // For TLS, registration waits for encrypted and not for connected. A failed handshake
        // therefore still finds the state at Connecting, where onSocketError() can report
        // TlsFailed.
        connect(socket_, &QSslSocket::encrypted, this, &Connection::onConnected);
        connect(socket_, &QSslSocket::sslErrors, this, &Connection::onSslErrors);
        socket_->connectToHostEncrypted(host, address_.port);
    } else {
        connect(socket_, &QSslSocket::connected, this, &Connection::onConnected);
        socket_->connectToHost(host, address_.port);
    }
    return true;
}

// Before registration there is no session to leave, so the connection is simply ended. A second
// quit() while Closing does nothing and does not extend the wait.
void Connection::quit(std::string_view reasonCp949) {
    switch (state_) {
        case State::Disconnected:
        case State::Closing:
            return;
        case State::Connecting:
            finish(CloseReason::Quit, QString());
            return;
        case State::Registering:
        case State::Registered:
            break;
    }
    irc::OutLine line = irc::Serializer::Quit(irc::EncodeForWire(reasonCp949, settings_.encoding));
    // A reason the serializer refuses must not keep us from leaving, so the QUIT then goes without
    // one.
    if (!line) {
        line = irc::Serializer::Quit({});
    }
    // What waited is dropped; what is out the server handles before the QUIT.
    unconfirmed_ = throttle_.firstQueued();
    throttle_.Reset();
    throttle_.PushUrgent(line.bytes());
    // Set before flush(), since a write can end the connection at once. finish() would otherwise
    // replace the saved number with what the emptied throttle says, and onDisconnected() would not
    // report a quit.
    quitSent_ = true;
    setState(State::Closing);
    flush();
    // Starting the timer again replaces a registration deadline that may still be running.
    deadlineTimer_.start(settings_.quitTimeout);
}

void Connection::abort() {
    if (state_ != State::Disconnected) {
        finish(CloseReason::Quit, QString());
    }
}

// Works only until onConnected(), because NICK goes out right after it. Both forms are updated:
// nickname_ holds the wire bytes, while the CP949 one in the settings may serve RealName() as its
// last choice.
bool Connection::setRegistrationNickname(std::string_view nicknameCp949) {
    std::string nick = irc::EncodeForWire(nicknameCp949, settings_.encoding);
    if (state_ != State::Connecting || !irc::Serializer::Nick(nick)) {
        return false;
    }
    settings_.nickname = std::string(nicknameCp949);
    nickname_ = nick;
    return true;
}

// Lines are taken while Registering too, but not while Closing, so nothing is queued behind the
// QUIT. True means the throttle has the line, not that it has been written.
bool Connection::send(const irc::OutLine& line, std::uint64_t number) {
    if (!line.ok() || (state_ != State::Registering && state_ != State::Registered)) {
        return false;
    }
    throttle_.Push(line.bytes(), number);
    flush();
    return true;
}

bool Connection::sendUrgent(const irc::OutLine& line) {
    return enqueue(line, &irc::OutputThrottle::PushUrgent);
}

bool Connection::sendLater(const irc::OutLine& line) {
    return enqueue(line, &irc::OutputThrottle::PushLater);
}

// The member pointer picks the queue; the conditions are those of send(), which stays apart
// because its push also takes a number.
bool Connection::enqueue(const irc::OutLine& line, void (irc::OutputThrottle::*push)(std::string)) {
    if (!line.ok() || (state_ != State::Registering && state_ != State::Registered)) {
        return false;
    }
    (throttle_.*push)(line.bytes());
    flush();
    return true;
}

// quit() and finish() both empty the throttle, so from then on the saved number answers. Before
// the first open() that is 0.
std::uint64_t Connection::firstUnconfirmed() const {
    return finished_ || quitSent_ ? unconfirmed_ : throttle_.firstUnconfirmed();
}

// True means finish() has already run and socket_ is null, so the caller must stop using the
// socket.
bool Connection::overfull() {
    // Only what the socket was given and has not written: our own queue waits for the
    // server's pace, however long it is.
    if (socket_ == nullptr) {
        return false;
    }
    // With TLS, bytes can wait in two places: not yet encrypted, and encrypted but not yet
    // written. Their sum is what counts.
    const auto waiting =
        static_cast<std::size_t>(socket_->bytesToWrite() + socket_->encryptedBytesToWrite());
    if (waiting <= settings_.maxQueuedBytes) {
        return false;
    }
    finish(CloseReason::Lost, QStringLiteral("서버가 보내는 내용을 받아 가지 않습니다"));
    return true;
}

std::size_t Connection::ownPrefixLength() const {
    return userHostLength_ > 0 ? nickname_.size() + userHostLength_
                               : irc::PrefixLengthEstimate(nickname_);
}

// The state must change first: flush() writes nothing while Connecting, and the registration lines
// would stay in the throttle.
void Connection::onConnected() {
    setState(State::Registering);
    sendRegistration();
    restartSilenceTimer();
}

// The order matters to the server: CAP LS comes first so that it holds the welcome back until CAP
// END, and PASS must come before NICK and USER. Nothing here waits for an answer.
void Connection::sendRegistration() {
    using S = irc::Serializer;
    if (settings_.negotiateCapabilities) {
        throttle_.PushUrgent(S::CapLs().bytes());
    }
    if (!settings_.password.empty()) {
        throttle_.PushUrgent(S::Pass(settings_.password).bytes());
    }
    throttle_.PushUrgent(S::Nick(nickname_).bytes());
    throttle_.PushUrgent(S::User(irc::MakeIdent(settings_.userName), RealName(settings_)).bytes());
    flush();
}

// What TakeReady() holds back stays in the throttle for a later flush(), such as the one after a
// confirmed PONG. Closing is let through, since the QUIT goes out this way.
void Connection::flush() {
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
    if (socket_ == nullptr || overfull()) {
        return;
    }
    // The timer follows the probe. It is started only when idle, so further lines written
    // meanwhile do not give the server more time to answer.
    if (!throttle_.probeOutstanding()) {
        probeTimer_.stop();
    } else if (!probeTimer_.isActive()) {
        probeTimer_.start(settings_.pingTimeout);
    }
}

// Both conditions are tested again on firing. Before the welcome the deadline timer is the one
// that ends a stalled connection.
void Connection::onProbeTimeout() {
    if (state_ == State::Registered && throttle_.probeOutstanding()) {
        finish(CloseReason::Timeout, QStringLiteral("서버가 응답하지 않습니다"));
    }
}

void Connection::onReadyRead() {
    if (socket_ == nullptr) {
        return;
    }
    QByteArray data = socket_->readAll();
    if (data.isEmpty()) {
        return;
    }
    // Any bytes show that the server is alive, even if no whole or valid line comes out of them.
    restartSilenceTimer();
    // The reader keeps a running total, so only the difference is added: 2 before and 5 after adds
    // 3. Lines the parser refuses are counted in the loop.
    std::size_t droppedBefore = reader_.dropped();
    reader_.Append(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    dropped_ += reader_.dropped() - droppedBefore;
    QPointer<Connection> self(this);
    while (auto line = reader_.Next()) {
        auto message = irc::ParseLine(*line);
        if (!message) {
            ++dropped_;
            continue;
        }
        // Our own state is brought up to date first, so a receiver asking for the nickname or the
        // state sees the effect of this message. It also means registered() comes before the
        // messageReceived of the welcome itself.
        handle(*message);
        emit messageReceived(*message);
        // A receiver may have closed or deleted us.
        if (!self || finished_) {
            return;
        }
    }
}

void Connection::handle(const irc::Message& m) {
    if (m.command == "PING") {
        // The PONG gives back the PING's first parameter, by which the server matches it, and is
        // flushed without waiting for other output.
        throttle_.PushPong(irc::Serializer::Pong(m.param(0)).bytes());
        flush();
    } else if (m.command == "PONG") {
        if (throttle_.Confirm(m.params)) {
            // The next PING of ours has its own time to be answered.
            probeTimer_.stop();
            flush();
        }
    } else if (m.command == "001") {
        // The server's word counts here, since it may have registered us under a nickname other
        // than the one sent.
        nickname_ = m.param(0);
        // A welcome for another nickname says nothing of the one learnt before.
        userHostLength_ = 0;
        auto words = Words(m.param(1));
        if (!words.empty()) {
            std::string_view last = words.back();
            auto bang = last.find('!');
            auto at = last.find('@');
            if (bang != std::string_view::npos && at != std::string_view::npos && bang < at &&
                last.substr(0, bang) == nickname_) {
                userHostLength_ = last.size() - bang;
            }
        }
        capEnded_ = true;
        if (state_ == State::Registering) {  // not after a QUIT
            // Both calls come before the signals, because a receiver may act at once. If it calls
            // quit(), that starts the deadline timer again, and a stop() after it would cancel the
            // wait for the close.
            throttle_.StartConfirming();
            deadlineTimer_.stop();
            setState(State::Registered);
            emit registered();
        }
    } else if (m.command == "NICK" && features_.Fold(m.prefix.nick) == features_.Fold(nickname_)) {
        // The user and host stay the same on a nickname change, so userHostLength_ is kept.
        // Nicknames are compared folded, by the server's own rules for case.
        nickname_ = m.param(0);
    } else if (m.command == "JOIN" && features_.Fold(m.prefix.nick) == features_.Fold(nickname_)) {
        learnPrefix(m.prefix);
    } else if (m.command == "005") {
        features_.Read(m);
    } else if (m.command == "CAP") {
        handleCap(m);
    } else if (m.command == "421" && m.param(1) == "CAP" && !capEnded_) {
        capEnded_ = true;  // an old server: it registers us without CAP
    } else if (m.command == "ERROR") {
        // Only noted here; the connection ends when the socket closes, and onDisconnected() then
        // uses this text to tell a ServerClosed from a Lost.
        serverError_ = WireToQString(m.param(0), settings_.encoding);
    }
}

void Connection::handleCap(const irc::Message& m) {
    std::string sub = m.param(1);
    // Only ASCII letters are raised, whatever the locale, so "ls" and "LS" are treated alike.
    std::transform(sub.begin(), sub.end(), sub.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    // A "*" before the list says that more lines follow. "CAP * LS * :a b" has four parameters and
    // its list in the fourth; the closing "CAP * LS :c" has its list in the last.
    bool more = m.params.size() >= 4 && m.param(2) == "*";
    std::string_view list = more ? std::string_view(m.param(3)) : std::string_view(m.params.back());
    auto names = [](std::string_view l) {
        std::vector<std::string> out;
        for (auto w : Words(l)) {
            // A value after the name is cut off, so "sasl=PLAIN" is kept as "sasl". Without a "="
            // the whole word stays.
            out.emplace_back(w.substr(0, w.find('=')));
        }
        return out;
    };
    if (sub == "LS" || sub == "NEW") {
        for (auto& n : names(list)) {
            offeredCaps_.insert(n);
        }
        // An unfinished list only adds to offeredCaps_; the answer waits for its last line. Once
        // negotiation has ended, only a NEW on a registered connection leads to a request, for
        // wanted names not yet acknowledged, and no CAP END follows it.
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
                    flush();
                }
            }
            return;
        }
        // The first answer during registration asks for what is both wanted and offered: wanting
        // {a, b} of an offered {b, c} requests "b". With nothing in common, CAP END goes at once,
        // or the server would keep holding the welcome back.
        std::string req;
        for (const auto& want : settings_.capabilities) {
            if (offeredCaps_.count(want) != 0) {
                req += (req.empty() ? "" : " ") + want;
            }
        }
        if (req.empty()) {
            capEnded_ = true;
            throttle_.PushUrgent(irc::Serializer::CapEnd().bytes());
        } else {
            throttle_.PushUrgent(irc::Serializer::CapReq(req).bytes());
        }
        flush();
    } else if (sub == "ACK" || sub == "NAK" || sub == "DEL") {
        // An ACK adds plain names, while DEL and a leading "-" remove them: "-b" takes "b" out. A
        // NAK of plain names changes nothing.
        for (auto& n : names(list)) {
            if (sub == "DEL" || (!n.empty() && n.front() == '-')) {
                caps_.erase(sub == "DEL" ? n : n.substr(1));
            } else if (sub == "ACK") {
                caps_.insert(n);
            }
        }
        // Accepted or refused, the request is settled and registration may go on. The flag keeps
        // the ACK of a later NEW from sending a second CAP END.
        if (sub != "DEL" && !capEnded_) {
            capEnded_ = true;
            throttle_.PushUrgent(irc::Serializer::CapEnd().bytes());
            flush();
        }
    }
}

// The two ones stand for "!" and "@": user "u" and host "h.kr" give 1 + 1 + 1 + 4 = 7. A prefix
// without either part leaves the earlier length in place.
void Connection::learnPrefix(const irc::Prefix& p) {
    if (!p.user.empty() && !p.host.empty()) {
        userHostLength_ = 1 + p.user.size() + 1 + p.host.size();
    }
}

void Connection::onSslErrors(const QList<QSslError>& errors) {
    if (socket_ == nullptr) {
        return;
    }
    // A trusted certificate is taken as it is: it is the one we were told to expect.
    if (settings_.trustedCertificates.contains(socket_->peerCertificate())) {
        // This has to be called before the slot returns, as Qt decides the handshake's fate right
        // after the signal.
        socket_->ignoreSslErrors();
        return;
    }
    // Kept for onSocketError(), which prefers this text to the socket's own and takes its presence
    // as a sign of a TLS failure.
    serverError_ = TlsErrorsText(errors);
}

void Connection::onSocketError() {
    if (socket_ == nullptr || finished_) {
        return;
    }
    QAbstractSocket::SocketError error = socket_->error();
    if (state_ == State::Connecting) {
        bool tls = error == QAbstractSocket::SslHandshakeFailedError ||
                   error == QAbstractSocket::SslInternalError ||
                   error == QAbstractSocket::SslInvalidUserDataError || !serverError_.isEmpty();
        QString detail =
            serverError_.isEmpty() ? SocketErrorText(error, socket_->errorString()) : serverError_;
        finish(tls ? CloseReason::TlsFailed : CloseReason::ConnectFailed, detail);
        return;
    }
    // After set-up an error is treated like a plain disconnect. The socket may report both, and
    // finished_ makes the second one do nothing.
    onDisconnected();
}

void Connection::onDisconnected() {
    if (socket_ == nullptr || finished_) {
        return;
    }
    onReadyRead();  // lines that came just before the close, an ERROR among them
    if (finished_) {
        return;
    }
    // Our own quit is tested first because servers commonly answer a QUIT with an ERROR, which
    // would otherwise look as if the server had thrown us out.
    if (quitSent_) {
        finish(CloseReason::Quit, serverError_);
    } else if (!serverError_.isEmpty()) {
        finish(CloseReason::ServerClosed, serverError_);
    } else if (state_ == State::Connecting) {
        finish(CloseReason::ConnectFailed,
               SocketErrorText(socket_->error(), socket_->errorString()));
    } else {
        finish(CloseReason::Lost, SocketErrorText(socket_->error(), socket_->errorString()));
    }
}

// The timer is not restarted here; the next bytes received do that. If none come, the probe timer
// started by flush() decides.
void Connection::onSilence() {
    if (state_ != State::Registered && state_ != State::Registering) {
        return;
    }
    // Unanswered, it ends the connection (onProbeTimeout); one already out serves as well.
    if (state_ == State::Registered && !throttle_.probeOutstanding()) {
        throttle_.PushProbe();
        flush();
    }
}

void Connection::restartSilenceTimer() {
    silenceTimer_.start(settings_.pingAfterSilence);
}

// The signal runs its receivers before this returns, so they may already have changed the state
// again. finish() sets state_ directly, to have its signal sent later.
void Connection::setState(State s) {
    if (state_ == s) {
        return;
    }
    state_ = s;
    emit stateChanged(s);
}

void Connection::finish(CloseReason reason, const QString& detail) {
    if (finished_) {
        return;
    }
    // Set before anything else, so whatever is set off below cannot end the connection a second
    // time.
    finished_ = true;
    if (!quitSent_) {
        // Must be read before the throttle is reset below. After a QUIT the number saved by quit()
        // stands instead.
        unconfirmed_ = throttle_.firstUnconfirmed();
    }
    probeTimer_.stop();
    silenceTimer_.stop();
    deadlineTimer_.stop();
    throttle_.Reset();
    reader_.Clear();
    if (socket_ != nullptr) {
        // From here on, flushing and cutting the socket cannot call back into our slots.
        socket_->disconnect(this);
        if (quitSent_) {
            // Our QUIT is written: let it reach the server before the cut.
            socket_->flush();
            socket_->disconnectFromHost();
        }
        if (socket_->state() != QAbstractSocket::UnconnectedState) {
            socket_->abort();
        }
        // Deletion waits because finish() may be running inside one of this socket's signals or
        // its write(). The null pointer is what flush() and onReadyRead() test to stop.
        socket_->deleteLater();
        socket_ = nullptr;
    }
    state_ = State::Disconnected;
    // Told from the event loop, never from inside the call that closed us.
    QMetaObject::invokeMethod(
        this,
        [this, reason, detail] {
            // The queued call is bound to this object, so Qt drops it if the connection is deleted
            // first. The reason and the text are copied in.
            emit stateChanged(State::Disconnected);
            emit closed(reason, detail);
        },
        Qt::QueuedConnection);
}

}  // namespace chatpr
