#include "platform/desktop/DesktopNotice.h"

#include "platform/desktop/Desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>

namespace platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kOpenAction = QStringLiteral("open");
// A click on the notice itself: the same as "Open".
const QString kDefaultAction = QStringLiteral("default");
// Long enough to be seen on coming back to the desk; the server may shorten it.
constexpr int kShownMs = 10000;
} // namespace

const QString DesktopNotice::kIcon = QStringLiteral("zok-video-download");

DesktopNotice::DesktopNotice(QObject *parent)
    : QObject(parent), m_connection(QStringLiteral("zok-notices-%1").arg(quintptr(this), 0, 16))
{
}

DesktopNotice::~DesktopNotice()
{
    if (m_connected)
        QDBusConnection::disconnectFromBus(m_connection);
}

bool DesktopNotice::connectBus()
{
    if (m_connected)
        return true;
    // The session's address as it is now (a session may have changed it
    // since the start); without one, the bus the system finds by itself.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    QDBusConnection bus = address.isEmpty()
                              ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connection)
                              : QDBusConnection::connectToBus(address, m_connection);
    if (!bus.isConnected()) {
        // Tried again at the next notice: a session may have its bus by then.
        QDBusConnection::disconnectFromBus(m_connection);
        return false;
    }
    m_connected = true;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this, SLOT(onAction(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
    return true;
}

void DesktopNotice::Show(const QString &summary, const QString &body, const QString &openPath)
{
    if (!connectBus())
        return;
    if (m_actions) {
        send(summary, body, openPath);
        return;
    }
    m_waiting.append({summary, body, openPath});
    if (m_asking)
        return;
    // Whether "Open" can be offered: asked once, without waiting for it.
    m_asking = true;
    QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                      QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection(m_connection).asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_asking = false;
        const QDBusPendingReply<QStringList> reply = *w;
        const QList<Waiting> waiting = std::exchange(m_waiting, {});
        // No server (or none that answers): the notices are dropped, and
        // the next one asks again.
        if (reply.isError())
            return;
        m_actions = reply.value().contains(QStringLiteral("actions"));
        for (const Waiting &n : waiting)
            send(n.summary, n.body, n.openPath);
    });
}

void DesktopNotice::send(const QString &summary, const QString &body, const QString &openPath)
{
    const bool withOpen = *m_actions && !openPath.isEmpty();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("zok-video-download"));
    // The body is markup for some servers: it is shown as the plain text it is.
    QString plain = body.toHtmlEscaped();
    call << QStringLiteral("ZOK Video Download App") << uint(0) << kIcon << summary << plain
         << (withOpen ? QStringList{kDefaultAction, tr("Open"), kOpenAction, tr("Open")} : QStringList()) << hints
         << int(kShownMs);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection(m_connection).asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, withOpen, openPath](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError())
                    return;
                if (withOpen)
                    m_open.insert(reply.value(), openPath);
                emit Shown(reply.value());
            });
}

void DesktopNotice::onAction(uint id, const QString &action)
{
    // Signals of notices of other programs pass by too.
    const auto it = m_open.constFind(id);
    if (it == m_open.constEnd() || (action != kOpenAction && action != kDefaultAction))
        return;
    const QString path = *it;
    emit OpenChosen(path);
    platform::desktop().openFile(path);
}

void DesktopNotice::onClosed(uint id, uint) { m_open.remove(id); }

} // namespace platform
