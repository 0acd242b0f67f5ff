#pragma once
// The pictures shipped inside the program (":/zok.png", ":/settings.png").
#include <QPixmap>
#include <QString>

namespace design {

// A shipped PNG picture, read by the built-in PNG reader; null when the
// resource is missing or not a PNG. Qt's own lookup asks every image plug-in
// whether it reads the file first, which loads them all (and the JPEG
// library) at start-up for nothing.
QPixmap shippedPicture(const QString &resource);

} // namespace design
