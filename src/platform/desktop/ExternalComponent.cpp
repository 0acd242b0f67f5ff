/*
 * Opens the donation page through desktop() and picks the default folder for videos;
 * createComponent() returns the installed factory's result or else a DesktopComponent, owned by
 * the caller.
 */
#include "platform/desktop/ExternalComponent.h"

#include "platform/SupportAddresses.h"
#include "platform/desktop/Desktop.h"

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
    // The address is a setting anyone can change: only a web page is opened.
    const QString url = donationUrl(SupportAddresses::read().donation);
    if (!url.isEmpty())
        desktop().openAddress(url);
}

QString DesktopComponent::GetDefaultFolder()
{
    QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (movies.isEmpty())
        movies = QDir::homePath() + QStringLiteral("/Videos");
    return QDir::cleanPath(movies);
}

void setComponentFactory(ComponentFactory f) { factory() = f; }

std::unique_ptr<ExternalComponent> createComponent()
{
    // The factory's result is passed on as it is, nullptr included, so callers have to test it
    // before use.
    if (factory())
        return factory()();
    return std::make_unique<DesktopComponent>();
}

} // namespace platform
