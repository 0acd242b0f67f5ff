/*
 * Opens local files and web addresses through QDesktopServices, by way of one replaceable Desktop
 * object that desktop() looks up on each call.
 */
#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {
Desktop *&current()
{
    static Desktop *d = nullptr;
    return d;
}
} // namespace

bool Desktop::openFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool Desktop::openAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

Desktop &desktop()
{
    static Desktop real;
    return current() ? *current() : real;
}

// Only the pointer is kept, so the caller owns d and must reset it before destroying it.
void setDesktop(Desktop *d) { current() = d; }

} // namespace platform
