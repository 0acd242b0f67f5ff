// The settings file's own INI reader and writer, checked against Qt's INI
// format: each reads what the other writes, hand-written files read the
// same, and typed values are never decoded but written back unchanged.
#include "platform/SettingsFile.h"
#include "platform/SupportAddresses.h"
#include "support/FileBytes.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Qt keeps what it read or wrote of a file by its path, whatever the format,
// and reads the file again only when it has changed: each reading here is of
// a copy under a name never used before, so that it goes through the
// format's reader.
QString freshCopy(const QString &path)
{
    // The counter is shared by the whole process, so two calls with the same path still give
    // different names: check1.ini becomes check1.ini.1.ini, then check1.ini.2.ini.
    static int n = 0;
    const QString copy = QStringLiteral("%1.%2.ini").arg(path).arg(++n);
    QFile::copy(path, copy);
    return copy;
}

// Reads one key in the given format. A key that isn't in the file comes back as an invalid
// QVariant, which the empty-list row relies on.
QVariant valueIn(const QString &path, QSettings::Format format, const QString &key)
{
    return QSettings(freshCopy(path), format).value(key);
}

// Every key and value a settings object reads from a file.
QVariantMap contentsOf(const QString &path, QSettings::Format format)
{
    // The map orders entries by key, so two results can be compared without regard to the order in
    // which each format's reader found them.
    QSettings s(freshCopy(path), format);
    QVariantMap map;
    for (const QString &key : s.allKeys())
        map.insert(key, s.value(key));
    return map;
}

// Calls the reader directly on bytes in memory, with no QSettings and so no file cache in between.
// The map is keyed by section and name together, as in "S/a".
QSettings::SettingsMap readOwn(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    platform::ini::read(buffer, map);
    return map;
}

// A value that claims a list of about 2^31 entries in Qt's data stream.
const QByteArray kHugeListClaim = QByteArrayLiteral("@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");

} // namespace

// The tests share m_file: init() gives it a new path before each row, and some tests then point it
// at another file they have written. Later reads in the same test follow that change.
class TstSettingsFile : public QObject
{
    Q_OBJECT
    QString m_file;

private slots:
    void init()
    {
        // A new name for every row (see freshCopy).
        static int row = 0;
        m_file = testEnv().home() + QStringLiteral("/check%1.ini").arg(++row);
    }

    // QtTest runs each slot ending in _data first to build the rows, then calls the slot of the
    // same name once per row. The two names must keep matching.
    void valuesCrossBothWays_data();
    void valuesCrossBothWays();
    void handWrittenFilesReadAsQtReadsThem_data();
    void handWrittenFilesReadAsQtReadsThem();
    void typedValuesAreKeptUndecoded_data();
    void typedValuesAreKeptUndecoded();
    void sectionsAndKeysKeepTheirNames();
    void supportAddressesIgnoreTypedValues();
    void systemWideFileServesWhereTheUserHasNone();
};

void TstSettingsFile::valuesCrossBothWays_data()
{
    QTest::addColumn<QVariant>("value");
    // Each text also serves as its row's name. One literal is split in two because a C++ hex
    // escape takes every hex digit that follows: "\x011" would be the single character 0x11
    // instead of 0x01 and then the digit 1.
    const char *texts[] = {"simple",
                           "/tmp/a, b",
                           " leading blank",
                           "trailing blank ",
                           "semi;colon",
                           "equals=sign",
                           "quo\"te",
                           "back\\slash",
                           "@at the start",
                           "@@two",
                           "@Variant(not typed)",
                           "@Invalid()",
                           "hash # inside",
                           "tab\there",
                           "new\nline",
                           "carriage\rreturn",
                           "",
                           " ",
                           "\x01\x1f control",
                           "\x7f delete",
                           ("x\x01"
                            "1 a digit after a numeric escape"),
                           "Grüße aus Köln €",
                           "emoji 😀 outside the basic plane",
                           "C:\\Users\\name\\Videos",
                           "\"quoted\"",
                           "trailing backslash\\"};
    for (const char *text : texts)
        QTest::newRow(text) << QVariant(QString::fromUtf8(text));
    // Built from a QChar because the array above holds C strings, which would end at the nul. The
    // digit after it matters: a nul written as \0 directly before 7 would read back as the octal
    // escape \07.
    QTest::newRow("nul in the middle") << QVariant(QString(QChar(u'\0')) + QStringLiteral("7 after"));
    QTest::newRow("list")
        << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral(" d")});
    QTest::newRow("list with @ and quotes")
        << QVariant(QStringList{QStringLiteral("@x"), QStringLiteral("q\"q"), QStringLiteral("")});
    QTest::newRow("empty list") << QVariant(QStringList{});
    // The array's size is used because the bytes include a nul, where a plain C string would stop.
    // Taking one off drops the terminator: 14 bytes in the array, 13 in the value.
    static const char bytes[] = "raw\0\xff bytes \x80";
    QTest::newRow("byte array") << QVariant(QByteArray(bytes, sizeof bytes - 1));
}

