// The software-centre entry (AppStream metainfo) and the package's metadata:
// the entry passes appstreamcli's offline validation, and what it names
// agrees with the rest of the tree (desktop entry, icon, licence, version,
// screenshots, Debian changelog).
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// ZOK_SOURCE_DIR is a macro that must expand to a string literal, since QStringLiteral takes
// nothing else. Every path below starts from it, so the tests read the source tree and not an
// installed copy.
const QString kSource = QStringLiteral(ZOK_SOURCE_DIR);
const QString kId = QStringLiteral("io.github.zokvideodownload.zok_video_download");

QString metainfoPath() { return kSource + QStringLiteral("/data/") + kId + QStringLiteral(".metainfo.xml"); }

// The entry's elements in document order, each with its path (e.g.
// "component/launchable"), attributes and own text.
struct Element
{
    // Element names from the root down, joined with "/"; siblings of the same name share one path.
    QString path;
    QXmlStreamAttributes attributes;
    QString text;
};

// A flat list stands in for the XML tree: lookups compare whole paths, so "component/releases"
// does not find the releases inside it.
class Metainfo
{
public:
    // Returns an empty string on success, otherwise the reason. Elements are appended without
    // clearing the list first, so a second call would double every entry.
    QString read()
    {
        QFile file(metainfoPath());
        if (!file.open(QIODevice::ReadOnly))
            return file.errorString();
        QXmlStreamReader xml(&file);
        QStringList path;
        // Indexes into m_elements of the elements not yet closed, innermost last. Indexes stay
        // right when an append moves the list's storage; pointers might not.
        QList<qsizetype> open;
        // atEnd() also turns true on a parse error, so malformed XML ends the loop and is reported
        // after it.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                path.append(xml.name().toString());
                open.append(m_elements.size());
                m_elements.append({path.join(QLatin1Char('/')), xml.attributes(), {}});
            } else if (xml.isCharacters() && !open.isEmpty()) {
                // Text goes to the innermost open element only and may arrive in several pieces,
                // hence the +=. For "<p>a <em>b</em> c</p>", p collects "a  c" and em "b"; closing
                // p then reduces its text to "a c".
                m_elements[open.last()].text += xml.text().toString();
            } else if (xml.isEndElement()) {
                m_elements[open.last()].text = m_elements[open.last()].text.simplified();
                path.removeLast();
                open.removeLast();
            }
        }
        return xml.hasError() ? xml.errorString() : QString();
    }
    QList<Element> all(const QString &path) const
    {
        QList<Element> found;
        for (const Element &e : m_elements)
            if (e.path == path)
                found.append(e);
        return found;
    }
    bool has(const QString &path) const { return !all(path).isEmpty(); }
    // The first match in document order wins. A missing element and an empty one both give an
    // empty string; has() tells them apart.
    QString text(const QString &path) const
    {
        const QList<Element> found = all(path);
        return found.isEmpty() ? QString() : found.first().text;
    }
    QString attribute(const QString &path, const QString &name) const
    {
        const QList<Element> found = all(path);
        return found.isEmpty() ? QString() : found.first().attributes.value(name).toString();
    }

private:
    QList<Element> m_elements;
};

// An unreadable file gives an empty string, so the caller's comparison or match fails there.
QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

} // namespace

// m_entry is filled once in initTestCase() and only read afterwards, so the tests do not depend on
// each other's order.
class TstMetainfo : public QObject
{
    Q_OBJECT

