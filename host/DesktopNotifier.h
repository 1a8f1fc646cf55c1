// Desktop notifications through the freedesktop notification service on the session bus
// (org.freedesktop.Notifications). Every call is asynchronous, so a slow or missing service
// never holds the chat; where no bus or no service answers, nothing is shown and nothing
// else changes. One notification is kept per key: a newer one for the same key replaces it.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace host {

class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";

    // Without a bus given, the session bus, connected when the first notification goes.
    explicit DesktopNotifier(std::optional<QDBusConnection> bus = std::nullopt);
    ~DesktopNotifier() override;
    // Another bus from now on (a test's own).
    void UseBus(QDBusConnection bus);

    void Notify(const std::string& key, const QString& summary, const QString& body);
    // Whether a notification of that key is shown: the service has given its id and has
    // not closed it.
    bool Shows(const std::string& key) const { return m_ids.count(key) > 0; }
    // Called with the key of a notification the user clicked.
    void OnClicked(std::function<void(const std::string&)> f) { m_onClicked = std::move(f); }

private slots:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection& Bus();

    std::optional<QDBusConnection> m_bus;
    bool m_listening = false;
    std::map<std::string, uint> m_ids;  // by key, while shown
    std::function<void(const std::string&)> m_onClicked;
};

}  // namespace host
