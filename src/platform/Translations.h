#pragma once
// The program's texts in the user's language.
//
// English is the language the texts are written in: at an English (or C)
// locale nothing is looked up or loaded. Otherwise the program's own
// translation, compiled into the program as a resource (":/translations/
// zok_<language>.qm"), is installed, and with it Qt's own translation of its
// standard buttons and dialogs (qtbase_<language>.qm from Qt's translations
// folder, where the system has it).
#include <QByteArray>
#include <QLocale>
#include <QString>

namespace platform {

// The program's translation for locale (":/translations/zok_de.qm"), or
// nothing when its texts stay English: an English or C locale, or a language
// the program has no translation for.
QString translationFile(const QLocale &locale);

// Whether the environment's locale for messages (the first of LC_ALL,
// LC_MESSAGES and LANG that is set) is C or POSIX (C.UTF-8 too): as with
// gettext, the texts then stay English even where LANGUAGE names another
// language. installTranslations() asks it for the system locale.
bool cMessagesLocale(const QByteArray &lcAll, const QByteArray &lcMessages, const QByteArray &lang);

// Installs the translations for locale on the application, once per process;
// returns the program's translation file that was loaded, or nothing when
// the texts stay English.
QString installTranslations(const QLocale &locale = QLocale::system());
// The program's translation file installed, or nothing while the texts are
// English.
QString installedTranslation();

// The resource folder that holds the program's compiled translations.
inline constexpr const char *kTranslationsResource = ":/translations";

} // namespace platform
