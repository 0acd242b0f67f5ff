/*
 * Builds the downloader group below the settings page, shows which yt-dlp, ffmpeg and JavaScript
 * runtime were found, and drives fetching a newer yt-dlp or going back to the previous one. An
 * event filter on the page keeps the group's area in place and starts a version read when the area
 * comes into view. Refresh() asks the locator for yt-dlp and hands the version reads to the
 * reader, whose callbacks fill in the lines later. A round number drops answers from an earlier
 * Refresh(), and a pending count decides when Refreshed is emitted. The buttons act on the
 * ReleaseUpdate object, whose signals come back to update the progress bar, the status text and
 * the buttons.
 */
#include "downloader/DownloaderSection.h"

#include "downloader/ReleaseUpdate.h"
#include "downloader/ToolVersions.h"
#include "ui/DesignModel.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"
#include "ui/controls/Widgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <algorithm>
#include <memory>

namespace {
using namespace design;

ctl::Label *buttonLabel(QWidget *parent, const QString &name, const QRectF &r, const QString &caption)
{
    ctl::Label *b = button(parent, name, r, caption, kArea);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
} // namespace

// The update object must not be null: its signals are connected and its state is asked for before
// the constructor returns. The reader is first used in Refresh().
DownloaderSection::DownloaderSection(QWidget *page, Locator locate, ReleaseUpdate *update, VersionReader *reader)
    : QObject(page), m_page(page), m_locate(std::move(locate)), m_update(update), m_reader(reader)
{
    // The area continues the page below its foot: it lies beside the page in
    // the area the page is seen through, in the page's colour, and follows
    // it. The page itself keeps its size and everything on it.
    m_area = new QWidget(page->parentWidget() ? page->parentWidget() : page);
    m_area->setObjectName(QStringLiteral("DownloaderSection"));
    m_area->setAutoFillBackground(true);
    QPalette back = m_area->palette();
    back.setColor(QPalette::Window, kArea);
    m_area->setPalette(back);
    m_area->installEventFilter(this);
    follow();

    const LabelStyle dim{.fore = kDim, .family = kArial, .points = 8.25, .italic = true};
    const LabelStyle wrapped{.wordWrap = true};
    // A separator above it, as between the page's other groups.
    label(m_area, QStringLiteral("DownloaderSeparator"), {16, 2, 544, 1}, QString(),
          {.opaque = true, .back = kGrey});
    label(m_area, QStringLiteral("DownloaderCaption"), {16, 12, 225, 17}, tr("Downloader"));
    m_inUse = label(m_area, QStringLiteral("DownloaderInUse"), {16, 32, 545, 17}, QString());
    m_path = label(m_area, QStringLiteral("DownloaderPath"), {16, 48, 545, 17}, QString(), dim);
    m_ffmpeg = label(m_area, QStringLiteral("FfmpegLine"), {16, 68, 545, 17}, QString());
    m_runtime = label(m_area, QStringLiteral("RuntimeLine"), {16, 86, 545, 30}, QString(), wrapped);

    m_getNewest = buttonLabel(m_area, QStringLiteral("GetNewestButton"), {16, 122, 169, 17},
                              tr("Get the newest yt-dlp"));
    m_nightly = new ctl::CheckBox(m_area, QStringLiteral("NightlyBox"), tr("Nightly build"));
    ctl::setColors(m_nightly, kGrey, kCheckText);
    place(m_nightly, {192, 122, 105, 17});
    m_previous = buttonLabel(m_area, QStringLiteral("UsePreviousButton"), {304, 122, 169, 17},
                             tr("Use the previous version"));

    m_bar = new ctl::ProgressBar(m_area, QStringLiteral("UpdateProgress"));
    place(m_bar, {16, 146, 361, 17});
    m_bar->setBackColor(kGrey);
    m_bar->hide();
    m_cancel = buttonLabel(m_area, QStringLiteral("CancelUpdateButton"), {392, 146, 81, 17}, tr("Cancel"));
    m_cancel->hide();
    m_status = label(m_area, QStringLiteral("UpdateStatus"), {16, 168, 545, 30}, QString(), wrapped);

    // The quality and cookie choices are put here.
    m_holder = new QWidget(m_area);
    m_holder->setObjectName(QStringLiteral("DownloaderChoicesHolder"));
    // The same 360 by 60 as DownloadChoices::kWidth and kHeight; keep them in step.
    place(m_holder, {16, 204, 360, 60});
    m_extrasHolder = new QWidget(m_area);
    m_extrasHolder->setObjectName(QStringLiteral("DownloaderExtrasHolder"));
    place(m_extrasHolder, {16, 268, 545, 80});

    connect(ctl::events(m_getNewest), &ctl::PointerEvents::Click, this, &DownloaderSection::onGetNewest);
    connect(ctl::events(m_previous), &ctl::PointerEvents::Click, this, &DownloaderSection::onUsePrevious);
    connect(ctl::events(m_cancel), &ctl::PointerEvents::Click, m_update, &ReleaseUpdate::cancel);
    connect(m_update, &ReleaseUpdate::Progress, this, &DownloaderSection::onProgress);
    connect(m_update, &ReleaseUpdate::Finished, this, &DownloaderSection::onFinished);
    page->installEventFilter(this);
    updateButtons();
}

// True as soon as part of the area overlaps the viewport. The page's parent is an ancestor of the
// area in both layouts, which mapTo() requires.
bool DownloaderSection::inView() const
{
    if (!m_page->isVisible() || !m_area->isVisible())
        return false;
    const QWidget *viewport = m_page->parentWidget();
    if (!viewport)
        return true;
    const QRect area(m_area->mapTo(viewport, QPoint(0, 0)), m_area->size());
    return area.intersects(viewport->rect());
}

void DownloaderSection::follow()
{
    // As a child the area moves and hides with the page, so a fixed position is enough.
    if (m_area->parentWidget() == m_page) {
        m_area->setGeometry(0, kTop, kWidth, kHeight);
        return;
    }
    // As wide as the page, so that nothing behind shows beside it.
    m_area->setGeometry(m_page->x(), m_page->y() + kTop, std::max(kWidth, m_page->width()), kHeight);
    // isHidden() tells whether the page itself is hidden, not whether a parent is, so the area can
    // be made ready before the window shows.
    m_area->setVisible(!m_page->isHidden());
    if (!m_page->isHidden())
        m_area->raise(); // in front of the page, as the page is in front of the rest
}

// The event must be a mouse event, as the cast is unchecked; eventFilter passes on only the four
// mouse types. Returning true keeps the original from being handled by the area as well.
bool DownloaderSection::forwardToPage(QEvent *event)
{
    // Pressing and dragging on the section moves the page, as on the page.
    auto *e = static_cast<QMouseEvent *>(event);
    // The position goes through global coordinates because area and page are siblings with
    // different origins. The global position is kept, so a drag measures the same distance on
    // either.
    const QPointF pos = m_page->mapFromGlobal(e->globalPosition());
    QMouseEvent copy(e->type(), pos, pos, e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QCoreApplication::sendEvent(m_page, &copy);
    return true;
}

bool DownloaderSection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // Inside the page, Qt itself hands mouse events the area ignores up to the page;
            // forwarding would be a second way there.
            if (m_area->parentWidget() != m_page)
                return forwardToPage(event);
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
    if (watched != m_page)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Hide:
        m_readSinceShown = false;
        follow();
        break;
    case QEvent::Show:
        m_readSinceShown = false;
        follow();
        // Visible only once the show is done.
        QMetaObject::invokeMethod(this, &DownloaderSection::readIfInView, Qt::QueuedConnection);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        follow();
        // A move or resize can bring the section into view, so the check is made after follow()
        // has placed the area.
        readIfInView();
        break;
    default: break;
    }
    // The page's events are only observed here; the page still handles them.
    return QObject::eventFilter(watched, event);
}