void TstSettingsFile::valuesCrossBothWays()
{
    QFETCH(QVariant, value);
    const QString key = QStringLiteral("Section/key");
    auto same = [&](const QVariant &read) {
        // An empty list is stored as "no value", as Qt does.
        if (value.typeId() == QMetaType::QStringList && value.toStringList().isEmpty())
            return !read.isValid();
        return read == value;
    };
    {
        // The braces matter: the settings object writes its changes when destroyed, so the file is
        // complete before the next line copies it.
        QSettings qt(m_file, QSettings::IniFormat);
        qt.setValue(key, value);
    }
    const QVariant ours = valueIn(m_file, platform::settingsFormat(), key);
    QVERIFY2(same(ours), qPrintable(filebytes::read(m_file)));
    // Our writer starts from a file that doesn't exist yet, so nothing Qt wrote for the same key
    // can be merged in and hide a missing write.
    m_file += QStringLiteral(".own.ini");
    {
        QSettings own(m_file, platform::settingsFormat());
        own.setValue(key, value);
    }
    QVERIFY2(same(valueIn(m_file, QSettings::IniFormat, key)), qPrintable(filebytes::read(m_file)));
    // Read back by its own reader too.
    QVERIFY2(same(valueIn(m_file, platform::settingsFormat(), key)), qPrintable(filebytes::read(m_file)));
}

void TstSettingsFile::handWrittenFilesReadAsQtReadsThem_data()
{
    QTest::addColumn<QByteArray>("contents");
    // The rows carry no expected values: whatever Qt reads from the same bytes is the expectation.
    QTest::newRow("comments") << QByteArray("; top\n[S]\n;k=hidden\na=1 ; after\nb=\"x;y\" ; after\n");
    QTest::newRow("CR LF and BOM") << QByteArray("\xef\xbb\xbf[S]\r\na=1\r\nb = two words \r\n\r\n");
    // In the file a backslash stands right before the line end, once before LF and once before CR
    // LF.
    QTest::newRow("continued line") << QByteArray("[S]\na=first \\\n second\nb=x\\\r\ny\n");
    QTest::newRow("quoted text over lines") << QByteArray("[S]\na=\"one\ntwo\"\nb=3\n");
    QTest::newRow("unclosed quote") << QByteArray("[S]\na=\"open\nb=4\n");
    // In a, \x41 is a hex escape and \102 an octal one, for A and B. The last line ends in a
    // backslash with no further line to continue on.
    QTest::newRow("escapes") << QByteArray("[S]\na=\\x41\\102\\q\\'\\?\nb=\\x\nc=\\0\\x2a1\nd=end\\\n");
    QTest::newRow("lists") << QByteArray("[S]\na=1, 2 ,3\nb=\"x, y\", z\nc=,\nd=@@p, q\ne= \" s \" , t\n");
    QTest::newRow("typed-looking texts")
        << QByteArray("[S]\na=@Variant(no end\nb=@ByteArray(x)\nc=@Invalid()\nd=@z\n");
    QTest::newRow("general sections") << QByteArray("[general]\na=1\n[%General]\nb=2\n[GENERAL]\nc=3\n");
    // In key names %25 stands for a percent sign and %20 for a blank, while a backslash separates
    // groups, so Sub\a is read as Sub/a. The last two names have a percent sign without a valid
    // code after it.
    QTest::newRow("escaped names")
        << QByteArray("[Sec%20tion]\nSub\\a=1\nK%25ey%20%E9=2\n%U00e9t%U00E9=3\n%zz=4\n%=5\n");
    QTest::newRow("lines without a key") << QByteArray("junk\n[S]\n=no key\nnoequals\n[broken\na=1\n[]\nb=2\n");
    // S is opened again after T and sets a second time, so both readers have to agree on which
    // value survives.
    QTest::newRow("repeated keys and sections") << QByteArray("[S]\na=1\n[T]\nb=1\n[S]\na=2\n");
    QTest::newRow("blanks around names") << QByteArray("[ S ]\n  a  =  1  \n\tb\t=\t2\t\n");
    QTest::newRow("invalid UTF-8") << QByteArray("[S]\na=\xc3\x28\nb=\xff\xfe\n\xc3=x\n");
    // Kept as an array so that its size counts the nuls, at the very start and inside b. Taking
    // one off drops the terminator.
    static const char controlBytes[] = "\x00\x01[S]\na=\x01\x02\nb=x\x00y\n";
    QTest::newRow("control bytes") << QByteArray(controlBytes, sizeof controlBytes - 1);
}

