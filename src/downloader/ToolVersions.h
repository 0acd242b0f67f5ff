#pragma once
// What the downloader needs beside itself: ffmpeg (merges separate video and
// audio) and a JavaScript runtime it supports (full support of the largest
// video site). Versions are read from each program's own output, in the
// background with a time limit, so a program that hangs cannot hold up the
// window.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace ToolVersions {

// The version a program printed, or empty when its output names none.
// name is "yt-dlp", "ffmpeg", "deno", "node", "bun" or "qjs".
QString parse(const QString &name, const QByteArray &output);

// Compares two versions as yt-dlp writes them ("2026.08.19",
// "2026.08.19.232556"): negative when a is older than b, 0 when equal or
// either cannot be read, positive when newer.
int compare(const QString &a, const QString &b);

// Whether a JavaScript runtime's version is one the downloader supports:
// deno >= 2.3, node >= 22, bun >= 1.2.11, QuickJS >= 2023-12-09.
bool supported(const QString &name, const QString &version);

// The runtimes looked for, in order of preference.
QStringList runtimeNames();
// The arguments that make a program print its version.
QStringList versionArguments(const QString &name);

struct Probe
{
    QString name;
    QString path;    // empty: not found
    QString version; // empty: could not be read
    bool timedOut = false;
    bool ran = false; // started and ended
};

// One line for the user each.
QString ffmpegLine(const Probe &ffmpeg);
QString runtimeLine(const QList<Probe> &runtimes);

} // namespace ToolVersions

// Reads the versions of several programs at once, each with a time limit.
class VersionReader : public QObject
{
    Q_OBJECT
public:
    explicit VersionReader(QObject *parent = nullptr);

    void setTimeLimit(int ms) { m_timeLimitMs = ms; }
    // Programs are looked up on PATH (searchPath: a PATH value; empty: this
    // process's) unless a path is given.
    void setSearchPath(const QString &pathList) { m_pathList = pathList; }

    // Reads name at path (empty path: looked up by name); done gets the probe.
    void read(const QString &name, const QString &path, std::function<void(const ToolVersions::Probe &)> done);

    QString find(const QString &name) const;

private:
    int m_timeLimitMs = 5000;
    QString m_pathList;
};