    Metainfo m_entry;

private slots:
    // When this function fails, Qt Test runs none of the test functions, so none of them sees a
    // half-read entry.
    void initTestCase()
    {
        const QString error = m_entry.read();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // appstreamcli's checks, offline, pedantic: no error, warning or info.
    void validates()
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        if (tool.isEmpty())
            QSKIP("appstreamcli is not installed (Debian package appstream): the metainfo was not validated");
        QProcess validate;
        // Both output channels end up in one text, so the failure message shows all the tool
        // printed.
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(tool, {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                              QStringLiteral("--no-color"), metainfoPath()});
        QVERIFY(validate.waitForFinished(60000));
        const QString said = QString::fromUtf8(validate.readAll());
        // The exit code means something only after a normal exit, so the exit status is checked
        // first.
        QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0, qPrintable(said));
        // MultilineOption lets ^ match at the start of each line, not just of the whole output. A
        // line with one of these prefixes fails the test even when the exit code is 0.
        static const QRegularExpression issue(QStringLiteral("^[EWIP]: "), QRegularExpression::MultilineOption);
        QVERIFY2(!said.contains(issue), qPrintable(said));
    }

    void identity()
    {
        QCOMPARE(m_entry.attribute(QStringLiteral("component"), QStringLiteral("type")),
                 QStringLiteral("desktop-application"));
        QCOMPARE(m_entry.text(QStringLiteral("component/id")), kId);
        QCOMPARE(m_entry.text(QStringLiteral("component/name")), QStringLiteral("ZOK Video Download App"));
        // Presence is asked for, not text: an element that holds only attributes or children has
        // empty text and still counts.
        for (const char *field :
             {"summary", "description/p", "content_rating", "releases/release", "screenshots/screenshot"})
            QVERIFY2(m_entry.has(QStringLiteral("component/") + QLatin1String(field)), field);
    }

    // The launchable is the installed desktop entry, and both name the icon
    // theme's icon that is shipped at every size.
    void launchableAndIcon()
    {
        QCOMPARE(m_entry.attribute(QStringLiteral("component/launchable"), QStringLiteral("type")),
                 QStringLiteral("desktop-id"));
        const QString desktopId = m_entry.text(QStringLiteral("component/launchable"));
        const QString entry = kSource + QStringLiteral("/data/") + desktopId;
        // QSettings reads a missing file as an empty one without complaint, so the file's
        // existence is checked beforehand.
        QVERIFY2(QFileInfo(entry).isFile(), qPrintable(entry));
        QSettings desktop(entry, QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        const QString icon = desktop.value(QStringLiteral("Icon")).toString();
        QCOMPARE(m_entry.text(QStringLiteral("component/icon")), icon);
        // This also catches an icon name missing on both sides: two empty strings compare equal,
        // but the path would then end in "/.svg".
        QVERIFY(
            QFileInfo(kSource + QStringLiteral("/data/icons/scalable/") + icon + QStringLiteral(".svg")).isFile());
    }

    // The licence named in the entry is the one in LICENSE and in the
    // package's copyright file.
    void licence()
    {
        QCOMPARE(m_entry.text(QStringLiteral("component/project_license")), QStringLiteral("MIT"));
        QCOMPARE(firstLine(kSource + QStringLiteral("/LICENSE")), QStringLiteral("MIT License"));
        QFile copyright(kSource + QStringLiteral("/debian/copyright"));
        QVERIFY(copyright.open(QIODevice::ReadOnly));
        const QByteArray text = copyright.readAll();
        QVERIFY(text.contains("\nFiles: *\n"));
        QVERIFY(text.contains("\nLicense: MIT\n"));
    }

    // The newest release is the project's version, and so is the Debian
    // changelog's top entry (the package's version and its build date).
    void releaseIsTheProjectVersion()
    {
        // attribute() takes the first release in the document, so the entry has to list its newest
        // release first.
        QCOMPARE(m_entry.attribute(QStringLiteral("component/releases/release"), QStringLiteral("version")),
                 QStringLiteral(ZOK_VERSION));
        // Captures everything between the parentheses: "zok-video-download (1.2.0-1) unstable"
        // gives "1.2.0-1", which would not equal a project version of "1.2.0".
        static const QRegularExpression top(QStringLiteral("^zok-video-download \\(([^)]+)\\) "));
        const QRegularExpressionMatch m = top.match(firstLine(kSource + QStringLiteral("/debian/changelog")));
        QVERIFY(m.hasMatch());
        QCOMPARE(m.captured(1), QStringLiteral(ZOK_VERSION));
    }

    // Every screenshot is one of the README's pictures, at an https address.
    void screenshotsAreTheReadmePictures()
    {
        const QList<Element> images = m_entry.all(QStringLiteral("component/screenshots/screenshot/image"));
        // Without this, an entry with no images would pass, as the loop would have nothing to
        // check.
        QVERIFY(!images.isEmpty());
        QFile readme(kSource + QStringLiteral("/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        for (const Element &element : images) {
            const QString image = element.text;
            QVERIFY2(image.startsWith(QLatin1String("https://")), qPrintable(image));
            // The last "/docs/" counts, in case the address has an earlier one. In "x/docs/a.png"
            // it is found at 1, and mid(2) leaves "docs/a.png", a path relative to the source
            // tree.
            const qsizetype docs = image.lastIndexOf(QLatin1String("/docs/"));
            QVERIFY2(docs >= 0, qPrintable(image));
            const QString local = image.mid(docs + 1);
            QVERIFY2(QFileInfo(kSource + QLatin1Char('/') + local).isFile(), qPrintable(local));
            // The parentheses are those of a Markdown link target, so the README must use exactly
            // this relative path; a longer path that merely contains it does not match.
            QVERIFY2(text.contains(QLatin1Char('(') + local + QLatin1Char(')')), qPrintable(local));
        }
    }
};

ZOK_TEST_MAIN(TstMetainfo)
#include "tst_metainfo.moc"