void TstSettingsFile::handWrittenFilesReadAsQtReadsThem()
{
    QFETCH(QByteArray, contents);
    filebytes::write(m_file, contents);
    const QVariantMap qt = contentsOf(m_file, QSettings::IniFormat);
    const QVariantMap ours = contentsOf(m_file, platform::settingsFormat());
    // Comparing the keys first catches keys that only one reader finds. The loop below then needs
    // to walk only Qt's map.
    QCOMPARE(ours.keys(), qt.keys());
    for (auto it = qt.cbegin(); it != qt.cend(); ++it)
        QVERIFY2(ours.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1: %2 / %3")
                                .arg(it.key(), ours.value(it.key()).toString(), it.value().toString())));

    // Rewritten by our writer and by Qt's, Qt reads the same.
    const QString qtCopy = freshCopy(m_file);
    // The two writers need separate copies of the same bytes. Adding a key makes each rewrite its
    // file, and each temporary settings object saves at the end of its own statement, before the
    // comparison reads the results.
    const QString ownCopy = freshCopy(m_file);
    QSettings(qtCopy, QSettings::IniFormat).setValue(QStringLiteral("Added/key"), QStringLiteral("v"));
    QSettings(ownCopy, platform::settingsFormat()).setValue(QStringLiteral("Added/key"), QStringLiteral("v"));
    QCOMPARE(contentsOf(ownCopy, QSettings::IniFormat), contentsOf(qtCopy, QSettings::IniFormat));
}

void TstSettingsFile::typedValuesAreKeptUndecoded_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("list claiming 2^31 entries") << "a=" + kHugeListClaim;
    // The at sign is spelled \x40, so the value shows itself as typed only once escapes are
    // resolved. It must still be written back with the escape, not with a plain @.
    QTest::newRow("escaped at sign") << QByteArray("a=\\x40Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
    QTest::newRow("quoted") << "a=\"" + kHugeListClaim + "\"";
    // One typed entry is enough to leave the whole list undecoded, with the plain x kept in the
    // same raw text.
    QTest::newRow("in a list") << "a=x, " + kHugeListClaim;
    QTest::newRow("date and time") << QByteArray("a=@DateTime(\\0\\0\\0\\x10\\0\\x2)");
    QTest::newRow("rectangle") << QByteArray("a=@Rect(1 2 3 4)");
    QTest::newRow("size") << QByteArray("a = @Size(5 6)");
    QTest::newRow("point") << QByteArray("a=@Point(7 8)");
}

