// The shipped pictures are read without loading any image plug-in.
#include "support/TestEnv.h"
#include "ui/ShippedPicture.h"

#include <QApplication>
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
    void initTestCase() { Q_INIT_RESOURCE(zok); } // as the main window does
    void read_data();
    void read();
};

void TstShippedPicture::read_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("size");
    QTest::newRow("program picture") << ":/zok.png" << QSize(64, 64);
    QTest::newRow("settings picture") << ":/settings.png" << QSize(60, 64);
    QTest::newRow("missing") << ":/no-such-picture.png" << QSize();
}

void TstShippedPicture::read()
{
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    const QPixmap picture = design::shippedPicture(resource);
    QCOMPARE(picture.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(picture.size(), size);
    // Asked again (the other window's icon), the decoded picture is shared.
    if (size.isValid())
        QCOMPARE(design::shippedPicture(resource).cacheKey(), picture.cacheKey());
    QCOMPARE(imagePluginsLoaded(), 0);
}

ZOK_TEST_MAIN(TstShippedPicture)
#include "tst_shippedpicture.moc"
