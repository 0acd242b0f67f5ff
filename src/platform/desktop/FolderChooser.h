#pragma once
// The folder chooser behind "Location". It offers folders only: a file taken
// as the save folder would make every download fail. Replaceable so that
// tests choose instead of a person.
#include <QString>

class QWidget;

namespace platform {

class FolderChooser
{
public:
    virtual ~FolderChooser() = default;
    // The chosen folder as a full path, or the empty text when the user
    // cancelled. startFolder is shown first when it exists.
    virtual QString chooseFolder(QWidget *owner, const QString &startFolder);
};

FolderChooser &folderChooser();
// Tests install an answering chooser; nullptr restores the real one.
void setFolderChooser(FolderChooser *c);

} // namespace platform
