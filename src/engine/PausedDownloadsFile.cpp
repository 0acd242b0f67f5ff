/*
 * Turns paused downloads into text and back, and works out where a download writes so that it can
 * continue in the same folder. fileContents and readFile are the two directions of the format, and
 * a key added to a toJson function needs its counterpart in fromJson or choicesFromJson. On the
 * folder side, templateOf finds the template in a configuration text, saveFolderOf turns a
 * destination or a template into a folder, and saveTemplateFor compares folders. Nothing is kept
 * between calls, and nothing here writes to disk: the caller gets the bytes.
 */
#include "engine/PausedDownloadsFile.h"

#include "platform/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Written as the first line and compared in full by readFile. With another text here, the heading
// of a file already on disk would be taken for a download, fail to parse and end the reading with
// an empty list.
const QByteArray kHeading = "ZOK paused downloads 1";

// The downloader reads a configuration line like a shell: blanks split,
// quotes group, a backslash keeps the next character.
QStringList shellWords(const QString &line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quote.isNull() && c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        // Set for a quote character too, so that "" yields an empty word instead of none.
        inWord = true;
        if (c == QLatin1Char('\\') && quote != QLatin1Char('\'') && i + 1 < line.size()) {
            word += line.at(++i);
        } else if (quote.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\''))) {
            quote = c;
        } else if (c == quote) {
            quote = QChar();
        } else {
            word += c;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QJsonObject toJson(const CommandBuilder::Settings &s, const QString &quality, const QString &cookies)
{
    QJsonObject o;
    o.insert(QStringLiteral("geoBypass"), s.geoBypass);
    o.insert(QStringLiteral("geoBypassCountry"), s.geoBypassCountry);
    o.insert(QStringLiteral("countryCode"), s.countryCode);
    o.insert(QStringLiteral("noPlaylist"), s.noPlaylist);
    o.insert(QStringLiteral("yesPlaylist"), s.yesPlaylist);
    o.insert(QStringLiteral("retryOption"), s.retryOption);
    o.insert(QStringLiteral("retryText"), s.retryText);
    // The template the command carried while there was no configuration file.
    if (!s.outputTemplate.isEmpty())
        o.insert(QStringLiteral("outputTemplate"), s.outputTemplate);
    // Subtitles and the speed limit only when set: a file of a download
    // without them stays as it was before they existed.
    if (!s.extras.subtitleLangs.isEmpty())
        o.insert(QStringLiteral("subtitleLangs"), s.extras.subtitleLangs);
    if (s.extras.embedSubtitles)
        o.insert(QStringLiteral("embedSubtitles"), true);
    if (!s.extras.rateLimit.isEmpty())
        o.insert(QStringLiteral("rateLimit"), s.extras.rateLimit);
    o.insert(QStringLiteral("quality"), quality);
    o.insert(QStringLiteral("cookies"), cookies);
    return o;
}

// The choices as the settings page holds them: every value of its type, or
// the whole set is unknown (the page's at the continuation).
bool choicesFromJson(const QJsonObject &o, PausedDownload &d)
{
    // Filled aside and copied into d.choices only at the end, so a failed check leaves d.choices
    // unset. d.quality and d.cookies are written directly, so they do not tell whether the set was
    // read.
    CommandBuilder::Settings s;
    const auto flag = [&o](const char *key, bool &out) {
        const QJsonValue v = o.value(QLatin1String(key));
        out = v.toBool();
        return v.isBool();
    };
    const auto text = [&o](const char *key, QString &out) {
        const QJsonValue v = o.value(QLatin1String(key));
        out = v.toString();
        return v.isString();
    };
    const QJsonValue retry = o.value(QStringLiteral("retryOption"));
    if (!flag("geoBypass", s.geoBypass) || !flag("geoBypassCountry", s.geoBypassCountry)
        || !text("countryCode", s.countryCode) || !flag("noPlaylist", s.noPlaylist)
        || !flag("yesPlaylist", s.yesPlaylist) || !retry.isDouble() || !text("retryText", s.retryText)
        || !text("quality", d.quality) || !text("cookies", d.cookies))
        return false;
    // A number out of range is pulled in, not refused: 7 becomes 2 and -5 becomes -1.
    s.retryOption = qBound(-1, retry.toInt(), 2);
    // These four may be missing, as toJson writes them only when set; the defaults, empty text and
    // false, then mean the same as not set.
    s.outputTemplate = o.value(QStringLiteral("outputTemplate")).toString();
    s.extras.subtitleLangs = o.value(QStringLiteral("subtitleLangs")).toString();
    s.extras.embedSubtitles = o.value(QStringLiteral("embedSubtitles")).toBool();
    s.extras.rateLimit = o.value(QStringLiteral("rateLimit")).toString();
    d.choices = s;
    return true;
}

// panel and saveTemplate are left out. Quality and cookies are written only together with the
// choices.
QJsonObject toJson(const PausedDownload &d)
{
    QJsonObject o;
    o.insert(QStringLiteral("address"), d.address);
    if (d.choices)
        o.insert(QStringLiteral("choices"), toJson(*d.choices, d.quality, d.cookies));
    o.insert(QStringLiteral("workingFolder"), d.workingFolder);
    o.insert(QStringLiteral("outputTemplate"), d.outputTemplate);
    o.insert(QStringLiteral("title"), d.title);
    o.insert(QStringLiteral("destination"), d.destination);
    o.insert(QStringLiteral("percent"), d.percent);
    o.insert(QStringLiteral("progress"), d.progress);
    o.insert(QStringLiteral("logged"), d.logged);
    o.insert(QStringLiteral("reportedTotal"), d.reportedTotal);
    return o;
}

bool fromJson(const QJsonObject &o, PausedDownload &d)
{
    // A file of an earlier version holds the command line as "arguments":
    // it is never read, and its download continues with the page's choices.
    const QJsonValue address = o.value(QStringLiteral("address"));
    // The address is the one field a download cannot do without; the others fall back to empty
    // text, 0 or false.
    if (!address.isString() || address.toString().trimmed().isEmpty())
        return false;
    d.address = address.toString().trimmed();
    // A damaged set costs only the choices: the result is ignored and the download is still read.
    if (const QJsonValue choices = o.value(QStringLiteral("choices")); choices.isObject())
        choicesFromJson(choices.toObject(), d);
    d.workingFolder = o.value(QStringLiteral("workingFolder")).toString();
    d.outputTemplate = o.value(QStringLiteral("outputTemplate")).toString();
    d.title = o.value(QStringLiteral("title")).toString();
    d.destination = o.value(QStringLiteral("destination")).toString();
    d.percent = o.value(QStringLiteral("percent")).toString();
    d.progress = qBound(0, o.value(QStringLiteral("progress")).toInt(), 100);
    d.logged = o.value(QStringLiteral("logged")).toBool();
    d.reportedTotal = o.value(QStringLiteral("reportedTotal")).toString();
    return true;
}

} // namespace

