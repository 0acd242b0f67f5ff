#pragma once
// How the save folder is chosen on the settings page: "Location" opens the
// folder chooser, and releasing the mouse over the suggested folder after
// "Use:" takes that folder. The save-location label's change handling (the
// folder as seen from the home folder) is the configuration file's.
#include <QObject>

class Form1;

class SaveLocation : public QObject
{
    Q_OBJECT
public:
    explicit SaveLocation(Form1 &form);

    // "Location": a chosen folder becomes the save location; a cancelled
    // chooser changes nothing.
    void ChooseFolder();
    // Release over the suggested folder.
    void UseDefaultFolder();

    // Where the chooser opens: the current save location when it is an
    // existing folder, else the suggested folder, else the home folder.
    static QString startFolder(const QString &current, const QString &suggested);

private:
    Form1 &f;
};
