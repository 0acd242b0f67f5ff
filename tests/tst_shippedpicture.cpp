// The shipped pictures are the PNG files' pixels, made without decoding a
// PNG or loading any image plug-in.
#include "support/TestEnv.h"
#include "ui/ShippedPicture.h"

#include <QApplication>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QTest>
#include <link.h>

namespace {

int onLoaded(dl_phdr_info *info, size_t, void *data)
{
    if (info->dlpi_name && QByteArray(info->dlpi_name).contains("/imageformats/"))
        ++*static_cast<int *>(data);
    return 0;
}

// Image plug-ins loaded into this process so far.
int imagePluginsLoaded()
{
    int count = 0;
    dl_iterate_phdr(onLoaded, &count);
    return count;
}

} // namespace

class TstShippedPicture : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void samePixelsAsTheFile_data();
    void samePixelsAsTheFile();
};

void TstShippedPicture::read_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("program picture") << "zok.png" << QSize(64, 64);
    QTest::newRow("settings picture") << "settings.png" << QSize(60, 64);
    QTest::newRow("missing") << "no-such-picture.png" << QSize();
}

void TstShippedPicture::read()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QPixmap picture = design::shippedPicture(name);
    QCOMPARE(picture.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(picture.size(), size);
    // Asked again (the other window's icon), the picture is shared.
    if (size.isValid())
        QCOMPARE(design::shippedPicture(name).cacheKey(), picture.cacheKey());
    QCOMPARE(imagePluginsLoaded(), 0);
}

void TstShippedPicture::samePixelsAsTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("program picture") << "zok.png";
    QTest::newRow("settings picture") << "settings.png";
}

void TstShippedPicture::samePixelsAsTheFile()
{
    QFETCH(QString, name);
    const QImage shown = design::shippedPicture(name).toImage();
    // The file as the program read it before the pixels were compiled in:
    // decoded, then made a pixmap.
    QImageReader reader(QStringLiteral(ZOK_DATA_DIR "/") + name, "png");
    QImage decoded = QPixmap::fromImage(reader.read()).toImage();
    QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
    // The file's colour space is a label the window never acts on (nothing
    // is colour-managed); the pixels are what is shown.
    decoded.setColorSpace(QColorSpace());
    QCOMPARE(shown.format(), decoded.format());
    QCOMPARE(shown, decoded);
    // A painter on the picture draws on a copy, not on the program's own
    // (read-only) pixels.
    QPixmap painted = design::shippedPicture(name);
    QPainter(&painted).fillRect(0, 0, 4, 4, Qt::red);
    QCOMPARE(design::shippedPicture(name).toImage(), decoded);
    // The same with the pixmap no longer in the cache, its only holder:
    // the pixels it was made from stay as they are.
    QPixmapCache::clear();
    QPixmap alone = design::shippedPicture(name);
    QPixmapCache::clear();
    QPainter(&alone).fillRect(0, 0, 4, 4, Qt::red);
    QCOMPARE(alone.toImage().pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(design::shippedPicture(name).toImage(), decoded);
}

ZOK_TEST_MAIN(TstShippedPicture)
#include "tst_shippedpicture.moc"
