/*
 * Maps a group and name to a folder under ZOK_TEST_CACHE and fills it on first use. An existing
 * folder is returned without calling make(), so a name must change whenever its content should.
 */
#include "support/TestCache.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

QString cachePath(const QString &group, const QString &name)
{
    return QStringLiteral(ZOK_TEST_CACHE "/") + group + QLatin1Char('/') + name;
}

QString cachedFolder(const QString &group, const QString &name,
                     const std::function<bool(const QString &scratch, QString *why)> &make, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    const QString folder = cachePath(group, name);
    const QString parent = QFileInfo(folder).path();
    if (QFileInfo(folder).isDir())
        return folder;
    if (!QDir().mkpath(parent))
        return fail(QStringLiteral("the test cache cannot be written"));
    // Made in the same parent folder so that the rename need not cross file systems. On an early
    // return, or when the rename fails, the destructor removes it.
    QTemporaryDir scratch(parent + QStringLiteral("/making-XXXXXX"));
    if (!scratch.isValid())
        return fail(QStringLiteral("the test cache cannot be written"));
    QString why;
    if (!make(scratch.path(), &why))
        return fail(why);
    if (QDir().rename(scratch.path(), folder))
        scratch.setAutoRemove(false);
    // Another program may have made the same at the same time: either is it.
    return QFileInfo(folder).isDir() ? folder
                                     : fail(QStringLiteral("the folder could not be kept in the test cache"));
}
