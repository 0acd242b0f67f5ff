#include "platform/DataFolder.h"

#include "platform/AppFolder.h"

namespace platform {

QString writableDataFile(const QString &fileName)
{
    return applicationFolder() + QLatin1Char('/') + fileName;
}

QString shippedDataFile(const QString &fileName)
{
    return applicationFolder() + QLatin1Char('/') + fileName;
}

} // namespace platform
