#include "sites/ClipboardMonitor.h"

#include "common/LineBreaks.h"
#include "platform/Clipboard.h"
#include "ui/Form1.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
// Returns false when the monitor went away during the yield (the window
// closed), so nothing more may be touched.
bool yield(const QPointer<ClipboardMonitor> &self)
{
    QCoreApplication::processEvents();
    return !self.isNull();
}
} // namespace

ClipboardMonitor::ClipboardMonitor(Form1 &form) : QObject(&form), f(form)
{
    connect(f.clipboardTimer(), &ctl::Timer::Tick, this, &ClipboardMonitor::Tick);
}

void ClipboardMonitor::Tick()
{
    ctl::CheckBox *box = f.Check1[ClipboardMonitorBox];
    if (!box || box->value() != 1) {
        // Off, the monitor has nothing to look at until the box is ticked
        // again (its click starts the timer).
        f.clipboardTimer()->setEnabled(false);
        return;
    }
    QPointer<ClipboardMonitor> self(this);
    if (!yield(self))
        return;
    CheckClipboard();
}

void ClipboardMonitor::CheckClipboard()
{
    QPointer<ClipboardMonitor> self(this);
    if (!platform::clipboard().hasText())
        return;
    if (!yield(self))
        return;
    const QString text = platform::clipboard().text();
    if (!text.startsWith(QLatin1String("http")))
        return;
    if (text == LastClipboardText)
        return;
    if (!yield(self))
        return;
    // Several addresses copied as lines would reach the downloader as one
    // address: the first line is the one meant.
    f.Text1->setText(linebreaks::firstLine(text));
    f.Text1->setFocus();
    f.Text1->setSelection(0, static_cast<int>(f.Text1->text().size()));
    LastClipboardText = text;
}