void TstSettingsFile::typedValuesAreKeptUndecoded()
{
    QFETCH(QByteArray, line);
    // The same line stands in two sections: S, where another key is changed, and Other, which
    // isn't touched. Both must survive the rewrite.
    const QByteArray contents = "[Other]\n" + line + "\n[S]\n" + line + "\nkeep=1\n";
    filebytes::write(m_file, contents);
    {
        QSettings own(freshCopy(m_file), platform::settingsFormat());
        QVERIFY(platform::isUndecoded(own.value(QStringLiteral("S/a"))));
        QVERIFY(platform::isUndecoded(own.value(QStringLiteral("Other/a"))));
        QCOMPARE(own.value(QStringLiteral("S/keep")).toString(), QStringLiteral("1"));
        // Writing anything rewrites the whole file: the typed values go back
        // as they stood.
        own.setValue(QStringLiteral("S/keep"), QStringLiteral("2"));
        // Writes at once, so that the status checked next covers the write as well as the read.
        own.sync();
        QCOMPARE(own.status(), QSettings::NoError);
        // The object worked on a copy, so m_file is moved to that copy. The original path still
        // holds the old contents.
        m_file = own.fileName();
    }
    const QByteArray after = filebytes::read(m_file);
    // Everything after the equals sign counts, blanks included. For "a = @Size(5 6)" the value is
    // " @Size(5 6)", so the rewritten line is "a= @Size(5 6)": the blank after the key goes, the
    // one before the value stays.
    const QByteArray value = line.sliced(line.indexOf('=') + 1);
    // The line breaks on both sides make this match whole lines only, one for each section.
    QCOMPARE(after.count("\na=" + value + '\n'), 2);
    QVERIFY2(after.contains("keep=2\n"), after.constData());
    QCOMPARE(readOwn(after).value(QStringLiteral("S/a")).value<platform::UndecodedSetting>().raw, value);
}

void TstSettingsFile::sectionsAndKeysKeepTheirNames()
{
    // Covers a key without a section, two sections that differ from each other only in case,
    // nested groups, letters outside ASCII, and characters with a meaning of their own in the
    // format.
    const QStringList keys = {QStringLiteral("root"),          QStringLiteral("General/inside"),
                              QStringLiteral("general/lower"), QStringLiteral("Sec tion/Sub/deep"),
                              QStringLiteral("Ünï/cödé 日本"), QStringLiteral("per%cent/key=with;signs")};
    {
        QSettings own(m_file, platform::settingsFormat());
        // Each value is derived from its own key, so values swapped between keys would show up.
        for (const QString &key : keys)
            own.setValue(key, key.toUpper());
    }
    const QVariantMap qt = contentsOf(m_file, QSettings::IniFormat);
    QStringList sorted = keys;
    sorted.sort();
    QCOMPARE(qt.keys(), sorted);
    for (const QString &key : keys)
        QCOMPARE(qt.value(key).toString(), key.toUpper());
    const QByteArray bytes = filebytes::read(m_file);
    // A key without a section is stored under [General], which comes first in the file. A real
    // section called General must therefore be told apart from it, as the key comparison above
    // checks.
    QVERIFY2(bytes.startsWith("[General]\nroot=ROOT\n"), bytes.constData());
}

void TstSettingsFile::supportAddressesIgnoreTypedValues()
{
    // This is the settings file that SupportAddresses::read() consults, so the test writes there
    // and not to m_file.
    const QString file = testEnv().settingsFile();
    filebytes::write(file, "[Support]\ndefCompanyName=" + kHugeListClaim + "\ndefSupportEmail=help@example.org\n");
    const platform::SupportAddresses read = platform::SupportAddresses::read();
    // A typed value counts as not set, so the company falls back to its default, while the plain
    // address in the same section is still used.
    QCOMPARE(read.company, platform::SupportAddresses::defaults().company);
    QCOMPARE(read.supportEmail, QStringLiteral("help@example.org"));
}

void TstSettingsFile::systemWideFileServesWhereTheUserHasNone()
{
    // The packager's file, in a folder standing in for /etc/xdg.
    const QString system = testEnv().home() + QStringLiteral("/etc-xdg");
    // The path applies to the whole process and only to settings objects created afterwards, so it
    // must be set before read(). It isn't reset, and this test is declared last, so the others run
    // without it.
    QSettings::setPath(platform::settingsFormat(), QSettings::SystemScope, system);
    filebytes::write(system + QStringLiteral("/ZOKvideoDownloadApp/ZOKvideoDownloadApp.ini"),
                     "[Support]\ndefCompanyName=Packager Ltd\ndefSupportEmail=packager@example.org\n");
    filebytes::write(testEnv().settingsFile(), "[Support]\ndefSupportEmail=user@example.org\n");
    // The fallback works key by key: the user's file has only the address, which wins over the
    // packager's, and the company comes from the system-wide file.
    const platform::SupportAddresses read = platform::SupportAddresses::read();
    QCOMPARE(read.company, QStringLiteral("Packager Ltd"));
    QCOMPARE(read.supportEmail, QStringLiteral("user@example.org"));
}

ZOK_TEST_MAIN(TstSettingsFile)
#include "tst_settingsfile.moc"
