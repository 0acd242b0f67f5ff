#include "sites/ClipboardMonitor.h"

#include "common/LineBreaks.h"
#include "platform/desktop/Clipboard.h"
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
    platform::clipboard().notifyChanges(this, [this] { ClipboardChanged(); });
}

bool ClipboardMonitor::monitoring() const
{
    ctl::CheckBox *box = f.Check1[ClipboardMonitorBox];
    return box && box->value() == 1;
}

void ClipboardMonitor::Tick()
{
    if (!monitoring()) {
        // Off, the monitor has nothing to look at until the box is ticked
        // again (its click starts the timer).
        f.clipboardTimer()->setEnabled(false);
        return;
    }
    runChecks(true);
}

void ClipboardMonitor::ClipboardChanged()
{
    if (monitoring())
        runChecks(false);
}

void ClipboardMonitor::CheckClipboard() { runChecks(false); }

void ClipboardMonitor::runChecks(bool yieldFirst)
{
    if (m_checking) {
        m_changedMeanwhile = true;
        return;
    }
    QPointer<ClipboardMonitor> self(this);
    m_checking = true;
    if (yieldFirst && !yield(self))
        return;
    do {
        m_changedMeanwhile = false;
        if (!checkOnce(self))
            return;
    } while (m_changedMeanwhile);
    m_checking = false;
}

bool ClipboardMonitor::checkOnce(const QPointer<ClipboardMonitor> &self)
{
    if (!platform::clipboard().hasText())
        return true;
    if (!yield(self))
        return false;
    const QString text = platform::clipboard().text();
    if (!text.startsWith(QLatin1String("http")))
        return true;
    if (text == LastClipboardText)
        return true;
    if (!yield(self))
        return false;
    // Several addresses copied as lines would reach the downloader as one
    // address: the first line is the one meant.
    f.Text1->setText(linebreaks::firstLine(text));
    f.Text1->setFocus();
    f.Text1->setSelection(0, static_cast<int>(f.Text1->text().size()));
    LastClipboardText = text;
    return true;
}
