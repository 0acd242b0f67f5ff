// The Windows typefaces the window asks for resolve to real fonts here.
#include "platform/Fonts.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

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
};

ZOK_TEST_MAIN(TstFonts)
#include "tst_fonts.moc"
