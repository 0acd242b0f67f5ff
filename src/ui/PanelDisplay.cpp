#include "ui/PanelDisplay.h"

#include "common/PanelTexts.h"

#include "common/NumberText.h"
#include "engine/PausedDownload.h"
#include "engine/PausedDownloadsFile.h"
#include "platform/desktop/Desktop.h"
#include "ui/Form1.h"
#include "ui/ResizeRules.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kPrefixLength = 20;           // "Saving to Location: "
constexpr double kSmallestTitlePoints = 10; // the size of the panel's other texts
} // namespace

PanelDisplay::PanelDisplay(Form1 &form) : QObject(&form), f(form)
{
    connect(f.panelSlideTimer(), &ctl::Timer::Tick, this, &PanelDisplay::SlideUp);
}

void PanelDisplay::attach(int index)
{
    if (ctl::Label *title = f.Label1[index]) {
        connect(title, &ctl::Label::Change, this, [this, index] { FitTitle(index); });
        title->setProperty("zokPanelIndex", index);
        title->installEventFilter(this);
    }
    // A panel made while a cancelled one still fades stands lower than the
    // cancelled one's place: the slide has work again.
    f.panelSlideTimer()->setEnabled(true);
    if (ctl::Label *percent = f.Label3[index])
        connect(percent, &ctl::Label::Change, this, [this, index] { CompletionTest(index); });
    if (ctl::Label *location = f.Label5[index]) {
        auto *events = ctl::events(location);
        connect(events, &ctl::PointerEvents::MouseMove, this, [this, index] { Hover(index); });
        connect(events, &ctl::PointerEvents::MouseUp, this, [this, index] { Open(index); });
        location->setCursor(f.pointingHand());
    }
}

QString PanelDisplay::savedPath(const QString &caption)
{
    const QString shown = paneltexts::shown(paneltexts::kLocation);
    return (caption.startsWith(shown) ? caption.mid(shown.size()) : caption.mid(kPrefixLength)).trimmed();
}

namespace {

// A file a player may be handed: the downloader writes plain files, never
// links (a link may lead to a desktop entry) nor programs.
bool plainFile(const QFileInfo &entry)
{
    constexpr QFile::Permissions kRun = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    return !entry.isSymLink() && entry.isFile() && !(entry.permissions() & kRun);
}

bool within(const QString &folder, const QString &saveFolder)
{
    const QString inner = QFileInfo(folder).canonicalFilePath();
    const QString outer = QFileInfo(saveFolder).canonicalFilePath();
    if (inner.isEmpty() || outer.isEmpty())
        return false;
    return inner == outer || outer == QLatin1String("/") || inner.startsWith(outer + QLatin1Char('/'));
}

} // namespace

