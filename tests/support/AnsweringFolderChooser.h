#pragma once
// Stands in for the folder chooser in a test: records where it was opened
// and answers with a scripted folder (the empty text is a cancel).
#include "platform/desktop/FolderChooser.h"

#include <QStringList>

class AnsweringFolderChooser : public platform::FolderChooser
{
public:
    AnsweringFolderChooser() { platform::setFolderChooser(this); }
    ~AnsweringFolderChooser() override { platform::setFolderChooser(nullptr); }

    QString chooseFolder(QWidget *, const QString &startFolder) override
    {
        opened << startFolder;
        return answer;
    }

    QString answer;
    QStringList opened;
};
