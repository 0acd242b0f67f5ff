#include "ui/AddressDrop.h"

#include "common/LineBreaks.h"
#include "ui/ControlRoles.h"
#include "ui/Form1.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

AddressDrop::AddressDrop(Form1 &form) : QObject(&form), f(form)
{
    if (f.Text1) {
        f.Text1->setAcceptDrops(true);
        f.Text1->installEventFilter(this);
    }
    // The panels take no drops of their own: what is dropped on them reaches
    // the list that holds them.
    if (ctl::Picture *list = f.Picture1[DownloadsListArea]) {
        list->setAcceptDrops(true);
        list->installEventFilter(this);
    }
}

QString AddressDrop::droppedAddress(const QMimeData *mime)
{
    if (!mime)
        return QString();
    if (mime->hasUrls()) {
        const QList<QUrl> urls = mime->urls();
        for (const QUrl &url : urls)
            if (url.isValid() && !url.isLocalFile() && !url.scheme().isEmpty())
                return url.toString(QUrl::FullyEncoded);
        // Files from a file manager: nothing to download.
        return QString();
    }
    return mime->hasText() ? linebreaks::firstLine(mime->text()) : QString();
}

bool AddressDrop::eventFilter(QObject *watched, QEvent *event)
{
    const bool bar = watched == f.Text1;
    if (!bar && watched != f.Picture1[DownloadsListArea])
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (droppedAddress(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        // The bar's own handling would move its cursor to the pointer.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString address = droppedAddress(drop->mimeData());
        if (address.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        if (bar)
            dropOnBar(address);
        else
            dropOnList(address);
        return true;
    }
    default: return false;
    }
}

void AddressDrop::dropOnBar(const QString &address)
{
    f.Text1->setText(address);
    f.Text1->setFocus();
    f.Text1->selectAll2();
}

void AddressDrop::dropOnList(const QString &address)
{
    // Typed: the bar's change handling runs (queueing it while a download
    // runs). ENTER follows once the drop has been answered, so that the
    // program the link came from is not kept waiting by the download.
    f.Text1->setText(address);
    QTimer::singleShot(0, f.Text1, [bar = f.Text1] {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(bar, &enter);
    });
}
