/*
 * Keeps three files side by side in the application folder: a link to the fake program under the
 * downloader's name, and the same name with .script and .record added. The script is written
 * before a run and the record is read after it, so the files are the only state shared between
 * calls.
 */
#include "support/FakeDownloader.h"

#include <QDir>
#include <QFile>

namespace fakedl {

namespace {
// An unknown escape or a lone final backslash is kept as it stands. \x needs two more characters:
// \x41 gives 0x41, the letter A.
QString unescape(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const QChar c = s[++i];
        if (c == u'n')
            out += u'\n';
        else if (c == u'r')
            out += u'\r';
        else if (c == u't')
            out += u'\t';
        else if (c == u'\\')
            out += u'\\';
        else if (c == u'x' && i + 2 < s.size()) {
            out += QChar(s.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += u'\\';
            out += c;
        }
    }
    return out;
}
} // namespace

void install(const QString &appFolder, const QStringList &script, const QString &name)
{
    const QString target = appFolder + u'/' + name;
    // QFile::link does not replace an existing file, so the old name has to go first. Dropping the
    // record keeps earlier starts out of records().
    QFile::remove(target);
    QFile::remove(target + QStringLiteral(".record"));
    QFile::link(QStringLiteral(ZOK_FAKE_DOWNLOADER), target);
    QFile f(target + QStringLiteral(".script"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(script.join(u'\n').toUtf8() + '\n');
}

void uninstall(const QString &appFolder)
{
    for (const QString &name : {QStringLiteral("yt-dlp"), QStringLiteral("youtube-dl")}) {
        QFile::remove(appFolder + u'/' + name);
        QFile::remove(appFolder + u'/' + name + QStringLiteral(".script"));
        QFile::remove(appFolder + u'/' + name + QStringLiteral(".record"));
    }
}

QList<Record> records(const QString &appFolder, const QString &name)
{
    QList<Record> out;
    QFile f(appFolder + u'/' + name + QStringLiteral(".record"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // Lines are split before unescaping, so an escaped line feed stays inside its value. A cwd
    // line opens a record, and the arg lines after it join that record.
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1String("cwd "))) {
            out.append(Record{unescape(line.mid(4)), {}});
        } else if (line.startsWith(QLatin1String("arg ")) && !out.isEmpty()) {
            out.last().args << unescape(line.mid(4));
        }
    }
    return out;
}

} // namespace fakedl
