#pragma once
// Links dragged onto the window. Dropped on the address bar, a link takes the
// place of the bar's text (rather than landing inside it where the pointer
// was), selected and ready for ENTER; dropped on the downloads list, it is
// entered as if typed into the bar and ENTER pressed.
#include <QObject>
#include <QString>

class Form1;
class QMimeData;

class AddressDrop : public QObject
{
    Q_OBJECT
public:
    explicit AddressDrop(Form1 &form);

    // The address a drag carries: its first link that is not a local file
    // (encoded, as the downloader takes it), else the first line of its text, trimmed; empty when it carries
    // neither (files only, a picture, blank text).
    static QString droppedAddress(const QMimeData *mime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dropOnBar(const QString &address);
    void dropOnList(const QString &address);

    Form1 &f;
};
