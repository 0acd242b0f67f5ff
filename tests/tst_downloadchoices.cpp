// The download quality and browser-cookie choices: the options each one
// gives the downloader, the browsers found in a home folder, the choosers on
// the settings page, the command they give and their settings.
#include "app/StartUp.h"
#include "downloader/BrowserProfiles.h"
#include "downloader/ChoiceOptions.h"
#include "downloader/DownloadChoices.h"
#include "downloads/DownloadController.h"
#include "platform/SettingsFile.h"
#include "platform/Wait.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

using ChoiceOptions::Quality;
// Quality has to be known to Qt's meta-type system, because addColumn<Quality>() and QFETCH carry
// the cells of a data table as type-erased values.
Q_DECLARE_METATYPE(ChoiceOptions::Quality)

class TstDownloadChoices : public QObject
{
    Q_OBJECT
    FastClock clock;
private slots:
    // The fast clock stays in force from before the first test until cleanupTestCase().
    // commandOfEachChoice() runs a download to its end inside one key press, rests after the run
    // included, and on the real clock those rests would take real seconds.
    void initTestCase() { platform::setClock(&clock); }
    // The clock is a member of this object, so it has to be taken out of the platform layer before
    // the object is destroyed; null puts the real clock back.
    void cleanupTestCase() { platform::setClock(nullptr); }
    void init();
    void cleanup();

    void qualityOptions_data();
    void qualityOptions();
    void storedQualityText_data();
    void storedQualityText();
    void cookieOptionKeepsTheFolderWhole_data();
    void cookieOptionKeepsTheFolderWhole();
    void browsersFoundInAHomeFolder_data();
    void browsersFoundInAHomeFolder();
    void choosersOnTheSettingsPage();
    void commandOfEachChoice_data();
    void commandOfEachChoice();
    void choicesSurviveARestart_data();
    void choicesSurviveARestart();
    void unknownStoredTextsReadAsTheDefaults_data();
    void unknownStoredTextsReadAsTheDefaults();
};

