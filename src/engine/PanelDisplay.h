#pragma once
// What the download panels do on their own: the completion title when the
// percentage reaches 100, the save-location line that opens the downloaded
// file, and the slide-up of the panels after a cancelled one.
#include <QObject>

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
    void SlideUp();

private:
    Form1 &f;
};
