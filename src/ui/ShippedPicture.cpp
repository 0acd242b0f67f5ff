#include "ui/ShippedPicture.h"

#include "ShippedPictures.inc"

#include <QImage>
#include <QPixmapCache>

namespace design {

QPixmap shippedPicture(const QString &name)
{
    // The same picture serves several windows (the icon of both windows and
    // the notice's picture): it is made once.
    const QString key = QStringLiteral("zok-shipped:") + name;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    for (const EmbeddedPicture &p : kEmbeddedPictures) {
        if (name != QLatin1String(p.name))
            continue;
        const QImage image(reinterpret_cast<const uchar *>(p.pixels), p.width, p.height,
                           p.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        // An image on const data never writes to it: painting on the pixmap
        // copies the pixels first, so the read-only array needs no copy here.
        picture = QPixmap::fromImage(image);
        QPixmapCache::insert(key, picture);
        break;
    }
    return picture;
}

} // namespace design
