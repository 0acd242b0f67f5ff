// The Windows typefaces the window asks for resolve to real fonts here.
#include "platform/Fonts.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QRawFont>
#include <QtTest>

#include <algorithm>
#include <sched.h>

class TstFonts : public QObject
{
    Q_OBJECT
private slots:
    void windowsNamesResolve_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("fixedPitch");
        QTest::newRow("Arial") << "Arial" << false;
        QTest::newRow("Courier New") << "Courier New" << true;
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << false;
    }
    void windowsNamesResolve()
    {
        QFETCH(QString, family);
        QFETCH(bool, fixedPitch);
        platform::installFontSubstitutions();
        const QFontInfo info{QFont(family, 10)};
        // A resolved face that the font database knows, of the right kind.
        QVERIFY2(QFontDatabase::families().contains(info.family()), qPrintable(info.family()));
        QCOMPARE(info.fixedPitch(), fixedPitch);
    }

    // The reading thread keeps off the processor its maker is on, where the
    // maker may run elsewhere: both start at once.
    void readingThreadKeepsOffItsMakersProcessor()
    {
        cpu_set_t before;
        CPU_ZERO(&before);
        QVERIFY(sched_getaffinity(0, sizeof before, &before) == 0);
        std::vector<int> two;
        for (int cpu = 0; cpu < CPU_SETSIZE && two.size() < 2; ++cpu)
            if (CPU_ISSET(cpu, &before))
                two.push_back(cpu);
        if (two.size() < 2)
            QSKIP("needs two processors");
        // This thread on two processors; the reading thread may have one.
        cpu_set_t pair;
        CPU_ZERO(&pair);
        for (int cpu : two)
            CPU_SET(cpu, &pair);
        QVERIFY(sched_setaffinity(0, sizeof pair, &pair) == 0);
        platform::startReadingFontConfiguration();
        const platform::FontReadingPlace place = platform::fontReadingPlace();
        sched_setaffinity(0, sizeof before, &before);

        QVERIFY(std::find(two.begin(), two.end(), place.makersProcessor) != two.end());
        QCOMPARE(place.allowed.size(), std::size_t(1));
        QVERIFY(place.allowed.front() != place.makersProcessor);
        QVERIFY(std::find(two.begin(), two.end(), place.allowed.front()) != two.end());

        // On one processor there is nowhere else to go: the thread keeps it.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(two.front(), &one);
        QVERIFY(sched_setaffinity(0, sizeof one, &one) == 0);
        platform::startReadingFontConfiguration();
        const platform::FontReadingPlace alone = platform::fontReadingPlace();
        sched_setaffinity(0, sizeof before, &before);
        QCOMPARE(alone.allowed, std::vector<int>{two.front()});
    }

    // Qt's generic families name no face of their own. An application font
    // given as one is drawn in the font file fontconfig picks for the name,
    // in its plain and its bold style.
    void genericApplicationFamilyIsDrawnInFontconfigsPick_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("Sans Serif") << "Sans Serif";
        QTest::newRow("Serif") << "Serif";
        QTest::newRow("Monospace") << "Monospace";
    }
    void genericApplicationFamilyIsDrawnInFontconfigsPick()
    {
        QFETCH(QString, family);
        // The face in fontconfig's file for the name, read by Qt on its own.
        const auto picked = [&family](const QString &style) {
            QProcess fc;
            fc.start(QStringLiteral("fc-match"),
                     {QStringLiteral("-f"), QStringLiteral("%{file}"), family + QLatin1Char(':') + style});
            const bool ran = fc.waitForFinished(10000) && fc.exitCode() == 0;
            return ran ? QRawFont(QString::fromUtf8(fc.readAllStandardOutput()), 12) : QRawFont();
        };
        const QFont before = QApplication::font();
        QApplication::setFont(QFont(family, 9));
        platform::installFontSubstitutions();
        const QRawFont plain = QRawFont::fromFont(QFont(family, 9));
        const QRawFont bold = QRawFont::fromFont(QFont(family, 9, QFont::Bold));
        QApplication::setFont(before);

        const QRawFont plainFile = picked(QStringLiteral("regular"));
        const QRawFont boldFile = picked(QStringLiteral("bold"));
        QVERIFY(plainFile.isValid() && boldFile.isValid());
        QVERIFY(plainFile.fontTable("head") != boldFile.fontTable("head"));
        // The header holds the face's checksum and dates: the same table is
        // the same file.
        QVERIFY(!plain.fontTable("head").isEmpty());
        QCOMPARE(plain.fontTable("head"), plainFile.fontTable("head"));
        QCOMPARE(bold.fontTable("head"), boldFile.fontTable("head"));
    }
};

ZOK_TEST_MAIN(TstFonts)
#include "tst_fonts.moc"
