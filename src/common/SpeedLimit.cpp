#include "common/SpeedLimit.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace speedlimit {

QString normalized(const QString &text)
{
    // The downloader's own reading: digits, a fraction, one multiple. Nought
    // would have it divide by nought while limiting.
    static const QRegularExpression speed(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)([KkMmGg]?)$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = speed.match(t);
    if (!m.hasMatch() || !(m.captured(1).toDouble() > 0))
        return QString();
    return t;
}

QString problem(const QString &text)
{
    if (text.trimmed().isEmpty() || !normalized(text).isEmpty())
        return QString();
    return QCoreApplication::translate("SpeedLimit",
                                       "The speed limit \"%1\" is not a speed: give a number above 0 with K or M "
                                       "after it (for example 300K or 1.5M, with a period), or leave it empty "
                                       "for no limit.")
        .arg(text.trimmed());
}

} // namespace speedlimit
