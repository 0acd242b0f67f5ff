// The German translation: every shown text has a finished translation, the
// translation file is up to date with the texts in the sources, the program
// picks the translation of the user's language (and none at an English one),
// and a window started under a German locale shows German captions, also
// on the panel of a finished download.
#include "app/StartUp.h"
#include "history/Form3.h"
#include "history/HistoryViewer.h"
#include "platform/Translations.h"
#include "sites/CompatibleSites.h"
#include "sites/Form4.h"
#include "support/FakeDownloader.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/controls/Label.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

struct TsMessage
{
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
};

QList<TsMessage> readTs(const QString &path)
{
    QList<TsMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            message = {context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            messages << message;
        }
    }
    return xml.hasError() ? QList<TsMessage>() : messages;
}

// The numbered places (%1, %2) a text fills in, in order of number.
QStringList placesOf(const QString &text)
{
    static const QRegularExpression place(QStringLiteral("%[1-9]"));
    QStringList found;
    for (const QRegularExpressionMatch &m : place.globalMatch(text))
        found << m.captured();
    found.sort();
    return found;
}

QString tsFile() { return QStringLiteral(ZOK_TS_FILE); }

// The English texts whose German differs, with where they come from: shown
// unchanged under a German locale, one of them bypassed the translation.
QHash<QString, QString> englishTexts()
{
    QHash<QString, QString> texts;
    for (const TsMessage &m : readTs(tsFile()))
        if (m.translation != m.source)
            for (const QString &shown : {m.source, ctl::Label::displayText(m.source), m.source.trimmed()})
                if (!shown.isEmpty())
                    texts.insert(shown, m.context);
    return texts;
}

// Everything a control shows or tells a screen reader.
QStringList shownTexts(const QWidget &w)
{
    QStringList texts{w.toolTip(), w.accessibleName(), w.accessibleDescription(), w.windowTitle()};
    if (const auto *label = qobject_cast<const ctl::Label *>(&w))
        texts << label->caption() << ctl::Label::displayText(label->caption());
    else if (const auto *plain = qobject_cast<const QLabel *>(&w))
        texts << plain->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&w))
        texts << button->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(&w))
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    if (const auto *tree = qobject_cast<const QTreeWidget *>(&w))
        if (const QTreeWidgetItem *header = tree->headerItem())
            for (int i = 0; i < header->columnCount(); ++i)
                texts << header->text(i) << header->data(i, Qt::AccessibleTextRole).toString();
    return texts;
}

// "objectName: text" for every English text left under root.
QStringList untranslatedIn(const QWidget &root, const QHash<QString, QString> &english)
{
    QStringList found;
    QList<const QWidget *> widgets{&root};
    for (const QWidget *w : root.findChildren<QWidget *>())
        widgets << w;
    for (const QWidget *w : widgets)
        for (const QString &text : shownTexts(*w))
            if (english.contains(text) || english.contains(text.trimmed()))
                found << QStringLiteral("%1: \"%2\"").arg(w->objectName(), text);
    found.removeDuplicates();
    return found;
}

// A finished download on panel 1, saved to dest, through the fake downloader.
void finishDownload(Form1 &f, const QString &dest)
{
    QFile saved(dest);
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.close();
    fakedl::install(testEnv().appFolder(),
                    {
                        QStringLiteral("out [download] Destination: ") + dest + QStringLiteral("\\n"),
                        QStringLiteral("out \\r[download]  50.0% of 1.00MiB at 1.00MiB/s ETA 00:01"),
                        QStringLiteral("drained"),
                        QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"),
                        QStringLiteral("exit 0"),
                    });
    f.Text1->setText(QStringLiteral("https://video.example/watch?v=1"));
    QTest::keyClick(f.Text1, Qt::Key_Return);
}

} // namespace

class TstTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyTextHasAFinishedTranslation();
    void translationFileMatchesTheSources();
    void translationOfTheUsersLanguage_data();
    void translationOfTheUsersLanguage();
    void cLocaleKeepsEnglish_data();
    void cLocaleKeepsEnglish();
    // The German window last: its translators stay installed.
    void germanWindowShowsGermanTexts();
    void germanWindowsShowNoEnglishText();
};

void TstTranslations::everyTextHasAFinishedTranslation()
{
    const QList<TsMessage> messages = readTs(tsFile());
    QVERIFY2(!messages.isEmpty(), qPrintable(tsFile()));
    QStringList problems;
    for (const TsMessage &m : messages) {
        const QString where = m.context + QStringLiteral(" \"") + m.source + QLatin1Char('"');
        if (!m.type.isEmpty())
            problems << where + QStringLiteral(" is ") + m.type;
        else if (m.translation.trimmed().isEmpty())
            problems << where + QStringLiteral(" has no translation");
        else if (placesOf(m.translation) != placesOf(m.source))
            problems << where + QStringLiteral(" fills in other places: ") + m.translation;
        // A caption shows "&&" as "&", and a lone "&" not at all.
        else if (m.source.count(QLatin1String("&&")) != m.translation.count(QLatin1String("&&")))
            problems << where + QStringLiteral(" has another number of \"&&\": ") + m.translation;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// lupdate, run over the sources as `zok-update-translations` runs it, leaves
// the file as it is: no shown text is missing from it, none is left over.
void TstTranslations::translationFileMatchesTheSources()
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("zok_de.ts"));
    QVERIFY(QFile::copy(tsFile(), copy));
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = QStringLiteral(ZOK_LUPDATE_OPTIONS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    arguments << QStringLiteral(ZOK_SOURCE_DIR) << QStringLiteral("-ts") << copy;
    lupdate.start(QStringLiteral(ZOK_LUPDATE), arguments);
    QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAll().constData());

    QFile tree(tsFile()), updated(copy);
    QVERIFY(tree.open(QIODevice::ReadOnly) && updated.open(QIODevice::ReadOnly));
    const QList<QByteArray> before = tree.readAll().split('\n'), after = updated.readAll().split('\n');
    for (qsizetype i = 0; i < qMin(before.size(), after.size()); ++i)
        QVERIFY2(before[i] == after[i],
                 qPrintable(QStringLiteral("%1 is out of date at line %2: \"%3\" becomes \"%4\"; "
                                           "build zok-update-translations and translate")
                                .arg(tsFile())
                                .arg(i + 1)
                                .arg(QString::fromUtf8(before[i]), QString::fromUtf8(after[i]))));
    QCOMPARE(after.size(), before.size());
}

void TstTranslations::translationOfTheUsersLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("file");
    const QString german = QStringLiteral(":/translations/zok_de.qm");
    QTest::newRow("English, United States") << QLocale(QLocale::English, QLocale::UnitedStates) << QString();
    QTest::newRow("English, United Kingdom") << QLocale(QLocale::English, QLocale::UnitedKingdom) << QString();
    QTest::newRow("C") << QLocale::c() << QString();
    QTest::newRow("German, Germany") << QLocale(QLocale::German, QLocale::Germany) << german;
    QTest::newRow("German, Austria") << QLocale(QLocale::German, QLocale::Austria) << german;
    QTest::newRow("German, Switzerland") << QLocale(QLocale::German, QLocale::Switzerland) << german;
    QTest::newRow("French: no translation") << QLocale(QLocale::French, QLocale::France) << QString();
}

void TstTranslations::translationOfTheUsersLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, file);
    QCOMPARE(platform::translationFile(locale), file);
    if (file.isEmpty())
        return;
    QTranslator translator;
    QVERIFY(translator.load(file));
    QCOMPARE(translator.translate("Form1", "Settings"), QStringLiteral("Einstellungen"));
}

