/*
 * Hands out the component the program uses: the registered factory's, or else a DesktopComponent,
 * which goes through the desktop and the standard folders.
 */
#include "platform/ExternalComponent.h"

#include "platform/Desktop.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
ComponentFactory &factory()
{
    static ComponentFactory f = nullptr;
    return f;
}
} // namespace

void DesktopComponent::RunDonation(QWidget *)
{
    desktop().openAddress(QStringLiteral("https://www.paypal.me/"));
}

QString DesktopComponent::GetDefaultFolder()
{
    QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // writableLocation is empty when the place cannot be determined; the fallback path is not
    // created here.
    if (movies.isEmpty())
        movies = QDir::homePath() + QStringLiteral("/Videos");
    return QDir::cleanPath(movies);
}

void setComponentFactory(ComponentFactory f) { factory() = f; }

std::unique_ptr<ExternalComponent> createComponent()
{
    if (factory())
        return factory()();
    return std::make_unique<DesktopComponent>();
}

} // namespace platform
