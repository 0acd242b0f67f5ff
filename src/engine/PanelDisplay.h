#pragma once
// What the download panels do on their own: the completion title when the
// percentage reaches 100, the save-location line that opens the downloaded
// file, and the slide-up of the panels after a cancelled one.
#include <QObject>
#include <set>

class Form1;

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

    void CompletionTest(int index);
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

private:
    // Closes the gap below cancelled panel s by at most one pixel per panel.
    bool slideAfter(int s);

    Form1 &f;
    // Every panel cancelled so far: each one's gap is kept closed, not only
    // the last one's, so that quick cancels leave no hole.
    std::set<int> m_cancelled;
};
