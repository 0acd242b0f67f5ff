#include "sites/TargetSite.h"

#include "ui/Form1.h"

#include "platform/HostLookup.h"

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
    // The site part ends where the path, the query or the fragment begins.
    qsizetype end = rest.size();
    for (QChar c : {u'/', u'?', u'#'}) {
        const qsizetype i = rest.indexOf(c);
        if (i >= 0 && i < end)
            end = i;
    }
    QString host = rest.left(end);
    // "user:password@host": the credentials are never shown. An "@" further
    // on (in a query or fragment) is not part of them.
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
    const int serial = ++m_serial;
    // The new host shows at once; its address follows when the lookup
    // answers, so the previous site's address is never shown beside it.
    f.Label20->setCaption(QString());
    showLine();
    platform::hostLookup().lookup(host, this,
                                  [this, serial](const QString &dotted) { onLookedUp(serial, dotted); });
}

void TargetSite::onLookedUp(int serial, const QString &dotted)
{
    // An answer for an earlier download comes too late to be shown.
    if (serial != m_serial)
        return;
    f.Label20->setCaption(dotted);
    showLine();
    emit Resolved();
}

void TargetSite::showLine()
{
    f.Label24->setCaption(f.Label20->caption() + QStringLiteral("   ") + f.Label21->caption());
}
