#include "platform/Fonts.h"

#include <QFont>
#include <QStringList>

namespace platform {

void installFontSubstitutions()
{
    const QString sans = QStringLiteral("Liberation Sans");
    const QString dejavu = QStringLiteral("DejaVu Sans");
    QFont::insertSubstitutions(QStringLiteral("Arial"), QStringList() << sans << dejavu);
    QFont::insertSubstitutions(QStringLiteral("Courier New"), QStringList() << QStringLiteral("Liberation Mono")
                                                                            << QStringLiteral("DejaVu Sans Mono"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList() << sans << dejavu);
}

} // namespace platform
