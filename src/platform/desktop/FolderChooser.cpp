/*
 * Asks for a folder with Qt's directory dialog, unless setFolderChooser() has put another chooser
 * in its place.
 */
#include "platform/desktop/FolderChooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

namespace platform {

namespace {
FolderChooser *&current()
{
    static FolderChooser *c = nullptr;
    return c;
}
} // namespace

QString FolderChooser::chooseFolder(QWidget *owner, const QString &startFolder)
{
    const QString chosen = QFileDialog::getExistingDirectory(
        owner, QCoreApplication::translate("FolderChooser", "Choose the folder for your downloads"), startFolder,
        QFileDialog::ShowDirsOnly);
    // Cleaning gives one spelling per folder: "/data/films/" becomes "/data/films". A cancelled
    // dialog stays the empty text.
    return chosen.isEmpty() ? QString() : QDir::cleanPath(chosen);
}

FolderChooser &folderChooser()
{
    static FolderChooser real;
    return current() ? *current() : real;
}

void setFolderChooser(FolderChooser *c) { current() = c; }

} // namespace platform
