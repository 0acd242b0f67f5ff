#include "support/MountNamespace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace mountns {

namespace {

const char *const kMarker = "ZOK_TEST_IN_MOUNT_NAMESPACE";

// A namespace can be made and a tmpfs mounted in it (a container may allow
// the first and not the second).
bool namespacesWork()
{
    static const bool works = [] {
        QTemporaryDir probe;
        QProcess p;
        p.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"),
                 QStringLiteral("-o"), QStringLiteral("size=4k"), QStringLiteral("tmpfs"), probe.path()});
        return probe.isValid() && p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit
               && p.exitCode() == 0;
    }();
    return works;
}

// The mounts made, newest last: taken down before the test's temporary
// folder is removed, which a mount point would keep in place.
QStringList &mounts()
{
    static QStringList list;
    return list;
}

void unmountAll()
{
    while (!mounts().isEmpty())
        ::umount2(QFile::encodeName(mounts().takeLast()).constData(), MNT_DETACH);
}

void remember(const QString &folder)
{
    if (mounts().isEmpty())
        qAddPostRoutine(unmountAll);
    mounts() << folder;
}

} // namespace

bool inside() { return qEnvironmentVariableIsSet(kMarker); }

Outcome runCurrentTestInside()
{
    if (!namespacesWork())
        return Outcome::Unavailable;
    QString which = QLatin1String(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag(); tag && *tag)
        which += QLatin1Char(':') + QLatin1String(tag);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kMarker), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QCoreApplication::applicationFilePath(), which});
    // Generous: the child starts the whole program, maybe under sanitizers.
    if (!child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished();
        return Outcome::Failed;
    }
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? Outcome::Passed : Outcome::Failed;
}

bool mountTmpfs(const QString &folder, qint64 bytes)
{
    if (!inside() || !QDir().mkpath(folder))
        return false;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return false;
    remember(folder);
    return true;
}

bool fill(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    qint64 total = 0;
    // A tmpfs of a few pages fills long before this bound.
    while (total < qint64(64) << 20) {
        const qint64 n = filler.write(block);
        if (n <= 0)
            break;
        total += n;
    }
    // The last page may take a part of a block only.
    while (filler.write("f", 1) == 1) {
    }
    return total < qint64(64) << 20;
}

bool makeReadOnly(const QString &folder)
{
    if (!inside())
        return false;
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs fs
    {
    };
    if (::statvfs(path.constData(), &fs) != 0)
        return false;
    // A namespace may not drop the flags its parent mount was given: keep them.
    unsigned long keep = 0;
    const std::pair<unsigned long, unsigned long> flags[] = {
        {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
        {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    for (const auto &[st, ms] : flags)
        if (fs.f_flag & st)
            keep |= ms;
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return false;
    remember(folder);
    return ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | keep, nullptr) == 0;
}

} // namespace mountns
