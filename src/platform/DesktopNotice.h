#pragma once
// The desktop's notices (org.freedesktop.Notifications on the session bus):
// a short message with the program's icon and, where the notification server
// offers actions, an "Open" action. The bus is reached only at the first
// notice, so a start that shows none costs nothing; without a bus or a
// notification server a notice is dropped, and nobody is told.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

class DesktopNotice : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotice(QObject *parent = nullptr);
    ~DesktopNotice() override;

    // The icon the notices name (the one installed with the program).
    static const QString kIcon;

    // Shows summary and body; openPath, when not empty, is what the "Open"
    // action hands to the desktop. Returns at once: the server answers later.
    void Show(const QString &summary, const QString &body, const QString &openPath);

signals:
    // The server has shown a notice (tests wait on it).
    void Shown(uint id);
    // The user chose "Open" on a notice: the path it was given.
    void OpenChosen(const QString &path);

private slots:
    void onAction(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    bool connectBus();
    void send(const QString &summary, const QString &body, const QString &openPath);

    QString m_connection; // this object's own connection's name
    bool m_connected = false;
    std::optional<bool> m_actions; // whether the server offers actions, once asked
    bool m_asking = false;
    struct Waiting
    {
        QString summary, body, openPath;
    };
    QList<Waiting> m_waiting;    // notices made while the server was being asked
    QHash<uint, QString> m_open; // notices shown with "Open": what it opens
};

} // namespace platform