namespace {

using FormPtr = std::unique_ptr<Form1>;

// The "?" and "=" have to arrive unchanged, as the last argument after "--". Nothing is fetched
// from it: the fake downloader records its arguments and exits.
const QString kAddress = QStringLiteral("https://video.example/watch?v=7");

// Looks the choices up by object name among the form's descendants. The form owns the result, so
// the pointer is good for as long as the FormPtr it came from.
DownloadChoices *choicesOf(Form1 &f)
{
    auto *c = f.findChild<DownloadChoices *>(QStringLiteral("DownloadChoices"));
    Q_ASSERT(c);
    return c;
}

// Gives null when the form has no combo box of that name, so choosersOnTheSettingsPage() checks
// both choosers before it reads them.
QComboBox *qualityChooser(Form1 &f) { return f.findChild<QComboBox *>(QStringLiteral("QualityChoice")); }
QComboBox *cookiesChooser(Form1 &f) { return f.findChild<QComboBox *>(QStringLiteral("CookiesChoice")); }

// Picks by caption and not by position, since the entries of the cookies chooser depend on which
// browser files a test has made. findText() wants the whole text in the same case by default, so
// "Chromium" would not pick "Chromium (Snap)".
void choose(QComboBox *c, const QString &caption)
{
    const int at = c->findText(caption);
    // findText() gives -1 for a missing caption, and setCurrentIndex(-1) would quietly clear the
    // choice. The check stops before that and names the caption in the failure.
    QVERIFY2(at >= 0, qPrintable(caption));
    c->setCurrentIndex(at);
}

// A real mouse click on the "Save Settings" label, so that saving goes through the same handler as
// for a user. The point lies just inside the label's corner.
void clickSaveSettings(Form1 &f) { QTest::mouseClick(f.Label13[2], Qt::LeftButton, {}, QPoint(2, 2)); }

// Makes the file at home/<relative>, with its folders.
void makeFile(const QString &base, const QString &relative)
{
    const QString path = base + QLatin1Char('/') + relative;
    // mkpath() makes the missing parents too and succeeds when the folder is already there, so two
    // files may share folders.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    // Opening for writing is what creates the file; it stays empty and is closed when f goes out
    // of scope. A browser counts as found by the presence of its cookie database, so no content is
    // needed.
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Asked anew at each call and not kept, because commandOfEachChoice() changes XDG_CONFIG_HOME
// while it runs and the location follows that variable.
QString configHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

// Reads the settings file through a QSettings of its own, past the form, so that it sees what a
// save really stored. childKeys() gives the names without the group: "defQuality", not
// "DefSettings/defQuality".
QStringList storedKeys()
{
    QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
    raw.beginGroup(QStringLiteral("DefSettings"));
    return raw.childKeys();
}

} // namespace

// Runs before each test function, and before each row of a table. Browser files stay on disk
// between rows, so they are cleared here: the google-chrome folder made by commandOfEachChoice()
// would otherwise put a Chrome entry into the choosers of later tests.
void TstDownloadChoices::init()
{
    testEnv().reset();
    fakedl::uninstall(testEnv().appFolder());
    // The downloader's configuration file a save leaves beside the videos.
    QFile::remove(testEnv().home() + QStringLiteral("/youtube-dl.conf.txt"));
    // These are the places under which the tests make browser files. The configuration folder is
    // asked for by name because it need not be ".config" below home. Removing a folder that is not
    // there does no harm.
    for (const QString &folder :
         {testEnv().home() + QStringLiteral("/.mozilla"), testEnv().home() + QStringLiteral("/.var"),
          testEnv().home() + QStringLiteral("/snap"), configHome()})
        QDir(folder).removeRecursively();
}

// Repeats the removal done in init(), so that the last test does not leave a fake downloader in
// the application folder.
void TstDownloadChoices::cleanup() { fakedl::uninstall(testEnv().appFolder()); }

void TstDownloadChoices::qualityOptions_data()
{
    QTest::addColumn<Quality>("quality");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("options");
    // An empty list and not a list with an empty string: an empty string would reach the
    // downloader as an argument of its own.
    QTest::newRow("best: nothing added") << Quality::Best << "Best" << QStringList{};
    // In yt-dlp "-S res:1080" is a preference for sorting the formats and not a filter, so a video
    // that comes only in larger sizes still downloads. The option and its value are two separate
    // arguments.
    QTest::newRow("1080p") << Quality::AtMost1080 << "At most 1080p" << QStringList{"-S", "res:1080"};
    QTest::newRow("720p") << Quality::AtMost720 << "At most 720p" << QStringList{"-S", "res:720"};
    QTest::newRow("audio only") << Quality::AudioOnly << "Audio only" << QStringList{"-f", "ba"};
}

// Ties the four faces of a quality together: the options it gives, its caption, its place among
// the qualities on offer and its stored text. A quality added to the enum needs a row here and in
// storedQualityText_data().
void TstDownloadChoices::qualityOptions()
{
    QFETCH(Quality, quality);
    QFETCH(QString, caption);
    QFETCH(QStringList, options);
    QCOMPARE(ChoiceOptions::qualityOptions(quality), options);
    QCOMPARE(ChoiceOptions::caption(quality), caption);
    QVERIFY(ChoiceOptions::qualities().contains(quality));
    // The round trip: what storedText() writes, qualityFromText() must read back as the same
    // quality. Without it a saved choice would come back as another one after a restart.
    QCOMPARE(ChoiceOptions::qualityFromText(ChoiceOptions::storedText(quality)), quality);
}

// The first four rows pin the exact texts kept in the settings file, so changing one would lose
// choices that users have already saved. The rest show that a text which is not an exact match
// reads as Best.
void TstDownloadChoices::storedQualityText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Quality>("quality");
    QTest::newRow("best") << "best" << Quality::Best;
    QTest::newRow("1080") << "1080" << Quality::AtMost1080;
    QTest::newRow("720") << "720" << Quality::AtMost720;
    QTest::newRow("audio") << "audio" << Quality::AudioOnly;
    QTest::newRow("empty") << "" << Quality::Best;
    // Case counts: "audio" is Audio only, while "AUDIO" is unknown and falls back to Best. In the
    // same way "720 " below is not trimmed to "720".
    QTest::newRow("other case") << "AUDIO" << Quality::Best;
    QTest::newRow("caption instead of text") << "At most 720p" << Quality::Best;
    QTest::newRow("blank after") << "720 " << Quality::Best;
    // A stored option is not handed on to the downloader. It is just an unknown text, so an edited
    // settings file cannot add arguments through the quality.
    QTest::newRow("an option") << "-f ba" << Quality::Best;
}

