/*
 * Sends notifications over D-Bus and links the ids the service hands out to the caller's keys.
 * Notify makes an asynchronous call and stores the id in m_ids when the reply comes; the two
 * signal slots later search m_ids by id to report a click or forget a closed notification. Bus()
 * opens the session bus if none was given and subscribes to the signals once, so it has to run
 * before a call goes out.
 */
#include "host/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace host {

namespace {
// The notification's "default" action is a click on it.
constexpr const char* kDefaultAction = "default";
// Normal urgency, as a byte.
constexpr uchar kUrgencyNormal = 1;
}  // namespace

DesktopNotifier::DesktopNotifier(std::optional<QDBusConnection> bus) : m_bus(std::move(bus)) {}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::UseBus(QDBusConnection bus) {
    // The subscriptions are taken off the old bus before it is replaced, with the same arguments
    // Bus() used. The ids go too, since they mean nothing to another bus's service.
    if (m_bus && m_listening) {
        m_bus->disconnect(kService, kPath, kInterface, "ActionInvoked", this,
                          SLOT(ActionInvoked(uint, QString)));
        m_bus->disconnect(kService, kPath, kInterface, "NotificationClosed", this,
                          SLOT(NotificationClosed(uint, uint)));
    }
    m_listening = false;
    m_ids.clear();
    m_bus = std::move(bus);
}

QDBusConnection& DesktopNotifier::Bus() {
    if (!m_bus) {
        m_bus = QDBusConnection::sessionBus();
    }
    // m_listening keeps the slots from being connected twice, which would deliver each signal
    // twice. An unconnected bus is left unmarked and tested again on the next call.
    if (!m_listening && m_bus->isConnected()) {
        m_listening = true;
        m_bus->connect(kService, kPath, kInterface, "ActionInvoked", this,
                       SLOT(ActionInvoked(uint, QString)));
        m_bus->connect(kService, kPath, kInterface, "NotificationClosed", this,
                       SLOT(NotificationClosed(uint, uint)));
    }
    return *m_bus;
}

void DesktopNotifier::Notify(const std::string& key, const QString& summary, const QString& body) {
    QDBusConnection& bus = Bus();
    if (!bus.isConnected()) {
        return;
    }
    auto shown = m_ids.find(key);
    // An id of 0 asks for a new notification; a key already shown under id 7 sends 7 and is
    // replaced in place.
    const uint replaces = shown != m_ids.end() ? shown->second : 0;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    QVariantMap hints{{"desktop-entry", QStringLiteral("confab-host")},
                      {"category", QStringLiteral("im.received")},
                      {"urgency", QVariant::fromValue(kUrgencyNormal)}};
    // Order and types have to match the service's Notify signature: the id goes as unsigned, and
    // the final -1 leaves the display time to the service.
    call << QStringLiteral("Confab") << replaces << QStringLiteral("confab-host") << summary << body
         << QStringList{kDefaultAction, QString::fromUtf8("열기")} << hints << int(-1);
    // The key gets its id only with the reply; an error reply leaves m_ids as it was. The watcher
    // is a child of the notifier, so it can't outlive it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                     [this, key](QDBusPendingCallWatcher* w) {
                         QDBusPendingReply<uint> reply = *w;
                         if (reply.isValid()) {
                             m_ids[key] = reply.value();
                         }
                         w->deleteLater();
                     });
}

void DesktopNotifier::ActionInvoked(uint id, const QString& action) {
    if (action != kDefaultAction) {
        return;
    }
    for (const auto& [key, shown] : m_ids) {
        if (shown == id) {
            // The key is copied because the handler may change m_ids, by Notify or UseBus for
            // instance, and free the original. Returning at once keeps the loop from going on over
            // a changed map.
            const std::string clicked = key;
            if (m_onClicked) {
                m_onClicked(clicked);
            }
            return;
        }
    }
}

// Once the entry is gone, Shows is false and the next Notify for that key asks for a new
// notification. An id not found in m_ids is ignored.
void DesktopNotifier::NotificationClosed(uint id, uint) {
    for (auto it = m_ids.begin(); it != m_ids.end(); ++it) {
        if (it->second == id) {
            m_ids.erase(it);
            return;
        }
    }
}

}  // namespace host