void DownloaderSection::readIfInView()
{
    // Once each time the page is shown, when the section comes into view:
    // a page shown only for its upper settings starts no programs.
    if (m_readSinceShown || !inView())
        return;
    // Set before the reads start, so further moves while answers are outstanding don't start them
    // again.
    m_readSinceShown = true;
    Refresh();
}

void DownloaderSection::partDone()
{
    // Callbacks of an older round return before reaching this, so only reads counted by the latest
    // Refresh() lower the number.
    if (--m_pending == 0)
        emit Refreshed();
}

// May be called again while reads are still out. If round 1 is waiting when round 2 starts, its
// late answers find m_round at 2 and are dropped, so they neither overwrite a caption nor lower
// the new count.
void DownloaderSection::Refresh()
{
    // The answers come from the event loop; a section gone by then takes none.
    const QPointer<DownloaderSection> self(this);
    const quint64 round = ++m_round;
    const InUse found = m_locate ? m_locate() : InUse{};
    // Whether a previous version exists may have changed since the last look.
    updateButtons();
    // While an update runs, the status line belongs to its messages.
    if (found.ownCopyDamaged && !m_update->isRunning())
        showStatus(tr("Your own copy of yt-dlp is not the one that was verified (it was changed or "
                      "emptied), so it is not run. \"Get the newest yt-dlp\" puts a verified one back."));
    const QStringList names = ToolVersions::runtimeNames();
    // Every read answers from the event loop, so the count is complete first.
    m_pending = (found.path.isEmpty() ? 0 : 1) + 1 + static_cast<int>(names.size());
    if (found.path.isEmpty()) {
        m_inUse->setCaption(tr("yt-dlp: none found. Click \"Get the newest yt-dlp\" or install it "
                               "(sudo apt-get install yt-dlp)."));
        m_path->setCaption(QString());
    } else {
        m_inUse->setCaption(tr("yt-dlp (reading its version) - %1").arg(found.origin));
        m_path->setCaption(found.path);
        // found is captured by value because this function has returned by the time the answer
        // comes. self is tested first in the callback, since m_round is itself a member.
        m_reader->read(QStringLiteral("yt-dlp"), found.path,
                       [this, self, round, found](const ToolVersions::Probe &p) {
                           if (!self || round != m_round)
                               return;
                           const QString version = p.version.isEmpty()
                                                       ? (p.timedOut ? tr("(did not answer in time)")
                                                                     : tr("(version unknown: it did not run)"))
                                                       : p.version;
                           m_inUse->setCaption(tr("yt-dlp %1 - %2").arg(version, found.origin));
                           partDone();
                       });
    }
    m_reader->read(QStringLiteral("ffmpeg"), QString(), [this, self, round](const ToolVersions::Probe &p) {
        if (!self || round != m_round)
            return;
        m_ffmpeg->setCaption(ToolVersions::ffmpegLine(p));
        partDone();
    });
    // The runtimes are read side by side; the line is written once all are in.
    auto probes = std::make_shared<QList<ToolVersions::Probe>>();
    // Sized beforehand so that each answer goes to the index of its name; the line then keeps the
    // order of names, whichever runtime answers first.
    probes->resize(names.size());
    // Counts the runtimes alone, apart from m_pending. The callbacks share it and the list, which
    // live until the last callback is gone.
    auto left = std::make_shared<int>(static_cast<int>(names.size()));
    m_runtime->setCaption(tr("JavaScript runtime: looking..."));
    for (int i = 0; i < names.size(); ++i)
        m_reader->read(names[i], QString(), [this, self, round, probes, left, i](const ToolVersions::Probe &p) {
            if (!self || round != m_round)
                return;
            (*probes)[i] = p;
            if (--*left == 0)
                m_runtime->setCaption(ToolVersions::runtimeLine(*probes));
            partDone();
        });
}

