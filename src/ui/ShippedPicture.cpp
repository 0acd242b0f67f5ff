#include "ui/ShippedPicture.h"

#include <QImageReader>
#include <QPixmapCache>

namespace design {

QPixmap shippedPicture(const QString &resource)
{
    // The same picture serves several windows (the icon of both windows and
    // the notice's picture): it is decoded once.
    QPixmap picture;
    if (QPixmapCache::find(resource, &picture))
        return picture;
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    picture = QPixmap::fromImage(reader.read());
    if (!picture.isNull())
        QPixmapCache::insert(resource, picture);
    return picture;
}

} // namespace design