QString PanelDisplay::openTarget(const QString &path, const QString &saveFolder)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    const QFileInfo entry(QDir::cleanPath(path));
    if (!saveFolder.isEmpty() && plainFile(entry) && within(entry.absolutePath(), saveFolder))
        return entry.filePath();
    const QFileInfo folder(entry.absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

QString PanelDisplay::saveFolderOf(const PausedDownload &start)
{
    PausedDownload d = start;
    d.destination.clear();
    const QString folder = PausedDownloadsFile::saveFolderOf(d);
    return folder.isEmpty() ? d.workingFolder : folder;
}

void PanelDisplay::RunStarting(const PausedDownload &start)
{
    if (start.panel >= FirstPanel)
        m_saveFolders[start.panel] = saveFolderOf(start);
}

void PanelDisplay::CompletionTest(int index) { CompletionTest(index, f.VideoTitle); }

void PanelDisplay::CompletionTest(int index, const QString &videoTitle)
{
    ctl::Label *percent = f.Label3[index];
    ctl::Label *title = f.Label1[index];
    if (!percent || !title)
        return;
    if (numtext::leadingNumber(percent->caption()) == 100)
        title->setCaption(paneltexts::shown(paneltexts::kCompleted) + videoTitle + m_notes.value(index));
}

void PanelDisplay::setCompletionNote(int index, const QString &note) { m_notes.insert(index, note); }

void PanelDisplay::setTitleTip(int index, const QString &tip, const QString &caption)
{
    if (tip.isEmpty())
        m_tips.remove(index);
    else
        m_tips.insert(index, {tip, caption});
    FitTitle(index);
}

void PanelDisplay::FitTitle(int index)
{
    ctl::Label *title = f.Label1[index];
    if (!title)
        return;
    // The size the title was made with; a smaller one is only lent.
    const auto base = m_titleFonts.find(index);
    const QFont font = base != m_titleFonts.end() ? *base : m_titleFonts.insert(index, title->font()).value();
    const QString whole = ctl::Label::displayText(title->caption());
    const int room = title->width();
    // A text a little too long for its line is written smaller, down to the
    // size of the panel's other texts, before it is cut.
    QFont shownFont = font;
    for (double points = font.pointSizeF(); points >= kSmallestTitlePoints; points -= 1) {
        shownFont.setPointSizeF(points);
        if (QFontMetrics(shownFont).horizontalAdvance(whole) <= room)
            break;
    }
    if (shownFont.pointSizeF() < kSmallestTitlePoints)
        shownFont.setPointSizeF(kSmallestTitlePoints);
    if (title->font() != shownFont)
        title->setFont(shownFont);
    const QFontMetrics metrics(shownFont);
    const QString shown = metrics.horizontalAdvance(whole) > room ? metrics.elidedText(whole, Qt::ElideRight, room)
                                                                  : whole;
    if (title->text() != shown)
        title->setText(shown);
    // A tip is the whole of one caption only, not of those that follow it.
    const auto tip = m_tips.constFind(index);
    if (tip != m_tips.cend() && tip->second == title->caption())
        title->setToolTip(ctl::Label::shownPart(tip->first));
    else
        title->setToolTip(shown == whole ? QString() : whole);
}

bool PanelDisplay::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
        const QVariant index = watched->property("zokPanelIndex");
        if (index.isValid())
            FitTitle(index.toInt());
    }
    return QObject::eventFilter(watched, event);
}

void PanelDisplay::Hover(int index)
{
    ctl::Label *location = f.Label5[index];
    if (!location)
        return;
    location->setUnderline(true);
    location->setToolTip(QLatin1Char(' ') + ctl::Label::shownPart(savedPath(location->caption()))
                         + QLatin1Char(' '));
}

void PanelDisplay::Open(int index)
{
    ctl::Label *location = f.Label5[index];
    if (!location)
        return;
    const auto folder = m_saveFolders.find(index);
    const QString target = openTarget(savedPath(location->caption()),
                                      folder == m_saveFolders.end() ? QString() : folder->second);
    if (!target.isEmpty())
        platform::desktop().openFile(target);
}

void PanelDisplay::SlideOver(int index)
{
    if (index >= FirstPanel)
        m_cancelled.insert(index);
    f.panelSlideTimer()->setEnabled(true);
}

void PanelDisplay::SlideUp()
{
    // CancelPanelIndex is the most recent cancel, however it was set.
    if (f.CancelPanelIndex > 0)
        m_cancelled.insert(f.CancelPanelIndex);
    bool moved = false;
    // In index order: a panel after two cancelled ones closes both gaps.
    for (int s : m_cancelled)
        moved = slideAfter(s) || moved;
    // Panels from below the view may have slid into it.
    if (moved) {
        f.resizeRules()->placePanelsThatMoved();
        emit PanelsMoved();
    } else {
        // Every gap is closed: nothing moves until the next cancel or new
        // panel starts the timer again.
        f.panelSlideTimer()->setEnabled(false);
    }
}

bool PanelDisplay::slideAfter(int s)
{
    ctl::Picture *cancelled = f.Picture2[s];
    ctl::Picture *next = f.Picture2[s + 1];
    if (!cancelled || !next)
        return false;
    // A tick moves the later panels up one pixel at a time, once per panel
    // in the array, while the next panel is still below the cancelled one:
    // at most the number of panels, and never past the cancelled one's top.
    // They are moved by all of it at once, so that a tick costs one move per
    // panel however long the list is.
    const double gap = ctl::top(next) - ctl::top(cancelled);
    if (!(gap > 0))
        return false;
    const double pixels = std::min<double>(f.Picture2.count(), gap);
    for (int k = s; k <= f.Picture2.ubound(); ++k) {
        ctl::Picture *panel = f.Picture2[k + 1];
        if (!panel)
            continue;
        ctl::setTop(panel, ctl::top(panel) - pixels);
        f.Shape1->setTop(ctl::top(panel));
        panel->raise();
    }
    return true;
}
