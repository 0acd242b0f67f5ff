#include "app/NumberText.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QtTest>

class TstNumberText : public QObject
{
    Q_OBJECT
private slots:
    void leadingNumber_data();
    void leadingNumber();
    void isNumber_data();
    void isNumber();
    void shortest_data();
    void shortest();
};

void TstNumberText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("decimal") << "2.5" << 2.5;
    QTest::newRow("progress field") << "  45.2%" << 45.2;
    QTest::newRow("blanks inside digits") << "1 2 3" << 123.0;
    QTest::newRow("tabs and line feeds") << "\t1\n0" << 10.0;
    QTest::newRow("stops at letter") << "12abc" << 12.0;
    QTest::newRow("second separator stops") << "1.2.3" << 1.2;
    QTest::newRow("negative") << "-7.5x" << -7.5;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("exponent") << "1.5E3" << 1500.0;
    QTest::newRow("exponent with D and sign") << "2d-1" << 0.2;
    QTest::newRow("exponent without digits") << "4E" << 4.0;
    QTest::newRow("hex") << "&HFF" << 255.0;
    QTest::newRow("octal") << "&o17" << 15.0;
    QTest::newRow("ampersand alone") << "&X1" << 0.0;
    QTest::newRow("leading separator") << ".5" << 0.5;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("100 with percent") << "100%" << 100.0;
    QTest::newRow("100.0 with percent") << "100.0%" << 100.0;
    QTest::newRow("99.9") << "99.9%" << 99.9;
}

void TstNumberText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(numtext::leadingNumber(text), value);
}

void TstNumberText::isNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::newRow("whole") << "12" << true;
    QTest::newRow("blanks around") << "  5  " << true;
    QTest::newRow("decimal") << "2.5" << true;
    QTest::newRow("trailing separator") << "5." << true;
    QTest::newRow("leading separator") << ".5" << true;
    QTest::newRow("signed") << "-3" << true;
    QTest::newRow("exponent") << "1e5" << true;
    QTest::newRow("hex") << "&H1F" << true;
    QTest::newRow("octal") << "&O7" << true;
    QTest::newRow("bad octal digit") << "&O8" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("trailing letter") << "5a" << false;
    QTest::newRow("blank inside") << "1 2" << false;
    QTest::newRow("separator alone") << "." << false;
    QTest::newRow("sign alone") << "-" << false;
    QTest::newRow("two separators") << "1.2.3" << false;
    QTest::newRow("percent") << "45%" << false;
}

void TstNumberText::isNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(numtext::isNumber(text), number);
}

void TstNumberText::shortest_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 5.0 << "5";
    QTest::newRow("twelve") << 12.0 << "12";
    QTest::newRow("half") << 2.5 << "2.5";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("negative") << -3.25 << "-3.25";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("large") << 1e20 << "1E+20";
}

void TstNumberText::shortest()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numtext::shortest(value), text);
}

ZOK_TEST_MAIN(TstNumberText)
#include "tst_numbertext.moc"
