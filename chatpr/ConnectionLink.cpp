/*
 * Joins the Link interface to a Connection. Open() hooks the connection's signals to a Listener
 * and translates states, reasons and text on the way; the remaining calls are mostly handed
 * straight on. The hooks keep a reference to the listener, so it must live until Abort() or the
 * destructor has cut them.
 */
#include "chatpr/ConnectionLink.h"

#include "chatpr/Connection.h"
#include "platform/text/Cp949.h"

namespace chatpr {

namespace {

Link::Closed Why(Connection::CloseReason reason) {
    switch (reason) {
        case Connection::CloseReason::Quit:
            return Link::Closed::Quit;
        case Connection::CloseReason::ServerClosed:
            return Link::Closed::ServerClosed;
        case Connection::CloseReason::Lost:
            return Link::Closed::Lost;
        case Connection::CloseReason::Timeout:
            return Link::Closed::Timeout;
        case Connection::CloseReason::ConnectFailed:
            return Link::Closed::ConnectFailed;
        case Connection::CloseReason::TlsFailed:
            return Link::Closed::TlsFailed;
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new reason is not handled.
    return Link::Closed::Lost;
}

}  // namespace

ConnectionLink::ConnectionLink() : connection_(new Connection()) {}

// The hooks go first so that abort() cannot reach the listener. Deletion waits for the event loop,
// as the link may be destroyed from inside one of the connection's signals.
ConnectionLink::~ConnectionLink() {
    connection_->disconnect();
    connection_->abort();
    connection_->deleteLater();
}

bool ConnectionLink::Open(const ConnectionSettings& settings, Listener& listener) {
    // Only Registering is passed on from here; the welcome and the close have signals of their own
    // below.
    QObject::connect(connection_, &Connection::stateChanged, connection_,
                     [&listener](Connection::State s) {
                         if (s == Connection::State::Registering) {
                             listener.LinkRegistering();
                         }
                     });
    QObject::connect(connection_, &Connection::registered, connection_,
                     [&listener] { listener.LinkRegistered(); });
    QObject::connect(connection_, &Connection::messageReceived, connection_,
                     [&listener](const irc::Message& m) { listener.LinkMessage(m); });
    QObject::connect(connection_, &Connection::closed, connection_,
                     [&listener](Connection::CloseReason reason, const QString& detail) {
                         // The detail is turned into CP949, the encoding the listener's side uses.
                         listener.LinkClosed(Why(reason), text::Utf8ToCp949(detail.toStdString()));
                     });
    if (!connection_->open(settings)) {
        // Without this, a second Open() after a refused one would tell the listener everything
        // twice.
        connection_->disconnect();
        return false;
    }
    return true;
}

bool ConnectionLink::Send(const irc::OutLine& line) {
    return connection_->send(line);
}

bool ConnectionLink::SendText(const irc::OutLine& line, std::uint64_t number) {
    return connection_->send(line, number);
}

std::uint64_t ConnectionLink::FirstUnconfirmed() const {
    return connection_->firstUnconfirmed();
}

std::size_t ConnectionLink::WaitingTextBytes() const {
    return connection_->queuedTextBytes();
}

bool ConnectionLink::SendLater(const irc::OutLine& line) {
    return connection_->sendLater(line);
}

void ConnectionLink::Quit(std::string_view reasonCp949) {
    connection_->quit(reasonCp949);
}

// As the hooks are cut before the connection ends, no LinkClosed follows; the caller has to do its
// own clean-up.
void ConnectionLink::Abort() {
    connection_->disconnect();
    connection_->abort();
}

bool ConnectionLink::SetRegistrationNickname(std::string_view nicknameCp949) {
    return connection_->setRegistrationNickname(nicknameCp949);
}

std::string ConnectionLink::Nickname() const {
    return connection_->nickname();
}

std::size_t ConnectionLink::OwnPrefixLength() const {
    return connection_->ownPrefixLength();
}

// Counts what the server has acknowledged, not what it merely offered.
bool ConnectionLink::HasCapability(std::string_view name) const {
    return connection_->capabilities().count(std::string(name)) != 0;
}

// Each call of the factory makes a new link with a Connection of its own.
LinkFactory ConnectionLink::Factory() {
    return [] { return std::make_unique<ConnectionLink>(); };
}

}  // namespace chatpr
