/*
 * Finds a program, runs it to learn its version, and turns the answer into text for the user.
 * VersionReader::read() settles the path, runs the program with the arguments from
 * versionArguments() and passes the output to parse(); the filled Probe goes to the callback, in
 * the form ffmpegLine() and runtimeLine() take. Versions travel as text and become numbers only
 * inside compare() and supported(). An empty path means not found and an empty version means
 * unreadable, so the path is tested first.
 */
#include "downloader/ToolVersions.h"

#include "platform/ProgramOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVersionNumber>

namespace ToolVersions {

namespace {
// Versions are read as plain ASCII digits whatever the user's locale.
QString firstMatch(const QString &text, const QString &pattern)
{
    // With MultilineOption, ^ and $ match at every line, so a version is still found below a
    // warning printed first.
    const QRegularExpressionMatch m = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Reading stops at the first part that is not a whole number: "2026.08.19" gives 2026, 8, 19,
// while "6.1.1-3ubuntu5" gives 6, 1, 1. Text that starts with no number gives a null version,
// which callers test for.
QVersionNumber numbers(const QString &version)
{
    QList<int> parts;
    for (const QString &p : version.split(QRegularExpression(QStringLiteral("[.-]")))) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok)
            break;
        parts << v;
    }
    return QVersionNumber(parts);
}
} // namespace

QString parse(const QString &name, const QByteArray &output)
{
    const QString text = QString::fromUtf8(output.left(64 * 1024));
    if (name == QLatin1String("yt-dlp"))
        return firstMatch(text, QStringLiteral("^\\s*(\\d{4}\\.\\d{1,2}\\.\\d{1,2}(?:\\.\\d+)?)\\s*$"));
    // \S+ keeps a build's suffix, since this version is shown as printed and supported() has no
    // minimum for it.
    if (name == QLatin1String("ffmpeg"))
        return firstMatch(text, QStringLiteral("^ffmpeg version (\\S+)"));
    if (name == QLatin1String("deno"))
        return firstMatch(text, QStringLiteral("^deno (\\d+\\.\\d+(?:\\.\\d+)?)"));
    if (name == QLatin1String("node"))
        return firstMatch(text, QStringLiteral("^v(\\d+\\.\\d+\\.\\d+)\\s*$"));
    if (name == QLatin1String("bun"))
        return firstMatch(text, QStringLiteral("^(\\d+\\.\\d+\\.\\d+)\\s*$"));
    if (name == QLatin1String("qjs"))
        return firstMatch(text, QStringLiteral("^QuickJS version (\\d{4}-\\d{2}-\\d{2})"));
    return QString();
}

int compare(const QString &a, const QString &b)
{
    const QVersionNumber x = numbers(a), y = numbers(b);
    if (x.isNull() || y.isNull())
        return 0;
    // When the shared parts are equal the longer version is newer: "2026.08.19.232556" comes after
    // "2026.08.19".
    return QVersionNumber::compare(x, y);
}

bool supported(const QString &name, const QString &version)
{
    const QVersionNumber v = numbers(version);
    if (v.isNull())
        return false;
    // Parts compare as numbers, so 2.10 passes a minimum of 2.3.
    if (name == QLatin1String("deno"))
        return v >= QVersionNumber(2, 3);
    if (name == QLatin1String("node"))
        return v >= QVersionNumber(22);
    if (name == QLatin1String("bun"))
        return v >= QVersionNumber(1, 2, 11);
    if (name == QLatin1String("qjs"))
        return v >= QVersionNumber(2023, 12, 9);
    return false;
}

QStringList runtimeNames()
{
    // runtimeLine() reports the first supported probe in the list it gets, so this preference
    // holds only if the probes are passed in this order.
    return {QStringLiteral("deno"), QStringLiteral("node"), QStringLiteral("bun"), QStringLiteral("qjs")};
}

QStringList versionArguments(const QString &name)
{
    if (name == QLatin1String("ffmpeg"))
        return {QStringLiteral("-version")};
    if (name == QLatin1String("qjs"))
        return {QStringLiteral("-h")}; // prints "QuickJS version ..." first
    return {QStringLiteral("--version")};
}

