#include "sites/TargetSite.h"

#include "ui/Form1.h"

#include <QHostAddress>
#include <QHostInfo>

TargetSite::TargetSite(Form1 &form) : QObject(&form), f(form)
{
    connect(f.Label20, &ctl::Label::Change, this, &TargetSite::showLine);
}

QString TargetSite::hostOf(const QString &address)
{
    const qsizetype slashes = address.indexOf(QLatin1String("//"));
    if (slashes < 0)
        return QString();
    const QString rest = address.mid(slashes + 2).trimmed();
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    QString host = slash < 0 ? rest : rest.left(slash);
    // "user:password@host": the credentials are never shown.
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        host = host.mid(at + 1);
    return host;
}

void TargetSite::ExtractDomain(const QString &address)
{
    const QString host = hostOf(address);
    if (host.isNull())
        return;
    f.Label21->setCaption(host.trimmed());
    ResolveHostAddress(host);
}

void TargetSite::ResolveHostAddress(const QString &host)
{
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    const int serial = ++m_serial;
    m_lookupId = QHostInfo::lookupHost(host, this, [this, serial](const QHostInfo &info) {
        onLookedUp(serial, info);
    });
}

void TargetSite::onLookedUp(int serial, const QHostInfo &info)
{
    // An answer for an earlier download comes too late to be shown.
    if (serial != m_serial)
        return;
    m_lookupId = -1;
    QString dotted;
    if (info.error() == QHostInfo::NoError) {
        for (const QHostAddress &a : info.addresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                dotted = a.toString();
                break;
            }
        }
    }
    f.Label20->setCaption(dotted);
    showLine();
    emit Resolved();
}

void TargetSite::showLine()
{
    f.Label24->setCaption(f.Label20->caption() + QStringLiteral("   ") + f.Label21->caption());
}