void TstDownloadChoices::storedQualityText()
{
    QFETCH(QString, text);
    QFETCH(Quality, quality);
    QCOMPARE(ChoiceOptions::qualityFromText(text), quality);
}

void TstDownloadChoices::cookieOptionKeepsTheFolderWhole_data()
{
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "firefox"
                           << "/home/u/.mozilla/firefox";
    QTest::newRow("blanks and quotes") << "chrome"
                                       << "/home/Jo \"Q\" O'Neil/.config/google-chrome";
    // The colon is also what separates the browser from its folder in the argument, and yt-dlp
    // gives "+" a meaning there too. The expected value is still the plain joining,
    // "brave:/data/a:b+c/Brave-Browser".
    QTest::newRow("colon and plus") << "brave"
                                    << "/data/a:b+c/Brave-Browser";
    // Nothing is quoted or escaped: the options are a list of arguments and not a shell command
    // line, so added quotes would become part of the folder's name.
    QTest::newRow("shell signs") << "chromium"
                                 << "/home/$(touch x);`id`|&/chromium";
}

void TstDownloadChoices::cookieOptionKeepsTheFolderWhole()
{
    QFETCH(QString, browser);
    QFETCH(QString, folder);
    // The id and the caption are fillers that must not turn up in the result. The argument is
    // built from browser and folder alone, such as "firefox:/home/u/.mozilla/firefox".
    const BrowserProfile p{QStringLiteral("id"), browser, QStringLiteral("Caption"), folder};
    QCOMPARE(ChoiceOptions::cookieOptions(p),
             (QStringList{QStringLiteral("--cookies-from-browser"), browser + QLatin1Char(':') + folder}));
}