QString ffmpegLine(const Probe &ffmpeg)
{
    if (ffmpeg.path.isEmpty())
        return QCoreApplication::translate(
            "ToolVersions", "ffmpeg: not found. Install it (sudo apt-get install ffmpeg) to merge separate "
                            "video and audio into one file.");
    if (ffmpeg.version.isEmpty())
        return QCoreApplication::translate("ToolVersions", "ffmpeg: found, but its version could not be read%1.")
            .arg(ffmpeg.timedOut ? QCoreApplication::translate("ToolVersions", " (it did not answer in time)")
                                 : QString());
    return QCoreApplication::translate("ToolVersions", "ffmpeg %1: found (merges video and audio).")
        .arg(ffmpeg.version);
}

QString runtimeLine(const QList<Probe> &runtimes)
{
    const QString wanted = QCoreApplication::translate(
        "ToolVersions", "deno 2.3, node 22, bun 1.2.11 or QuickJS 2023-12-09 or newer");
    QStringList tooOld;
    // One supported runtime settles the line, whatever was collected before it. Those found but
    // not accepted are gathered by name, for example "node 18.19.0, qjs (version unknown)".
    for (const Probe &p : runtimes) {
        if (!p.path.isEmpty() && supported(p.name, p.version))
            return QCoreApplication::translate("ToolVersions",
                                               "JavaScript runtime: %1 %2 (full support of YouTube).")
                .arg(p.name, p.version);
        if (!p.path.isEmpty())
            tooOld << (p.version.isEmpty()
                           ? QCoreApplication::translate("ToolVersions", "%1 (version unknown)").arg(p.name)
                           : QStringLiteral("%1 %2").arg(p.name, p.version));
    }
    if (tooOld.isEmpty())
        return QCoreApplication::translate(
                   "ToolVersions", "JavaScript runtime: none found. Install %1 for full support of YouTube.")
            .arg(wanted);
    // Both values go into one arg() call, so a % in a program's version is not taken for a place
    // marker.
    return (tooOld.size() > 1
                ? QCoreApplication::translate(
                    "ToolVersions", "JavaScript runtime: %1 are too old. Install %2 for full support of YouTube.")
                : QCoreApplication::translate(
                    "ToolVersions", "JavaScript runtime: %1 is too old. Install %2 for full support of YouTube."))
        .arg(tooOld.join(QStringLiteral(", ")), wanted);
}

} // namespace ToolVersions

VersionReader::VersionReader(QObject *parent) : QObject(parent) {}

QString VersionReader::find(const QString &name) const
{
    const QString list = m_pathList.isEmpty() ? qEnvironmentVariable("PATH") : m_pathList;
    // Empty PATH entries would mean the current folder: skipped.
    const QStringList folders = list.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return QStandardPaths::findExecutable(name, folders);
}

void VersionReader::read(const QString &name, const QString &path,
                         std::function<void(const ToolVersions::Probe &)> done)
{
    ToolVersions::Probe probe;
    probe.name = name;
    probe.path = path.isEmpty() ? find(name) : path;
    if (probe.path.isEmpty() || !QFileInfo(probe.path).isExecutable()) {
        probe.path.clear();
        // Queued, so done runs after read() has returned and the caller can finish its own setup
        // first. The call is dropped if this reader is destroyed before then.
        QMetaObject::invokeMethod(
            this, [done, probe] { done(probe); }, Qt::QueuedConnection);
        return;
    }
    // Each run fills its own copy of the probe, hence mutable; reads going on side by side share
    // no result.
    platform::runForOutput(probe.path, ToolVersions::versionArguments(name), m_timeLimitMs, this,
                           [done, probe](const platform::ProgramResult &r) mutable {
                               // Output cut off by the time limit is not parsed, so a timed-out
                               // probe keeps an empty version.
                               probe.ran = r.started && !r.timedOut;
                               probe.timedOut = r.timedOut;
                               if (probe.ran)
                                   probe.version = ToolVersions::parse(probe.name, r.output);
                               done(probe);
                           });
}
