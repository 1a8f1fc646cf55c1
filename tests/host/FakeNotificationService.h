// A session bus of the test's own (dbus-daemon, started and ended by the test) and a fake
// freedesktop notification service on it, which records every notification and can click
// one, as a desktop's notification daemon would.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace hosttest {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    bool Started() const { return !m_address.isEmpty(); }
    const QString& Address() const { return m_address; }
    // A new connection of the test's to the bus, under a name of its own.
    QDBusConnection Connect(const QString& name) const;
    std::string Error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    std::string m_error;
};

class FakeNotificationService : public QDBusVirtualObject {
public:
    struct Shown {
        uint id = 0;
        QString app;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    // Takes the service's name on the bus.
    explicit FakeNotificationService(const PrivateSessionBus& bus);
    ~FakeNotificationService() override;
    bool Registered() const { return m_registered; }

    const std::vector<Shown>& Notifications() const { return m_shown; }
    // The user clicks the notification; or closes it.
    void Click(uint id);
    void Close(uint id);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection m_connection;
    bool m_registered = false;
    uint m_next = 1;
    std::vector<Shown> m_shown;
};

}  // namespace hosttest
