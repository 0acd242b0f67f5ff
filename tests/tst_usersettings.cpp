// The typed settings and their table: which stored texts each setting takes,
// and the text it is stored as.
#include "common/UserSettings.h"
#include "support/TestEnv.h"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>

namespace {

const UserSettings::Row *rowOf(const QString &key)
{
    for (const UserSettings::Row &row : UserSettings::rows())
        if (key == QLatin1String(row.key))
            return &row;
    return nullptr;
}

// A setting of the kind the table's comment shows how to add.
struct Counted
{
    int atOnce = 1;
};

} // namespace

class TstUserSettings : public QObject
{
    Q_OBJECT
private slots:
    void everySettingHasOneKey();
    void storedTextsAreTakenOrRefused_data();
    void storedTextsAreTakenOrRefused();
    void defaultsAreReadForAbsentKeys();
    void wholeNumberCodecKeepsItsRange_data();
    void wholeNumberCodecKeepsItsRange();
};

void TstUserSettings::everySettingHasOneKey()
{
    QSet<QString> keys;
    QSet<int> ids;
    for (const UserSettings::Row &row : UserSettings::rows()) {
        const QString key = QLatin1String(row.key);
        QVERIFY2(key.startsWith(QLatin1String("def")), row.key);
        QVERIFY2(!keys.contains(key), row.key);
        QVERIFY2(!ids.contains(int(row.id)), row.key);
        keys.insert(key);
        ids.insert(int(row.id));
        QVERIFY(row.read);
        QVERIFY(row.write);
    }
    QCOMPARE(ids.size(), int(SettingId::DownloadsAtOnce) + 1);
}

void TstUserSettings::storedTextsAreTakenOrRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");   // the stored text loaded
    QTest::addColumn<bool>("taken");     // the setting took it
    QTest::addColumn<QString>("stored"); // what a save then writes; "<none>": nothing

    // Check boxes take a number that rounds to 0 or 1, a half to the even one.
    QTest::newRow("ticked") << "defClipMonitor"
                            << "1" << true << "1";
    QTest::newRow("rounds up to ticked") << "defVidQueue"
                                         << "0.6" << true << "1";
    QTest::newRow("blank padded") << "defNOPlayList"
                                  << " 1 " << true << "1";
    QTest::newRow("half to even, 0.5 is clear") << "defGEObypass"
                                                << "0.5" << true << "0";
    QTest::newRow("half to even, 1.5 is 2") << "defYesPlayList"
                                            << "1.5" << false << "0";
    QTest::newRow("letters") << "defGEOcountry"
                             << "abc" << false << "0";
    QTest::newRow("empty") << "defGEOcountry"
                           << "" << false << "0";
    // Option groups take an index from 0 to 2.
    QTest::newRow("option index") << "defVidLogs"
                                  << "2" << true << "2";
    QTest::newRow("option index too large") << "defVidLogs"
                                            << "3" << false << "<none>";
    QTest::newRow("option index negative") << "defVidReTries"
                                           << "-1" << false << "<none>";
    QTest::newRow("option index hexadecimal") << "defVidReTries"
                                              << "&H1" << true << "1";
    // Texts are taken as they stand; the save location is stored trimmed.
    QTest::newRow("save location") << "defSaveLocation"
                                   << "  /home/me/Clips  " << true << "/home/me/Clips";
    QTest::newRow("country text") << "defISOcountry"
                                  << " Germany DE" << true << " Germany DE";
    // The retry count is shown as typed and stored as its leading number.
    QTest::newRow("retry count in hexadecimal") << "defVidReTriesValue"
                                                << "&H1F" << true << "31";
    QTest::newRow("retry count with an exponent") << "defVidReTriesValue"
                                                  << " 2.5e1 " << true << "25";
    QTest::newRow("retry count not a number") << "defVidReTriesValue"
                                              << "x7" << true << "0";
    QTest::newRow("quality") << "defQuality"
                             << "audio" << true << "audio";
}

void TstUserSettings::storedTextsAreTakenOrRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(QString, stored);
    const UserSettings::Row *row = rowOf(key);
    QVERIFY(row);
    UserSettings settings;
    QSignalSpy loaded(&settings, &UserSettings::Loaded);
    const SettingsValues before = settings.values();

    QCOMPARE(settings.load(*row, text), taken);
    QCOMPARE(loaded.size(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(loaded[0][0].value<SettingId>(), row->id);
    else
        QVERIFY(settings.values() == before);
    const std::optional<QString> written = row->write(settings.values());
    QCOMPARE(written.value_or(QStringLiteral("<none>")), stored);
    // No other setting moved.
    for (const UserSettings::Row &other : UserSettings::rows())
        if (other.id != row->id)
            QCOMPARE(other.write(settings.values()), other.write(before));
}

void TstUserSettings::defaultsAreReadForAbsentKeys()
{
    // What a start with an empty store takes: the defaults the page shows
    // before anything is loaded come back unchanged, but for the texts the
    // store empties and the retry count it sets to 5.
    UserSettings settings;
    SettingsValues page;
    page.saveLocation = QStringLiteral("/home/me/Videos");
    page.countryText = QStringLiteral("ISO Country Codes");
    page.countryCode = QStringLiteral("AA");
    page.retryCount = QStringLiteral("9");
    page.quality = QStringLiteral("720");
    page.logging = 1;
    page.queueing = true;
    settings.setValues(page);
    for (const UserSettings::Row &row : UserSettings::rows())
        settings.load(row, QString::fromLatin1(row.defaultText));
    SettingsValues expected = page;
    expected.saveLocation.clear();
    expected.countryText.clear();
    expected.countryCode.clear();
    expected.retryCount = QStringLiteral("5");
    expected.quality = QStringLiteral("best");
    QVERIFY(settings.values() == expected);
    // The settings stored only away from their defaults are at them now.
    for (const UserSettings::Row &row : UserSettings::rows())
        if (row.written == UserSettings::Written::UnlessDefault)
            QCOMPARE(row.write(settings.values()), QString::fromLatin1(row.defaultText));
}

void TstUserSettings::wholeNumberCodecKeepsItsRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("value"); // the value after reading, from 1
    QTest::newRow("inside") << "4" << true << 4;
    QTest::newRow("lowest") << "1" << true << 1;
    QTest::newRow("highest") << "16" << true << 16;
    QTest::newRow("below") << "0" << false << 1;
    QTest::newRow("above") << "17" << false << 1;
    QTest::newRow("half to even") << "2.5" << true << 2;
    QTest::newRow("not a number") << "4 at once" << false << 1;
}

void TstUserSettings::wholeNumberCodecKeepsItsRange()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(int, value);
    Counted c;
    QCOMPARE((settingtext::readWhole<&Counted::atOnce, 1, 16>(c, text)), taken);
    QCOMPARE(c.atOnce, value);
    QCOMPARE(settingtext::writeWhole<&Counted::atOnce>(c), QString::number(value));
}

ZOK_TEST_MAIN(TstUserSettings)
#include "tst_usersettings.moc"
