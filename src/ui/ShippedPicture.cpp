#include "ui/ShippedPicture.h"

#include <QImageReader>

namespace design {

QPixmap shippedPicture(const QString &resource)
{
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace design
