// The Windows typefaces the window asks for resolve to real fonts here.
#include "platform/desktop/Fonts.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QRawFont>
#include <QtTest>

class TstFonts : public QObject
{
    Q_OBJECT
private slots:
    void windowsNamesResolve_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("fixedPitch");
        // The metric-compatible face each name answers to (fonts-liberation
        // is one of the program's dependencies), in plain, bold and italic.
        QTest::addColumn<QString>("answer");
        QTest::newRow("Arial") << "Arial" << false << "Liberation Sans";
        QTest::newRow("Courier New") << "Courier New" << true << "Liberation Mono";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << false << "Liberation Sans";
    }
    void windowsNamesResolve()
    {
        QFETCH(QString, family);
        QFETCH(bool, fixedPitch);
        QFETCH(QString, answer);
        if (!QFontDatabase::families().contains(answer))
            QSKIP("the metric-compatible fonts are not installed");
        platform::installFontSubstitutions();
        const QFontInfo info{QFont(family, 10)};
        // A resolved face that the font database knows, of the right kind.
        QVERIFY2(QFontDatabase::families().contains(info.family()), qPrintable(info.family()));
        QCOMPARE(info.fixedPitch(), fixedPitch);
        for (const QFont &font : {QFont(family, 10), QFont(family, 9, QFont::Bold), QFont(family, 12, -1, true)}) {
            const QFontInfo styled(font);
            QCOMPARE(styled.family(), answer);
            QCOMPARE(styled.bold(), font.bold());
            QCOMPARE(styled.italic(), font.italic());
        }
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
