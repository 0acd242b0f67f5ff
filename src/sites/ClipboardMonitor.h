#pragma once
// With "Monitor Clipboard" ticked, every tick of Timer5 looks at the
// clipboard; a new text beginning with "http" is put into the address bar
// (its first line, trimmed), selected and given the focus, ready for ENTER. The address bar's own change
// handling then trims it and queues it while a download runs.
#include <QObject>
#include <QString>

class Form1;

class ClipboardMonitor : public QObject
{
    Q_OBJECT
public:
    explicit ClipboardMonitor(Form1 &form);

    void Tick();
    void CheckClipboard();
    // The last clipboard text put into the address bar, for the whole run.
    QString LastClipboardText;

private:
    Form1 &f;
};
