// Caption labels share their palettes: a label looks exactly like a plain
// label given its colours one by one, keeps its colours when its
// surroundings change theirs, and labels with other colours keep theirs.
#include "support/TestEnv.h"
#include "ui/controls/Label.h"
#include "ui/controls/Widgets.h"

#include <QApplication>
#include <QtTest>

namespace {

// A plain label coloured the usual way: its own copy of the palette.
void colourThePlainWay(QLabel *l, const QColor &fore, const QColor &back, bool opaque)
{
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, fore);
    pal.setColor(QPalette::Window, back);
    l->setPalette(pal);
    l->setAutoFillBackground(opaque);
}

} // namespace

class TstLabelPalette : public QObject
{
    Q_OBJECT

private slots:
    void looksLikeAPlainLabel_data();
    void looksLikeAPlainLabel();
    void coloursStayTheLabelsOwn();
};

void TstLabelPalette::looksLikeAPlainLabel_data()
{
    QTest::addColumn<QColor>("fore");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("panel text, transparent") << QColor(224, 224, 224) << QColor(42, 47, 50) << false << true;
    QTest::newRow("panel text, opaque") << QColor(224, 224, 224) << QColor(42, 47, 50) << true << true;
    QTest::newRow("red on grey, opaque") << QColor(255, 65, 65) << QColor(64, 64, 64) << true << true;
    QTest::newRow("fading grey, opaque, disabled") << QColor(101, 101, 101) << QColor(30, 37, 41) << true << false;
}

void TstLabelPalette::looksLikeAPlainLabel()
{
    QFETCH(QColor, fore);
    QFETCH(QColor, back);
    QFETCH(bool, opaque);
    QFETCH(bool, enabled);
    QWidget surface;
    surface.resize(400, 80);
    QPalette around = surface.palette();
    around.setColor(QPalette::Window, QColor(19, 28, 33));
    surface.setPalette(around);
    surface.setAutoFillBackground(true);

    // Two labels of the same colours (the second one, coloured in one go,
    // shares the first's palette) and the plain one.
    auto *first = new ctl::Label(&surface, QStringLiteral("first"));
    auto *shared = new ctl::Label(&surface, QStringLiteral("shared"));
    auto *plain = new QLabel(&surface);
    plain->setTextFormat(Qt::PlainText);
    plain->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    plain->setMargin(0);
    plain->setIndent(0);
    colourThePlainWay(plain, fore, back, opaque);
    first->setOpaque(opaque);
    first->setForeColor(fore);
    first->setBackColor(back);
    shared->setColors(fore, back, opaque);
    for (QLabel *l : {static_cast<QLabel *>(first), static_cast<QLabel *>(shared), plain}) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(10);
        l->setFont(font);
        l->setText(QStringLiteral("Download Progress: 42%"));
        l->setGeometry(0, 0, 200, 24);
        l->setEnabled(enabled);
    }
    const QImage expected = plain->grab().toImage();
    QCOMPARE(first->grab().toImage(), expected);
    QCOMPARE(shared->grab().toImage(), expected);
    QCOMPARE(first->palette().color(QPalette::WindowText), fore);
    QCOMPARE(first->palette().color(QPalette::Window), back);
    QCOMPARE(first->autoFillBackground(), opaque);
}

void TstLabelPalette::coloursStayTheLabelsOwn()
{
    QWidget surface;
    auto *a = new ctl::Label(&surface, QStringLiteral("a"), QStringLiteral("A"));
    auto *b = new ctl::Label(&surface, QStringLiteral("b"), QStringLiteral("B"));
    const QColor text(224, 224, 224), panel(42, 47, 50);
    for (ctl::Label *l : {a, b}) {
        l->setForeColor(text);
        l->setBackColor(panel);
    }
    // One of the two changes: the other keeps its colours.
    b->setForeColor(Qt::red);
    QCOMPARE(a->palette().color(QPalette::WindowText), text);
    QCOMPARE(b->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(b->palette().color(QPalette::Window), panel);
    // The surroundings change colour: the labels keep theirs.
    QPalette around = surface.palette();
    around.setColor(QPalette::WindowText, Qt::blue);
    around.setColor(QPalette::Window, Qt::yellow);
    surface.setPalette(around);
    QCOMPARE(a->palette().color(QPalette::WindowText), text);
    QCOMPARE(a->palette().color(QPalette::Window), panel);
    QCOMPARE(b->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Back to the first colours: the same look as its twin.
    b->setForeColor(text);
    QCOMPARE(b->palette().color(QPalette::WindowText), text);
    b->resize(a->size());
    b->setText(a->text());
    QCOMPARE(b->grab().toImage(), a->grab().toImage());
}

ZOK_TEST_MAIN(TstLabelPalette)
#include "tst_labelpalette.moc"
