#include "common/NumberText.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Reads the locale in force at the moment of the call, so a candidate has to be set first.
bool decimalIsComma() { return std::string_view(std::localeconv()->decimal_point) == ","; }

// A C library locale whose decimal separator is a comma, as a German or
// French user has. One installed on the machine is used when there is one;
// otherwise one is compiled into a temporary folder and found through LOCPATH.
class CommaLocale
{
public:
    // Leaves LC_NUMERIC as it was on every path. Failure is not an error here: the name stays
    // empty and the comma rows are skipped.
    CommaLocale()
    {
        const char *current = std::setlocale(LC_NUMERIC, nullptr);
        // Copied because a later setlocale call may overwrite the string that the pointer refers
        // to.
        const std::string saved = current ? current : "C";
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR",
                                 "nl_NL.UTF-8", "it_IT.UTF-8"}) {
            // An accepted name is not enough, since the separator must really be a comma.
            if (std::setlocale(LC_NUMERIC, name) && decimalIsComma()) {
                m_name = name;
                break;
            }
        }
        std::setlocale(LC_NUMERIC, saved.c_str());
        if (!m_name.empty())
            return;
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (localedef.isEmpty() || !m_dir.isValid())
            return;
        // -c: write the locale even when the definition draws warnings.
        QProcess p;
        // The slash in the output path makes localedef write into that folder instead of the
        // system's locale archive. Its exit code is not consulted; whether setlocale accepts the
        // result decides.
        p.start(localedef,
                {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                 QStringLiteral("ISO-8859-1"), m_dir.filePath(QStringLiteral("de_DE.ISO-8859-1"))});
        if (!p.waitForFinished(120000))
            return;
        // Kept apart from the value because qgetenv gives an empty array both for an unset
        // variable and for an empty one.
        m_hadLocPath = qEnvironmentVariableIsSet("LOCPATH");
        m_oldLocPath = qgetenv("LOCPATH");
        m_setLocPath = true;
        // Must come before setlocale, which searches this folder. It stays set after the
        // constructor because each comma row selects the locale by name again.
        qputenv("LOCPATH", m_dir.path().toLocal8Bit());
        if (std::setlocale(LC_NUMERIC, "de_DE.ISO-8859-1") && decimalIsComma())
            m_name = "de_DE.ISO-8859-1";
        std::setlocale(LC_NUMERIC, saved.c_str());
    }
    // The environment is put back first; m_dir deletes its folder only after this body has run.
    ~CommaLocale()
    {
        if (m_setLocPath && m_hadLocPath)
            qputenv("LOCPATH", m_oldLocPath);
        else if (m_setLocPath)
            qunsetenv("LOCPATH");
    }
    const std::string &name() const { return m_name; }

private:
    QTemporaryDir m_dir;
    bool m_setLocPath = false;
    bool m_hadLocPath = false;
    QByteArray m_oldLocPath;
    std::string m_name;
};

// Puts LC_NUMERIC to the comma locale for one table row and back afterwards.
class NumericLocaleScope
{
public:
    // The initializer saves the old name before the body switches away from it.
    explicit NumericLocaleScope(const std::string &name) : m_saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        m_active = std::setlocale(LC_NUMERIC, name.c_str()) != nullptr;
    }
    ~NumericLocaleScope() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    bool active() const { return m_active && decimalIsComma(); }

private:
    std::string m_saved;
    bool m_active = false;
};

// A pointer, so that the search and the localedef process start in initTestCase rather than during
// static initialization.
std::unique_ptr<CommaLocale> g_comma;

// Every row of a number table is run twice: under the C locale and under a
// comma-decimal LC_NUMERIC. Reading must not change with the locale.
template <typename... Cells>
void addRow(const char *name, Cells &&...cells)
{
    for (bool comma : {false, true}) {
        auto &row = QTest::addRow("%s%s", name, comma ? " (comma locale)" : "");
        (row << ... << std::forward<Cells>(cells));
        // Streamed last, so commaLocale has to be the last column a table declares.
        row << comma;
    }
}

// Switches to the comma locale when the row asks for it; skips the row when
// this machine can neither provide nor build such a locale.
#define ZOK_ROW_LOCALE()                                                                                          \
    QFETCH(bool, commaLocale);                                                                                    \
    std::unique_ptr<NumericLocaleScope> localeScope;                                                              \
    if (commaLocale) {                                                                                            \
        if (!g_comma || g_comma->name().empty())                                                                  \
            QSKIP("no comma-decimal locale is available or can be built here");                                   \
        localeScope = std::make_unique<NumericLocaleScope>(g_comma->name());                                      \
        QVERIFY2(localeScope->active(), "the comma-decimal LC_NUMERIC did not take effect");                      \
    }

} // namespace

class TstNumberText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void leadingNumber_data();
    void leadingNumber();
    void isNumber_data();
    void isNumber();
    void shortest_data();
    void shortest();
    void shortestReadsBack_data();
    void shortestReadsBack();
};

void TstNumberText::initTestCase() { g_comma = std::make_unique<CommaLocale>(); }

void TstNumberText::cleanupTestCase() { g_comma.reset(); }

