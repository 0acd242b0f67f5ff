#pragma once
// The side panel's two lists of video websites and their headings, read once
// at start-up from the sources file; a button release over a list opens the
// selected site in the web browser.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class Form1;

namespace ctl {
class ListView;
}

struct VideoSourceEntry
{
    QString name;
    QString address;
    bool operator==(const VideoSourceEntry &) const = default;
};

// What the sources file says: each heading when a line gives one, and the
// rows of both lists in file order.
struct VideoSourcesFile
{
    std::optional<QString> mainHeading;  // "mainlist", caption of Label11(0)
    std::optional<QString> subHeading;   // "sublist", caption of Label11(2)
    QList<VideoSourceEntry> general;     // ListView1(0)
    QList<VideoSourceEntry> alternative; // ListView1(1)
};

class VideoSources : public QObject
{
    Q_OBJECT
public:
    explicit VideoSources(Form1 &form);

    // Reads the sources file at path into the two lists and headings. A
    // missing or unreadable file leaves both as they are.
    void LoadVideoSources(const QString &path);
    // The lists' look and behaviour, set once after they have been filled.
    void PrepareSourceLists();

    // The records of the file's lines. Each line is classified by the
    // case-sensitive word it begins with and split at every comma; fields are
    // not trimmed and fields a line lacks leave their step undone.
    static VideoSourcesFile parse(const QStringList &lines);
    // Only web pages are handed to the desktop: the file can be edited by
    // anyone who can write to the program's folder.
    static bool isWebAddress(const QString &address);

private:
    void hover(int index);
    void open(int index);

    Form1 &f;
};