void TstTranslations::cLocaleKeepsEnglish_data()
{
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcMessages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<bool>("english");
    QTest::newRow("LANG=C") << QByteArray() << QByteArray() << QByteArray("C") << true;
    QTest::newRow("LANG=C.UTF-8") << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << true;
    QTest::newRow("LANG=POSIX") << QByteArray() << QByteArray() << QByteArray("POSIX") << true;
    QTest::newRow("LANG=de_DE.UTF-8") << QByteArray() << QByteArray() << QByteArray("de_DE.UTF-8") << false;
    QTest::newRow("LC_ALL=C wins over LANG")
        << QByteArray("C") << QByteArray() << QByteArray("de_DE.UTF-8") << true;
    QTest::newRow("LC_MESSAGES wins over LANG=C")
        << QByteArray() << QByteArray("de_DE.UTF-8") << QByteArray("C") << false;
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
    QTest::newRow("a language called Ca...") << QByteArray() << QByteArray() << QByteArray("ca_ES.UTF-8") << false;
}

void TstTranslations::cLocaleKeepsEnglish()
{
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcMessages);
    QFETCH(QByteArray, lang);
    QFETCH(bool, english);
    QCOMPARE(platform::cMessagesLocale(lcAll, lcMessages, lang), english);
}

void TstTranslations::germanWindowShowsGermanTexts()
{
    std::unique_ptr<Form1> f(StartUp::Main());
    QCOMPARE(platform::installTranslations(), QStringLiteral(":/translations/zok_de.qm"));

    QCOMPARE(f->findChild<ctl::Label *>(QStringLiteral("Label9(1)"))->caption(), QStringLiteral("Einstellungen"));
    QCOMPARE(f->findChild<ctl::Label *>(QStringLiteral("Label9(2)"))->caption(),
             QStringLiteral("Alle Downloads schließen"));

    // A finished download's panel; the downloader's English output is read
    // as ever, and the saved file opens from the German location line.
    const QString dest = testEnv().videos() + QStringLiteral("/Clip.mp4");
    finishDownload(*f, dest);
    QVERIFY(f->Label1[1]);
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download abgeschlossen: Clip"));
    QCOMPARE(f->PBar[1]->value(), 100);
    QCOMPARE(f->Label3[1]->caption(), QStringLiteral("100%"));
    QCOMPARE(f->Label4[1]->caption(), QStringLiteral("Geladen in 00:01"));
    QCOMPARE(f->Label5[1]->caption(), QStringLiteral("Speichert unter: ") + dest);
    QTest::mouseClick(f->Label5[1], Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(testEnv().desktop.files, QStringList{dest});

    // Qt's own buttons speak German too, where the system has Qt's German.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        QSKIP("Qt's German translation (qt6-translations-l10n) is not installed");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
}

void TstTranslations::germanWindowsShowNoEnglishText()
{
    std::unique_ptr<Form1> f(StartUp::Main());
    const QHash<QString, QString> english = englishTexts();
    QVERIFY(!english.isEmpty());
    finishDownload(*f, testEnv().videos() + QStringLiteral("/Clip.mp4"));
    QVERIFY(f->Label1[1]);
    QStringList found = untranslatedIn(*f, english);

    f->findChild<CompatibleSites *>()->Open();
    Form4 *sites = f->findChild<CompatibleSites *>()->window();
    QVERIFY(sites);
    found << untranslatedIn(*sites, english);
    auto *history = f->findChild<HistoryViewer *>();
    history->Show();
    QVERIFY(history->form());
    found << untranslatedIn(*history->form(), english);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// As ZOK_TEST_MAIN, but the program starts as under LANG=de_DE.UTF-8: the
// language comes from the test's own environment, read when the application
// object is made.
int main(int argc, char *argv[])
{
    TestEnv env;
    for (const char *overriding : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        qunsetenv(overriding);
    qputenv("LANG", "de_DE.UTF-8");
    TestApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstTranslations tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, testArguments(tc, argc, argv));
}
#include "tst_translations.moc"
