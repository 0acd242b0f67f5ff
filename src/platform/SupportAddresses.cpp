#include "platform/SupportAddresses.h"

#include "platform/SettingsFile.h"

#include <QRegularExpression>
#include <QUrl>

namespace platform {

SupportAddresses SupportAddresses::defaults()
{
    return {QStringLiteral("https://www.paypal.me/"), QStringLiteral("Brellow Software Engineering"),
            QStringLiteral("Support@Brellow.example")};
}

SupportAddresses SupportAddresses::read()
{
    // The per-user settings file, falling back to the system-wide one.
    const auto settings = openUserSettings();
    QSettings &s = *settings;
    s.beginGroup(QStringLiteral("Support"));
    const SupportAddresses d = defaults();
    // A damaged file can hold anything: a text far longer than any name or
    // address is not one, and the default serves.
    constexpr qsizetype longest = 2048;
    auto text = [&](const char *key, const QString &fallback) {
        const QString v = s.value(QLatin1String(key)).toString().trimmed();
        return v.isEmpty() || v.size() > longest ? fallback : v;
    };
    return {text("defDonationAddress", d.donation), text("defCompanyName", d.company),
            text("defSupportEmail", d.supportEmail)};
}

QString donationUrl(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || !url.userInfo().isEmpty())
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

QString mailtoUrl(const QString &email)
{
    static const QRegularExpression plain(
        QStringLiteral("^[a-z0-9!$'*+/=^_`{|}~.-]+@[a-z0-9-]+(\\.[a-z0-9-]+)+$"));
    const QString lower = email.trimmed().toLower();
    if (!plain.match(lower).hasMatch())
        return QString();
    return QStringLiteral("mailto:") + lower;
}

} // namespace platform
