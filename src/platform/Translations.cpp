#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

namespace {

// The user's first language (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG for
// the system locale) is the one the texts are written in. As with gettext, a
// C locale keeps the texts English whatever LANGUAGE says.
bool speaksSource(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return true;
    const QStringList languages = locale.uiLanguages();
    if (languages.isEmpty())
        return true;
    const QString &first = languages.first();
    return first == QLatin1String("C") || first == QLatin1String("POSIX") || first.startsWith(QLatin1String("en"));
}

QString &installedFile()
{
    static QString file;
    return file;
}

} // namespace

bool cMessagesLocale(const QByteArray &lcAll, const QByteArray &lcMessages, const QByteArray &lang)
{
    for (const QByteArray &value : {lcAll, lcMessages, lang})
        if (!value.isEmpty())
            return value == "C" || value == "POSIX" || value.startsWith("C.");
    return false;
}

QString installedTranslation() { return installedFile(); }

QString translationFile(const QLocale &locale)
{
    if (speaksSource(locale))
        return QString();
    QTranslator probe;
    if (!probe.load(locale, QStringLiteral("zok"), QStringLiteral("_"),
                    QString::fromLatin1(kTranslationsResource)))
        return QString();
    return probe.filePath();
}

QString installTranslations(const QLocale &locale)
{
    QString &installed = installedFile();
    if (!installed.isEmpty() || !QCoreApplication::instance())
        return installed;
    if (locale == QLocale::system() && cMessagesLocale(qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")))
        return installed;
    const QString file = translationFile(locale);
    if (file.isEmpty())
        return installed;
    auto *own = new QTranslator(QCoreApplication::instance());
    if (!own->load(file)) {
        delete own;
        return installed;
    }
    QCoreApplication::installTranslator(own);
    // Qt's own buttons and dialogs (Yes, No, Cancel, the folder chooser) in
    // the same language, where the system has Qt's translations; without
    // them they stay English.
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    installed = file;
    return installed;
}

} // namespace platform
