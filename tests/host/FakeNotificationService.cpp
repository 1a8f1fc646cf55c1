#include "tests/host/FakeNotificationService.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QElapsedTimer>

namespace hosttest {

namespace {
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    if (!m_dir.isValid()) {
        m_error = "no temporary folder";
        return;
    }
    m_daemon.setProgram("dbus-daemon");
    // Without forking, the daemon stays the child this object can end. The address goes to
    // descriptor 1, standard output, where it is read below.
    m_daemon.setArguments(
        {"--session", "--nofork", "--print-address=1", "--address=unix:dir=" + m_dir.path()});
    m_daemon.start();
    if (!m_daemon.waitForStarted(5000)) {
        m_error = "dbus-daemon does not start: " + m_daemon.errorString().toStdString();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // A started process has not necessarily printed yet, so this waits up to ten seconds for a
    // complete line.
    while (!m_daemon.canReadLine() && clock.elapsed() < 10000) {
        m_daemon.waitForReadyRead(100);
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error = "dbus-daemon gave no address: " + m_daemon.readAllStandardError().toStdString();
    }
}

// Asks the daemon to end and kills it if it has not done so in five seconds. This runs before the
// members are destroyed, so the socket's folder is removed after the daemon has gone.
PrivateSessionBus::~PrivateSessionBus() {
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

QDBusConnection PrivateSessionBus::Connect(const QString& name) const {
    return QDBusConnection::connectToBus(m_address, name);
}

FakeNotificationService::FakeNotificationService(const PrivateSessionBus& bus)
    : m_connection(bus.Connect("fake-notification-service")) {
    // Each step needs the one before it. Registered() is false if any of them fails, for example
    // when the name is already taken on this bus.
    m_registered = m_connection.isConnected() && m_connection.registerService(kService) &&
                   m_connection.registerVirtualObject(kPath, this);
}

FakeNotificationService::~FakeNotificationService() {
    if (m_registered) {
        m_connection.unregisterObject(kPath);
        m_connection.unregisterService(kService);
    }
    QDBusConnection::disconnectFromBus("fake-notification-service");
}

QString FakeNotificationService::introspect(const QString&) const {
    return {};
}

bool FakeNotificationService::handleMessage(const QDBusMessage& message,
                                            const QDBusConnection& connection) {
    // Returning false tells Qt that the call was not handled here, and the caller then gets an
    // error reply.
    if (message.interface() != kInterface) {
        return false;
    }
    if (message.member() == "Notify") {
        const QList<QVariant> a = message.arguments();
        if (a.size() != 8) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, "8 arguments"));
            return true;
        }
        Shown s;
        s.app = a[0].toString();
        s.replaces = a[1].toUInt();
        s.icon = a[2].toString();
        s.summary = a[3].toString();
        s.body = a[4].toString();
        s.actions = a[5].toStringList();
        s.hints = qdbus_cast<QVariantMap>(a[6]);
        s.timeout = a[7].toInt();
        // A replacement keeps the id it names; others get 1, 2 and so on. Zero is never given out,
        // since in a request it means "replaces nothing".
        s.id = s.replaces != 0 ? s.replaces : m_next++;
        // A replacement is added as a further entry, so the list counts calls and not the
        // notifications on the screen.
        m_shown.push_back(s);
        connection.send(message.createReply(QVariant::fromValue(s.id)));
        return true;
    }
    if (message.member() == "GetCapabilities") {
        connection.send(message.createReply(QStringList{"actions", "body"}));
        return true;
    }
    return false;
}

void FakeNotificationService::Click(uint id) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "ActionInvoked");
    // "default" is the action key for a click on the notification itself.
    signal << id << QStringLiteral("default");
    m_connection.send(signal);
}

void FakeNotificationService::Close(uint id) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "NotificationClosed");
    signal << id << uint(2);
    m_connection.send(signal);
}

}  // namespace hosttest
