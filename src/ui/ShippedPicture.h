#pragma once
// The pictures shipped inside the program ("zok.png", "settings.png").
#include <QPixmap>
#include <QString>

namespace design {

// A shipped picture by its file name in data/; null when there is none. The
// pixels are compiled in, so no PNG is decoded: a decoder would also make Qt
// ask every image plug-in whether it reads the file, which loads them all.
QPixmap shippedPicture(const QString &name);

} // namespace design
