#include "app/DownloaderConfigFile.h"

#include "ui/Form1.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

DownloaderConfigFile::DownloaderConfigFile(Form1 &form) : QObject(&form), f(form)
{
    connect(f.Label13[1], &ctl::Label::Change, this, &DownloaderConfigFile::onLabelChange);
}

QString DownloaderConfigFile::pathBeside(const QString &defaultFolder)
{
    const qsizetype slash = defaultFolder.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return defaultFolder.left(slash + 1) + QStringLiteral("youtube-dl.conf.txt");
}

QString DownloaderConfigFile::deriveDefPath(const QString &saveLocation, const QString &home)
{
    const QString text = saveLocation.trimmed();
    // Only a folder path changes DefPath; an empty label keeps the last one.
    if (!text.contains(QLatin1Char('/')))
        return QString();
    const bool trailing = text.endsWith(QLatin1Char('/')) && text.size() > 1;
    QString rel = QDir(home).relativeFilePath(QDir::cleanPath(text));
    if (rel == QLatin1String("."))
        rel = QStringLiteral("");
    if (trailing && !rel.isEmpty())
        rel += QLatin1Char('/');
    // The template is relative to the home folder: a folder elsewhere is
    // reached through "..", so the file still lands where the user chose.
    return rel.isNull() ? QStringLiteral("") : rel;
}

QString DownloaderConfigFile::configLine(const QString &outputTemplate, const QString &defPath)
{
    // The downloader splits the line like a shell and expands "%" fields:
    // quote the path and double "%" so that blanks, quotes and percent signs
    // in folder names reach it unchanged.
    QString path = defPath;
    path.replace(QLatin1Char('%'), QLatin1String("%%"));
    QString line = outputTemplate;
    line.replace(QLatin1String("<$DefPath$>"), path);
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return line;
    QString value = line.mid(blank + 1);
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return line.left(blank) + QStringLiteral(" \"") + value + QLatin1Char('"');
}

QString DownloaderConfigFile::currentPath(Form1 &f)
{
    const QString path = f.Label13[12]->caption();
    return path == QLatin1String(kNoPath) ? QString() : path;
}

bool DownloaderConfigFile::rewrite(Form1 &f, QString *error)
{
    const QString path = currentPath(f);
    if (path.isEmpty())
        return false;
    const QByteArray line = configLine(f.OutputTemplate, f.DefPath).toUtf8() + "\r\n";
    QSaveFile file(path);
    // Flushed before the commit: QSaveFile does not notice a write error met
    // while commit() flushes its buffer, and would replace the file with a
    // cut-short one.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(line) == line.size()
                         && file.flush() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

bool DownloaderConfigFile::remove(Form1 &f, QString *error)
{
    const QString path = currentPath(f);
    QFile file(path);
    if (path.isEmpty() || !file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

void DownloaderConfigFile::onLabelChange()
{
    const QString derived = deriveDefPath(f.Label13[1]->caption(), QDir::homePath());
    if (!derived.isNull())
        f.DefPath = derived;
}
