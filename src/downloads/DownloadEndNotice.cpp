/*
 * Turns a finished run's panel captions into one desktop notice. RunEnded reads the outcome, title
 * and file path back from the panel's labels, so those captions must be written before it is
 * called. The texts are matched in the user's language, through the same paneltexts::shown.
 */
#include "downloads/DownloadEndNotice.h"

#include "common/PanelTexts.h"
#include "engine/DOSOutputs.h"
#include "engine/OutputInterpreter.h"
#include "platform/desktop/DesktopNotice.h"
#include "ui/Form1.h"

#include <QFileInfo>

DownloadEndNotice::DownloadEndNotice(Form1 &form, platform::DesktopNotice &notice, std::function<bool()> enabled)
    : QObject(&form), f(form), m_notice(notice), m_enabled(std::move(enabled))
{
}

void DownloadEndNotice::RunEnded(int panel, const RunEnding &ending)
{
    // An empty function counts as switched on.
    if (m_enabled && !m_enabled())
        return;
    // The user is looking at the window: the panel tells it all.
    if (f.isVisible() && !f.isMinimized() && f.isActiveWindow())
        return;
    const ctl::Label *title = f.Label1[panel];
    const ctl::Label *location = f.Label5[panel];
    if (!title)
        return;
    const QString caption = title->caption();
    const QString failed = paneltexts::shown(paneltexts::kFailed);
    const QString saving = paneltexts::shown(paneltexts::kLocation);
    const QString completed = paneltexts::shown(paneltexts::kCompleted).trimmed();
    // Both must agree: a successful ending without the completed caption is announced as a
    // failure.
    const bool succeeded = ending.succeeded() && caption.startsWith(completed);
    // Stopped by the user (Cancel, Close All): no news to them.
    if (!succeeded && caption == failed + paneltexts::shown(paneltexts::kStopped))
        return;
    QString file;
    if (location && location->caption().startsWith(saving))
        file = location->caption().mid(saving.size()).trimmed();
    QString name;
    if (succeeded)
        name = caption.mid(completed.size()).trimmed();
    // Failures always arrive here, since their caption holds a reason, not a title.
    // completeBaseName drops just the last suffix: "a.b.mp4" gives "a.b".
    if (name.isEmpty())
        name = !f.VideoTitle.isEmpty() ? f.VideoTitle
               : !file.isEmpty()       ? QFileInfo(file).completeBaseName()
                                       : f.TargetAddress;
    // Stays empty when the location label named no file.
    QString open;
    if (!file.isEmpty())
        open = succeeded ? file : QFileInfo(file).absolutePath();
    QString body = name;
    // The reason goes on a second line, without the failed prefix.
    if (!succeeded && caption.startsWith(failed))
        body += QLatin1Char('\n') + caption.mid(failed.size());
    m_notice.Show(succeeded ? tr(kCompleted) : tr(kFailed), body, open);
}
