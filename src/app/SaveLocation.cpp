/*
 * Fills the save-location label, either from the folder chooser or from the suggested-folder
 * label. Both routes end in setCaption on that label, so whatever follows a new location hangs on
 * its change, not on this class. The object is a child of the form and goes with it.
 */
#include "app/SaveLocation.h"

#include "platform/desktop/FolderChooser.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

SaveLocation::SaveLocation(Form1 &form) : QObject(&form), f(form)
{
    if (ctl::Label *location = f.Label13[LocationButton])
        connect(ctl::events(location), &ctl::PointerEvents::Click, this, &SaveLocation::ChooseFolder);
    if (ctl::Label *suggested = f.Label13[DefaultFolderLabel])
        connect(ctl::events(suggested), &ctl::PointerEvents::MouseUp, this, [this](Qt::MouseButton, QPointF pos) {
            // A pressed label still receives the release after the pointer is dragged off it; the
            // position check drops that release.
            if (ctl::Label *label = f.Label13[DefaultFolderLabel]; label && label->rect().contains(pos.toPoint()))
                UseDefaultFolder();
        });
}

QString SaveLocation::startFolder(const QString &current, const QString &suggested)
{
    for (const QString &candidate : {current.trimmed(), suggested.trimmed()})
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return candidate;
    return QDir::homePath();
}

void SaveLocation::ChooseFolder()
{
    // The form can be destroyed while the chooser is open, and this object with it, so alive is
    // tested before f is used again.
    const QPointer<Form1> alive(&f);
    const QString chosen = platform::folderChooser().chooseFolder(
        &f, startFolder(f.Label13[SaveLocationLabel]->caption(), f.Label13[DefaultFolderLabel]->caption()));
    // A cancelled chooser keeps the location: an empty one would be stored
    // by the next "Save Settings".
    if (!alive || chosen.isEmpty())
        return;
    f.Label13[SaveLocationLabel]->setCaption(chosen);
}

void SaveLocation::UseDefaultFolder()
{
    f.Label13[SaveLocationLabel]->setCaption(f.Label13[DefaultFolderLabel]->caption());
}