// Sets every control from the update's present state, so call it after anything that may start or
// end a run.
void DownloaderSection::updateButtons()
{
    const bool running = m_update->isRunning();
    m_previous->setEnabled(!running && m_update->hasPrevious());
    m_previous->setForeColor(m_previous->isEnabled() ? kText : kDim);
    m_getNewest->setEnabled(!running);
    m_getNewest->setForeColor(running ? kDim : kText);
    m_bar->setVisible(running);
    m_cancel->setVisible(running);
}

void DownloaderSection::onGetNewest()
{
    if (m_update->isRunning())
        return;
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    // Shown before start(), so that a message from a run ending inside that call would not be
    // overwritten.
    showStatus(tr("Fetching and checking the newest yt-dlp..."));
    m_update->start(m_nightly->value() == 1);
    updateButtons();
}

void DownloaderSection::onUsePrevious()
{
    QString message;
    m_update->usePrevious(&message);
    showStatus(message);
    // The yt-dlp in use may be another one now, so the lines are read again. Refresh() can replace
    // the message just shown with the one about a damaged copy.
    Refresh();
}

void DownloaderSection::onProgress(qint64 received, qint64 total)
{
    // Without a known total the bar stays where it is. Multiplying first keeps the whole-number
    // division from giving 0 until the end: 3,000,000 of 12,000,000 gives 25.
    if (total > 0)
        m_bar->setValue(static_cast<int>(received * 100 / total));
}

void DownloaderSection::onFinished(bool switched, const QString &message)
{
    showStatus(message);
    // Relies on isRunning() being false by the time Finished is emitted; otherwise the buttons
    // would stay disabled and the bar visible.
    updateButtons();
    // Without a switch the same yt-dlp is in use, so its lines still hold and no programs are
    // started.
    if (switched)
        Refresh();
}

void DownloaderSection::showStatus(const QString &message) { m_status->setCaption(message); }
