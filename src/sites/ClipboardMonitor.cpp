#include "sites/ClipboardMonitor.h"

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

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
           || c == u'\v' || c == u'\f' || c == QChar(0x85);
}
} // namespace

ClipboardMonitor::ClipboardMonitor(Form1 &form) : QObject(&form), f(form)
{
    connect(f.Timer5, &ctl::Timer::Tick, this, &ClipboardMonitor::Tick);
}

void ClipboardMonitor::Tick()
{
    ctl::CheckBox *box = f.Check1[ClipboardMonitorBox];
    if (!box || box->value() != 1)
        return;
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
    f.Text1->setText(firstLine(text));
    f.Text1->setFocus();
    f.Text1->setSelection(0, static_cast<int>(f.Text1->text().size()));
    LastClipboardText = text;
}

QString ClipboardMonitor::firstLine(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size() && !isLineBreak(text.at(end)))
        ++end;
    return text.left(end).trimmed();
}