void TstNumberText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("commaLocale");
    addRow("whole", "12", 12.0);
    addRow("decimal", "2.5", 2.5);
    addRow("progress field", "  45.2%", 45.2);
    // Blanks between digits are dropped rather than ending the number, so the three digits join to
    // 123.
    addRow("blanks inside digits", "1 2 3", 123.0);
    addRow("tabs and line feeds", "\t1\n0", 10.0);
    addRow("stops at letter", "12abc", 12.0);
    addRow("second separator stops", "1.2.3", 1.2);
    addRow("negative", "-7.5x", -7.5);
    addRow("plus sign", "+3", 3.0);
    addRow("exponent", "1.5E3", 1500.0);
    addRow("exponent with fraction", "1.5E1", 15.0);
    // D works like E: 2 times ten to the power -1 is 0.2.
    addRow("exponent with D and sign", "2d-1", 0.2);
    addRow("exponent without digits", "4E", 4.0);
    // 15 * 16 + 15 = 255; the octal row below gives 1 * 8 + 7 = 15.
    addRow("hex", "&HFF", 255.0);
    addRow("octal", "&o17", 15.0);
    addRow("ampersand alone", "&X1", 0.0);
    addRow("leading separator", ".5", 0.5);
    addRow("empty", "", 0.0);
    addRow("no number", "abc", 0.0);
    addRow("100 with percent", "100%", 100.0);
    addRow("100.0 with percent", "100.0%", 100.0);
    addRow("99.9", "99.9%", 99.9);
    // Past the largest double: no number rather than infinity, which would
    // reach the downloader's options as "inf".
    addRow("too large", "1E400", 0.0);
    // 300 hex digits of 4 bits and 400 octal digits of 3 bits both make 1200 bits, beyond the 1024
    // a double can hold. The outer QString turns the concatenation into the column's type.
    addRow("hex too large", QString(QStringLiteral("&H") + QString(300, QLatin1Char('F'))), 0.0);
    addRow("octal too large", QString(QStringLiteral("&O") + QString(400, QLatin1Char('7'))), 0.0);
}

void TstNumberText::leadingNumber()
{
    // Stands in the test function itself because QSKIP returns from it and the scope object must
    // live until its end.
    ZOK_ROW_LOCALE()
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a tiny relative difference, but an expected 0.0 matches only zero.
    QCOMPARE(numtext::leadingNumber(text), value);
}

// Stricter than leadingNumber: the whole text must be a number. "1 2" and "45%" yield values there
// but are refused here, while blanks around the number are accepted.
void TstNumberText::isNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("commaLocale");
    addRow("whole", "12", true);
    addRow("blanks around", "  5  ", true);
    addRow("decimal", "2.5", true);
    addRow("trailing separator", "5.", true);
    addRow("leading separator", ".5", true);
    addRow("signed", "-3", true);
    addRow("exponent", "1e5", true);
    addRow("hex", "&H1F", true);
    addRow("octal", "&O7", true);
    addRow("bad octal digit", "&O8", false);
    addRow("empty", "", false);
    addRow("blank", "   ", false);
    addRow("letters", "abc", false);
    addRow("trailing letter", "5a", false);
    addRow("blank inside", "1 2", false);
    addRow("separator alone", ".", false);
    addRow("sign alone", "-", false);
    addRow("two separators", "1.2.3", false);
    addRow("percent", "45%", false);
}

void TstNumberText::isNumber()
{
    ZOK_ROW_LOCALE()
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(numtext::isNumber(text), number);
}

void TstNumberText::shortest_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("commaLocale");
    addRow("whole", 5.0, "5");
    addRow("twelve", 12.0, "12");
    addRow("half", 2.5, "2.5");
    addRow("tenth", 0.1, "0.1");
    addRow("negative", -3.25, "-3.25");
    addRow("zero", 0.0, "0");
    addRow("negative zero", -0.0, "0");
    addRow("large", 1e20, "1E+20");
    // Fifteen digits of the largest doubles round past the largest double;
    // their text must still read back as the number.
    addRow("largest double", std::numeric_limits<double>::max(), "1.7976931348623157E+308");
    addRow("largest double, negative", -std::numeric_limits<double>::max(), "-1.7976931348623157E+308");
    addRow("largest with fifteen digits in range", 1.79769313486231e308, "1.79769313486231E+308");
}

void TstNumberText::shortestReadsBack_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("largest double") << std::numeric_limits<double>::max();
    QTest::newRow("next below") << std::nextafter(std::numeric_limits<double>::max(), 0.0);
    QTest::newRow("smallest denormal") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
    QTest::newRow("a third") << 1.0 / 3.0;
}

void TstNumberText::shortestReadsBack()
{
    // The text reads back as the number (to fifteen digits) and gives the
    // same text again: a stored or shown number survives being read.
    QFETCH(double, value);
    const QString text = numtext::shortest(value);
    const double again = numtext::leadingNumber(text);
    QVERIFY2(std::fabs(again - value) <= 1e-14 * std::fabs(value), qPrintable(text));
    QCOMPARE(numtext::shortest(again), text);
}

void TstNumberText::shortest()
{
    ZOK_ROW_LOCALE()
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numtext::shortest(value), text);
}

ZOK_TEST_MAIN(TstNumberText)
#include "tst_numbertext.moc"
