#pragma once
// What the download panels do on their own: the completion title when the
// percentage reaches 100, the save-location line that opens the downloaded
// file (or, for anything else the downloader named, the folder it is in),
// and the slide-up of the panels after a cancelled one.
#include <QFont>
#include <QHash>
#include <QObject>
#include <QString>
#include <map>
#include <set>
#include <utility>

class Form1;
struct PausedDownload;

class PanelDisplay : public QObject
{
    Q_OBJECT
public:
    explicit PanelDisplay(Form1 &form);

    // Connects the handlers of a newly created panel.
    void attach(int index);

    // The downloaded file named by a save-location caption: the text after
    // the "Saving to Location: " prefix, without surrounding blanks.
    static QString savedPath(const QString &caption);
    // What a click on the save-location line opens for path: the file
    // itself only when it is a regular file (not a link, not marked
    // executable) inside saveFolder, else the folder it is in; empty when
    // there is no such folder or path is not a full path ("Resolving...").
    static QString openTarget(const QString &path, const QString &saveFolder);
    // The folder a run sends its download into: the output template's
    // folders (the template in force at its start), else its working folder.
    static QString saveFolderOf(const PausedDownload &start);

    // A run starts in its panel: its save folder is kept for the panel.
    void RunStarting(const PausedDownload &start);

    void CompletionTest(int index);
    // The same with the title of that panel's own run (several run side by side).
    void CompletionTest(int index, const QString &videoTitle);
    // What the completion title of panel i adds after the video title (the
    // playlist item, a file that was there already).
    void setCompletionNote(int index, const QString &note);
    // The whole text behind panel i's title while its caption is this
    // shortened one (empty tip: the title itself).
    void setTitleTip(int index, const QString &tip, const QString &caption);
    // A title wider than its label is written smaller, and if it is still
    // too wide cut with an ellipsis, on its one line; the whole text is then
    // its tooltip.
    void FitTitle(int index);
    void Hover(int index);
    void Open(int index);
    // Panel i has been cancelled: the panels after it slide up into its
    // place, alongside the slides of earlier cancels.
    void SlideOver(int index);
    // One slide tick (Timer3): for every cancelled panel, the panels after
    // it move up while the next one stands lower than it. The timer runs
    // only while that has work: from a cancel or a new panel until a tick
    // moves nothing.
    void SlideUp();

signals:
    // A slide tick moved panels up.
    void PanelsMoved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Closes the gap below cancelled panel s by at most one pixel per panel.
    bool slideAfter(int s);

    Form1 &f;
    // Every panel cancelled so far: each one's gap is kept closed, not only
    // the last one's, so that quick cancels leave no hole.
    std::set<int> m_cancelled;
    // Each panel's save folder, from the start of its run.
    std::map<int, QString> m_saveFolders;
    QHash<int, QString> m_notes;
    QHash<int, std::pair<QString, QString>> m_tips; // tip, and the caption it is for
    QHash<int, QFont> m_titleFonts;
};