const QString PausedDownloadsFile::kFileName = QStringLiteral("PausedDownloads.dat");

QByteArray PausedDownloadsFile::fileContents(const QList<PausedDownload> &downloads)
{
    QByteArray out = kHeading + '\n';
    // Compact JSON holds no raw line feed, as one inside a title is escaped, so splitting at line
    // feeds in readFile gives the objects back whole.
    for (const PausedDownload &d : downloads)
        out += QJsonDocument(toJson(d)).toJson(QJsonDocument::Compact) + '\n';
    return out;
}

QList<PausedDownload> PausedDownloadsFile::readFile(const QByteArray &contents, int *leftOut)
{
    QList<PausedDownload> downloads;
    if (leftOut)
        *leftOut = 0;
    QList<QByteArray> lines = contents.split('\n');
    // The heading is optional: without it the first line is read as a download.
    if (!lines.isEmpty() && lines.first().trimmed() == kHeading)
        lines.removeFirst();
    for (const QByteArray &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // Never parsed nor shown: a 10 MB title took hundreds of megabytes.
        if (line.size() > kMaxLineBytes) {
            if (leftOut)
                ++*leftOut;
            continue;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        PausedDownload d;
        // Downloads before the damaged line are kept; those after it are not looked at and not
        // added to *leftOut.
        if (error.error != QJsonParseError::NoError || !doc.isObject() || !fromJson(doc.object(), d))
            break;
        downloads << d;
    }
    return downloads;
}

QString PausedDownloadsFile::filePath() { return platform::writableDataFile(kFileName); }

// Each match overwrites found, so the last one wins, within a line too. An option that ends its
// line has no value and is skipped. A # makes a comment only at the start of the first word.
QString PausedDownloadsFile::templateOf(const QByteArray &configContents)
{
    QString found;
    QByteArray text = configContents;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    for (const QByteArray &raw : text.split('\n')) {
        const QStringList words = shellWords(QString::fromUtf8(raw).trimmed());
        if (words.isEmpty() || words.first().startsWith(QLatin1Char('#')))
            continue;
        for (qsizetype i = 0; i + 1 < words.size(); ++i)
            if (words[i] == QLatin1String("-o") || words[i] == QLatin1String("--output"))
                found = words[i + 1];
    }
    return found;
}

QString PausedDownloadsFile::saveTemplateFor(const PausedDownload &d, const QString &templateNow)
{
    // Without a template at the start it wrote where it runs, and it runs
    // there again.
    const QString folder = saveFolderOf(d);
    if (d.outputTemplate.isEmpty() || folder.isEmpty())
        return QString();
    // The same template in the same working folder writes to the same place.
    if (templateNow == d.outputTemplate)
        return QString();
    // With no destination set, saveFolderOf has to work from the template, here the present one in
    // the old working folder.
    PausedDownload now;
    now.outputTemplate = templateNow;
    now.workingFolder = d.workingFolder;
    if (!templateNow.isEmpty() && saveFolderOf(now) == folder)
        return QString();
    // The folder as the template's fixed part: "%" would start a field.
    QString fixed = folder;
    fixed.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Reached also when there is no template now. A download started with /a/%(title)s.%(ext)s and
    // now facing /b/%(title)s.%(ext)s gets /a/%(title)s.%(ext)s; a folder /a/100% is given as
    // /a/100%%.
    return QDir(fixed).filePath(QStringLiteral("%(title)s.%(ext)s"));
}

QString PausedDownloadsFile::saveFolderOf(const PausedDownload &d)
{
    if (!d.destination.isEmpty())
        return QFileInfo(d.destination).absolutePath();
    if (d.outputTemplate.isEmpty())
        return QString();
    QString t = d.outputTemplate;
    if (t.startsWith(QLatin1String("~/")))
        t = QDir::homePath() + t.mid(1);
    // The folders before the first field; relative ones from the working folder.
    const qsizetype field = t.indexOf(QLatin1String("%("));
    const QString fixed = field < 0 ? t : t.left(field);
    // Cutting at the last slash drops a file name begun before the field: out/clip-%(id)s leaves
    // out/clip-, then out. Without a slash the file goes straight into the working folder.
    const qsizetype slash = fixed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return d.workingFolder;
    const QString folder = fixed.left(slash);
    if (QDir::isAbsolutePath(folder))
        return QDir::cleanPath(folder.isEmpty() ? QStringLiteral("/") : folder);
    // With the working folder /srv, out becomes /srv/out; without one the place is unknown and the
    // result empty.
    return d.workingFolder.isEmpty() ? QString() : QDir::cleanPath(d.workingFolder + QLatin1Char('/') + folder);
}

bool PausedDownloadsFile::partialExists(const QString &destination)
{
    if (destination.isEmpty())
        return false;
    const QFileInfo file(destination);
    if (file.exists())
        return true;
    // Compared as plain names: titles hold "[", "*" and "?", which a name
    // filter would read as patterns.
    const QString name = file.fileName();
    const QString part = name + QStringLiteral(".part");
    const QString state = name + QStringLiteral(".ytdl");
    // A folder that is gone gives an empty list, and so the answer false.
    const QStringList entries = file.dir().entryList(QDir::Files | QDir::Hidden);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const QString &e) { return e == state || e.startsWith(part); });
}

QString PausedDownloadsFile::templateOfFile(const QString &path)
{
    QFile config(path);
    // An unreadable file gives the same empty text as one that sets no template.
    if (path.isEmpty() || !config.open(QIODevice::ReadOnly))
        return QString();
    return templateOf(config.readAll());
}