void TstDownloadChoices::browsersFoundInAHomeFolder_data()
{
    QTest::addColumn<QStringList>("files"); // below home; "<config>/" for the config folder
    QTest::addColumn<bool>("ownConfig");    // the config folder lies outside home
    QTest::addColumn<QStringList>("found"); // id=folder below home ("<config>/...")

    QTest::newRow("nothing") << QStringList{} << false << QStringList{};
    // A Firefox folder with a profile is not enough. Without cookies.sqlite there are no cookies
    // to offer, and the browser is left out.
    QTest::newRow("firefox without a cookie database")
        << QStringList{".mozilla/firefox/profiles.ini", ".mozilla/firefox/ab.default/prefs.js"} << false
        << QStringList{};
    QTest::newRow("firefox") << QStringList{".mozilla/firefox/ab.default-release/cookies.sqlite"} << false
                             << QStringList{"firefox=.mozilla/firefox"};
    QTest::newRow("firefox flatpak")
        << QStringList{".var/app/org.mozilla.firefox/.mozilla/firefox/x.default/cookies.sqlite"} << false
        << QStringList{"firefox-flatpak=.var/app/org.mozilla.firefox/.mozilla/firefox"};
    QTest::newRow("firefox snap") << QStringList{"snap/firefox/common/.mozilla/firefox/x.default/cookies.sqlite"}
                                  << false << QStringList{"firefox-snap=snap/firefox/common/.mozilla/firefox"};
    // The database has to lie in a profile folder, one level below the Firefox folder; one
    // directly in the Firefox folder does not count.
    QTest::newRow("firefox cookie database at the top only")
        << QStringList{".mozilla/firefox/cookies.sqlite"} << false << QStringList{};
    QTest::newRow("chromium, older layout")
        << QStringList{".config/chromium/Default/Cookies", ".config/chromium/Local State"} << false
        << QStringList{"chromium=.config/chromium"};
    // Two things differ from the row before: the database lies in the profile's Network folder,
    // and the profile is called "Profile 1", so the search cannot rest on the name "Default".
    QTest::newRow("chromium, newer layout") << QStringList{".config/chromium/Profile 1/Network/Cookies"} << false
                                            << QStringList{"chromium=.config/chromium"};
    // The sandboxed copies keep their files elsewhere: the Flatpak in "config" without a dot, the
    // Chromium snap with no configuration folder in between. Both are found beside each other,
    // each with an id of its own.
    QTest::newRow("chromium flatpak and snap")
        << QStringList{".var/app/org.chromium.Chromium/config/chromium/Default/Cookies",
                       "snap/chromium/common/chromium/Default/Network/Cookies"}
        << false
        << QStringList{"chromium-flatpak=.var/app/org.chromium.Chromium/config/chromium",
                       "chromium-snap=snap/chromium/common/chromium"};
    QTest::newRow("chrome and its flatpak")
        << QStringList{".config/google-chrome/Default/Network/Cookies",
                       ".var/app/com.google.Chrome/config/google-chrome/Default/Cookies"}
        << false
        << QStringList{"chrome=.config/google-chrome",
                       "chrome-flatpak=.var/app/com.google.Chrome/config/google-chrome"};
    // The files are made with the snap first, yet the result has to be plain, Flatpak, snap. The
    // order comes from the search and not from the disk.
    QTest::newRow("brave, flatpak, snap")
        << QStringList{"snap/brave/current/.config/BraveSoftware/Brave-Browser/Default/Cookies",
                       ".config/BraveSoftware/Brave-Browser/Default/Network/Cookies",
                       ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser/Default/Cookies"}
        << false
        << QStringList{"brave=.config/BraveSoftware/Brave-Browser",
                       "brave-flatpak=.var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser",
                       "brave-snap=snap/brave/current/.config/BraveSoftware/Brave-Browser"};
    QTest::newRow("every browser, in the fixed order")
        << QStringList{".config/BraveSoftware/Brave-Browser/Default/Cookies",
                       ".config/google-chrome/Default/Cookies", ".config/chromium/Default/Cookies",
                       ".mozilla/firefox/p/cookies.sqlite"}
        << false
        << QStringList{"firefox=.mozilla/firefox", "chromium=.config/chromium", "chrome=.config/google-chrome",
                       "brave=.config/BraveSoftware/Brave-Browser"};
    // Making "Cookies/x" turns "Cookies" into a folder. The name alone is not enough: the database
    // must be a file.
    QTest::newRow("a folder named like the cookie database")
        << QStringList{".config/chromium/Default/Cookies/x", ".mozilla/firefox/p/cookies.sqlite/x"} << false
        << QStringList{};
    // A configuration folder of its own replaces home's ".config" and is not searched in addition:
    // the Chromium below home is passed over although its database is there.
    QTest::newRow("own config folder: chrome there, not in home's .config")
        << QStringList{"<config>/google-chrome/Default/Cookies", ".config/chromium/Default/Cookies"} << true
        << QStringList{"chrome=<config>/google-chrome"};
    QTest::newRow("other browsers are not offered")
        << QStringList{".config/vivaldi/Default/Cookies", ".config/microsoft-edge/Default/Cookies",
                       ".var/app/org.mozilla.Thunderbird/.thunderbird/p/cookies.sqlite"}
        << false << QStringList{};
}

void TstDownloadChoices::browsersFoundInAHomeFolder()
{
    QFETCH(QStringList, files);
    QFETCH(bool, ownConfig);
    QFETCH(QStringList, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString home = dir.path() + QStringLiteral("/home");
    // An empty string stands for "no configuration folder of its own". The rows with ownConfig
    // false still find ".config/chromium", so the search then falls back to ".config" below home.
    const QString config = ownConfig ? dir.path() + QStringLiteral("/config") : QString();
    auto resolved = [&](QString relative) {
        // "<config>" is eight characters long, so mid(8) keeps the slash: "<config>/google-chrome"
        // becomes the configuration folder followed by "/google-chrome".
        if (relative.startsWith(QLatin1String("<config>/")))
            return config + relative.mid(8);
        return home + QLatin1Char('/') + relative;
    };
    // Made by hand because the row "nothing" has no files whose folders would bring it into being.
    QVERIFY(QDir().mkpath(home));
    for (const QString &f : files) {
        const QString path = resolved(f);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList got;
    for (const BrowserProfile &p : BrowserProfiles::find(home, config)) {
        got << p.id + QLatin1Char('=') + p.folder;
        QVERIFY2(!p.caption.isEmpty(), qPrintable(p.id));
        // The id names one installation, the browser names what the downloader is told.
        // "firefox-flatpak" has to start with "firefox", which keeps the two from drifting apart.
        QVERIFY2(p.id.startsWith(p.browser), qPrintable(p.id));
    }
    QStringList expected;
    for (const QString &f : found) {
        // Splits at the first "=" and keeps it with the id, so that just the folder is resolved:
        // "chrome=<config>/google-chrome" becomes "chrome=" and the real path.
        const qsizetype eq = f.indexOf(QLatin1Char('='));
        expected << f.left(eq + 1) + resolved(f.mid(eq + 1));
    }
    // Whole lists are compared, so an extra browser, a missing one and a changed order each fail.
    QCOMPARE(got, expected);
}

void TstDownloadChoices::choosersOnTheSettingsPage()
{
    // The browser files have to be there before StartUp::Main() builds the form whose chooser
    // lists them. Chromium is there as a snap alone, which makes its caption "Chromium (Snap)".
    makeFile(testEnv().home(), QStringLiteral(".mozilla/firefox/p/cookies.sqlite"));
    makeFile(testEnv().home(), QStringLiteral("snap/chromium/common/chromium/Default/Cookies"));
    FormPtr f(StartUp::Main());
    DownloadChoices *choices = choicesOf(*f);
    QCOMPARE(choices->size(), QSize(360, 60));
    // In the downloader section, in the place kept for them.
    QWidget *holder = f->findChild<QWidget *>(QStringLiteral("DownloaderChoicesHolder"));
    QVERIFY(holder);
    QCOMPARE(choices->parentWidget(), holder);
    QComboBox *quality = qualityChooser(*f);
    QComboBox *cookies = cookiesChooser(*f);
    QVERIFY(quality && cookies);
    QStringList offered;
    for (int i = 0; i < quality->count(); ++i)
        offered << quality->itemText(i);
    QCOMPARE(offered, (QStringList{"Best", "At most 1080p", "At most 720p", "Audio only"}));
    offered.clear();
    for (int i = 0; i < cookies->count(); ++i)
        offered << cookies->itemText(i);
    // "None" comes first, then the browsers that were found and no others.
    QCOMPARE(offered, (QStringList{"None", "Firefox", "Chromium (Snap)"}));
    QCOMPARE(quality->currentText(), QStringLiteral("Best"));
    QCOMPARE(cookies->currentText(), QStringLiteral("None"));
    QVERIFY(choices->downloaderOptions().isEmpty());

    // The settings page's captions and chooser colours.
    for (const char *name : {"QualityCaption", "CookiesCaption"}) {
        auto *caption = choices->findChild<ctl::Label *>(QLatin1String(name));
        QVERIFY(caption);
        QCOMPARE(caption->foreColor(), QColor(192, 192, 192));
    }
    QCOMPARE(choices->findChild<ctl::Label *>(QStringLiteral("QualityCaption"))->caption(),
             QStringLiteral("Download quality"));
    QCOMPARE(choices->findChild<ctl::Label *>(QStringLiteral("CookiesCaption"))->caption(),
             QStringLiteral("Cookies from browser"));
    for (QComboBox *c : {quality, cookies}) {
        QCOMPARE(c->palette().color(QPalette::Base), QColor(64, 64, 64));
        QCOMPARE(c->palette().color(QPalette::Text), QColor(224, 224, 224));
    }

    // Inside the section, clear of every other control of it.
    QVERIFY(holder->rect().contains(choices->geometry()));
    QWidget *area = holder->parentWidget();
    // Moves the choices' rectangle into the section's coordinates, since the geometry of the
    // section's children is given in those. Without this the two would be measured from different
    // corners.
    const QRect own(choices->mapTo(area, QPoint(0, 0)), choices->size());
    QVERIFY(area->rect().contains(own));
    for (QObject *o : area->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // The holder contains the choices and would always overlap them. isHidden() is true for a
        // control hidden on its own account, not for one whose page is merely not shown yet, so
        // the section's controls count even while the settings page is out of view.
        if (!w || w == holder || w->isHidden())
            continue;
        QVERIFY2(!w->geometry().intersects(own), qPrintable(w->objectName()));
    }
}

void TstDownloadChoices::commandOfEachChoice_data()
{
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("cookies");
    QTest::addColumn<bool>("oddConfig");      // the config folder's name has blanks and quotes
    QTest::addColumn<QStringList>("options"); // between the page's and "--"; <home>, <config>

    QTest::newRow("defaults: the plain command") << "Best"
                                                 << "None" << false << QStringList{};
    QTest::newRow("1080p") << "At most 1080p"
                           << "None" << false << QStringList{"-S", "res:1080"};
    QTest::newRow("720p") << "At most 720p"
                          << "None" << false << QStringList{"-S", "res:720"};
    QTest::newRow("audio only") << "Audio only"
                                << "None" << false << QStringList{"-f", "ba"};
    QTest::newRow("firefox")
        << "Best"
        << "Firefox" << false << QStringList{"--cookies-from-browser", "firefox:<home>/.mozilla/firefox"};
    // The argument names the browser, "chromium", and not the id "chromium-snap". The folder is
    // what leads the downloader to the snap's cookies.
    QTest::newRow("chromium snap")
        << "Best"
        << "Chromium (Snap)" << false
        << QStringList{"--cookies-from-browser", "chromium:<home>/snap/chromium/common/chromium"};
    QTest::newRow("brave flatpak")
        << "Best"
        << "Brave (Flatpak)" << false
        << QStringList{"--cookies-from-browser",
                       "brave:<home>/.var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"};
    // Fixes the order when both choices add something: the quality's options first, then the
    // cookies'.
    QTest::newRow("audio only with chrome")
        << "Audio only"
        << "Chrome" << false << QStringList{"-f", "ba", "--cookies-from-browser", "chrome:<config>/google-chrome"};
    QTest::newRow("folder with blanks and quotes stays one argument")
        << "At most 720p"
        << "Chrome" << true
        << QStringList{"-S", "res:720", "--cookies-from-browser", "chrome:<config>/google-chrome"};
}

void TstDownloadChoices::commandOfEachChoice()
{
    QFETCH(QString, quality);
    QFETCH(QString, cookies);
    QFETCH(bool, oddConfig);
    QFETCH(QStringList, options);
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Puts the variable back on every way out, since a failed QCOMPARE returns from the middle of
    // the function and the next row would otherwise run with the odd folder.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", savedConfig); });
    if (oddConfig)
        qputenv("XDG_CONFIG_HOME", (testEnv().root() + QStringLiteral("/Jo's \"odd\" $(config) folder")).toUtf8());
    // Read after the variable may have changed and before the form starts, so that the Chrome
    // files, the form and the expected arguments all speak of the same folder.
    const QString config = configHome();
    for (const char *f : {".mozilla/firefox/p/cookies.sqlite", "snap/chromium/common/chromium/Default/Cookies",
                          ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser/Default/Cookies"})
        makeFile(testEnv().home(), QLatin1String(f));
    makeFile(config, QStringLiteral("google-chrome/Default/Cookies"));

    fakedl::install(testEnv().appFolder(), {QStringLiteral("exit 0")});
    FormPtr f(StartUp::Main());
    choose(qualityChooser(*f), quality);
    choose(cookiesChooser(*f), cookies);
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    f->Text1->setText(kAddress);
    QTest::keyClick(f->Text1, Qt::Key_Return);
    // The count is right without any waiting: the key press returns after the controller has run
    // the downloader to its end.
    QCOMPARE(finished.count(), 1);

    // The real paths are known only now, so the placeholders of the table are filled in here:
    // "firefox:<home>/.mozilla/firefox" gets the test's home folder.
    for (QString &o : options)
        o.replace(QStringLiteral("<home>"), testEnv().home()).replace(QStringLiteral("<config>"), config);
    // The page's options at their defaults, then the choices, then (no
    // configuration file saved yet) the page's folder, then the address.
    const QStringList expected = QStringList{"--retries", "0"} + options
                                 + QStringList{"-o", "~/Videos/%(title)s.%(ext)s", "--", kAddress};
    const auto runs = fakedl::records(testEnv().appFolder());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args, expected);
}

void TstDownloadChoices::choicesSurviveARestart_data()
{
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("cookies");
    QTest::addColumn<QString>("storedQuality"); // empty: not stored
    QTest::addColumn<QString>("storedCookies");
    // The test saves 1080p and Firefox first, so this row shows the two keys being removed again
    // and not just never written.
    QTest::newRow("defaults store nothing") << "Best"
                                            << "None"
                                            << ""
                                            << "";
    QTest::newRow("1080p") << "At most 1080p"
                           << "None"
                           << "1080"
                           << "";
    QTest::newRow("720p and firefox") << "At most 720p"
                                      << "Firefox"
                                      << "720"
                                      << "firefox";
    // The browser is stored by its id, "brave-snap", and not by its caption "Brave (Snap)", which
    // unknownStoredTextsReadAsTheDefaults() shows would not be read back.
    QTest::newRow("audio only and brave snap") << "Audio only"
                                               << "Brave (Snap)"
                                               << "audio"
                                               << "brave-snap";
}

// Goes through three starts: the first saves a choice, the second finds it and saves the row's
// choice over it, the third has to show the row's choice. Each form is destroyed before the next
// is made, so what passes between them goes through the settings file.
void TstDownloadChoices::choicesSurviveARestart()
{
    QFETCH(QString, quality);
    QFETCH(QString, cookies);
    QFETCH(QString, storedQuality);
    QFETCH(QString, storedCookies);
    makeFile(testEnv().home(), QStringLiteral(".mozilla/firefox/p/cookies.sqlite"));
    makeFile(testEnv().home(),
             QStringLiteral("snap/brave/current/.config/BraveSoftware/Brave-Browser/Default/Cookies"));
    {
        // A choice made earlier and stored, so that going back to a default
        // has to take it away.
        FormPtr f(StartUp::Main());
        choose(qualityChooser(*f), QStringLiteral("At most 1080p"));
        choose(cookiesChooser(*f), QStringLiteral("Firefox"));
        clickSaveSettings(*f);
        QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    }
    {
        FormPtr f(StartUp::Main());
        QCOMPARE(qualityChooser(*f)->currentText(), QStringLiteral("At most 1080p"));
        QCOMPARE(cookiesChooser(*f)->currentText(), QStringLiteral("Firefox"));
        choose(qualityChooser(*f), quality);
        choose(cookiesChooser(*f), cookies);
        // Not stored until "Save Settings".
        QCOMPARE(QSettings(testEnv().settingsFile(), platform::settingsFormat())
                     .value("DefSettings/defQuality")
                     .toString(),
                 QStringLiteral("1080"));
        clickSaveSettings(*f);
    }
    const QStringList keys = storedKeys();
    // A default is stored as the absence of its key. For "1080p" the file therefore has 13 keys,
    // twelve and defQuality; for "audio only and brave snap" it has 14.
    QCOMPARE(keys.contains(QStringLiteral("defQuality")), !storedQuality.isEmpty());
    QCOMPARE(keys.contains(QStringLiteral("defCookiesBrowser")), !storedCookies.isEmpty());
    // The other settings' keys are the settings page's own twelve.
    QCOMPARE(keys.size() - int(!storedQuality.isEmpty()) - int(!storedCookies.isEmpty()), 12);
    QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
    raw.beginGroup(QStringLiteral("DefSettings"));
    // A missing key reads as an empty string, so the same comparison serves the rows in which
    // nothing may be stored.
    QCOMPARE(raw.value(QStringLiteral("defQuality")).toString(), storedQuality);
    QCOMPARE(raw.value(QStringLiteral("defCookiesBrowser")).toString(), storedCookies);

    FormPtr f(StartUp::Main());
    QCOMPARE(qualityChooser(*f)->currentText(), quality);
    QCOMPARE(cookiesChooser(*f)->currentText(), cookies);
}

void TstDownloadChoices::unknownStoredTextsReadAsTheDefaults_data()
{
    QTest::addColumn<QString>("storedQuality");
    QTest::addColumn<QString>("storedCookies");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("cookies");
    QTest::newRow("known") << "720"
                           << "firefox"
                           << "At most 720p"
                           << "Firefox";
    // The two settings are judged apart: an unknown quality falls back to Best while the known
    // browser beside it is kept.
    QTest::newRow("unknown quality") << "4k"
                                     << "firefox"
                                     << "Best"
                                     << "Firefox";
    QTest::newRow("caption stored") << "Audio only"
                                    << "Firefox"
                                    << "Best"
                                    << "None";
    // The id is a real one, but its files are not there in this test. A browser removed since the
    // last save reads as "None" instead of sending the downloader to a folder that is gone.
    QTest::newRow("browser no longer found") << "audio"
                                             << "chrome-flatpak"
                                             << "Audio only"
                                             << "None";
    QTest::newRow("unsupported browser") << "1080"
                                         << "opera"
                                         << "At most 1080p"
                                         << "None";
    // The stored text has to equal the id of a browser that was found. "firefox:/tmp/x" begins
    // like one but is not taken, so the settings file cannot name a folder of its own.
    QTest::newRow("an option as the browser") << "best"
                                              << "firefox:/tmp/x"
                                              << "Best"
                                              << "None";
    QTest::newRow("overlong") << QString(5000, QLatin1Char('7')) << QString(5000, QLatin1Char('f')) << "Best"
                              << "None";
}

void TstDownloadChoices::unknownStoredTextsReadAsTheDefaults()
{
    QFETCH(QString, storedQuality);
    QFETCH(QString, storedCookies);
    QFETCH(QString, quality);
    QFETCH(QString, cookies);
    makeFile(testEnv().home(), QStringLiteral(".mozilla/firefox/p/cookies.sqlite"));
    {
        // The inner scope matters: QSettings writes its changes out at the latest when it is
        // destroyed, and that has to happen before StartUp::Main() reads the file.
        QSettings raw(testEnv().settingsFile(), platform::settingsFormat());
        raw.setValue(QStringLiteral("DefSettings/defQuality"), storedQuality);
        raw.setValue(QStringLiteral("DefSettings/defCookiesBrowser"), storedCookies);
    }
    FormPtr f(StartUp::Main());
    QCOMPARE(qualityChooser(*f)->currentText(), quality);
    QCOMPARE(cookiesChooser(*f)->currentText(), cookies);
}

ZOK_TEST_MAIN(TstDownloadChoices)
#include "tst_downloadchoices.moc"
