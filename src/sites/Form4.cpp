#include "sites/Form4.h"

#include "ui/AccessibleActions.h"
#include "ui/KeyboardAccess.h"
#include "ui/QuietAccessibility.h"

#include "platform/DataFolder.h"
#include "sites/DataLines.h"
#include "ui/Palette.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWindow>

namespace sites {

class SitesList::RowWidth : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(size.width(), extent));
        return size;
    }
    int extent = 0;
};

SitesList::SitesList(QWidget *parent, const QString &name) : ctl::ListBox(parent, name), m_rows(new RowWidth(this))
{
    // All rows are alike, so one row's size serves for all: a long list
    // fills and lays out at once.
    setUniformItemSizes(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(m_rows);
}

int SitesList::horizontalExtent() const { return m_rows->extent; }

void SitesList::setHorizontalExtent(int px)
{
    m_rows->extent = px;
    doItemsLayout();
}

} // namespace sites

namespace {

const QColor kFrame(128, 128, 128);
const QColor kList(2, 47, 50);
const int kSideScroll = 4096;

void yield() { QCoreApplication::processEvents(); }

} // namespace

// Owned by the main window, without a frame of its own and without a taskbar
// button.
Form4::Form4(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    buildDesign();

    connect(ctl::events(Label1), &ctl::PointerEvents::MouseUp, this, [this] { Unload(); });
    // The searches run from the event loop, not inside the button's or the
    // box's own event handling, which the window may not outlive.
    connect(ctl::events(Label3), &ctl::PointerEvents::MouseUp, this, &Form4::WholeNameSearch,
            Qt::QueuedConnection);
    connect(Text1, &ctl::TextBox::Change, this, &Form4::searchBoxChanged);
    Text1->installEventFilter(this);
    // A selection made by the program counts as a click too, so the tip
    // follows the moving selection of the searches.
    auto tip = [this] {
        if (QListWidgetItem *item = List1->currentItem())
            List1->setToolTip(item->text());
    };
    connect(List1, &QListWidget::currentRowChanged, this, tip);
    connect(List1, &QListWidget::itemClicked, this, tip);
    ctl::PointerEvents *bar = ctl::events(Picture1);
    connect(bar, &ctl::PointerEvents::MouseDown, this, &Form4::titleBarDown);
    connect(bar, &ctl::PointerEvents::MouseMove, this, &Form4::titleBarMove);

    KeyboardAccess::addAction(this, KeyboardAccess::Kind::Window, tr("Compatible Sites"));
    m_announcement = AccessibleActions::makeAnnouncement(this);
    KeyboardAccess::addAction(Label1, KeyboardAccess::Kind::Button, tr("Close Compatible Sites"));
    KeyboardAccess::addAction(Label3, KeyboardAccess::Kind::Button);
    KeyboardAccess::addAction(Text1, KeyboardAccess::Kind::Control, tr("Search sites"));
    KeyboardAccess::addAction(List1, KeyboardAccess::Kind::Control, tr("Compatible sites"));
    KeyboardAccess::closeOnEscape(this, [this] { Unload(); });
}

QStringList Form4::entriesOf(const QStringList &lines)
{
    QStringList entries;
    entries.reserve(lines.size());
    for (const QString &line : lines)
        if (!line.isEmpty())
            entries << sites::trimBlanks(line.toLower());
    return entries;
}

QString Form4::countText(qint64 n, const QLocale &locale)
{
    QString digits = QString::number(n < 0 ? -n : n).rightJustified(4, QLatin1Char('0'));
    const QString separator = locale.groupSeparator();
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, separator);
    return n < 0 ? locale.negativeSign() + digits : digits;
}

QString Form4::countCaption(int entries, const QLocale &locale)
{
    return tr("Compatible Sites: %1").arg(countText(entries, locale));
}

QString Form4::searchingCaption(int index, int lastIndex, const QLocale &locale)
{
    return tr("Searching: %1 of %2").arg(countText(index, locale), countText(lastIndex, locale));
}

void Form4::Load()
{
    ctl::setColors(List1, kList, ctl::foreColorOf(List1));
    List1->clear();
    ReadURLsListDAT();
    ctl::setGeometry(Picture1, 2, 0, width() - 2, ctl::height(Picture1));
    Shape1 = QRect(2, static_cast<int>(ctl::height(Picture1)) + 2, width() - 2,
                   height() - static_cast<int>(ctl::height(Picture1)) - 2);
    update();
}

void Form4::ReadURLsListDAT()
{
    const QStringList entries = entriesOf(
        sites::readDataLines(platform::shippedDataFile(QStringLiteral("url_list.dat"))));
    List1->addItems(entries);
    List1->setHorizontalExtent(kSideScroll);
    // The count says how many sites there are; the search counter's total is
    // the last index, where a search ends.
    Label2->setCaption(countCaption(List1->count()));
    LastIndex = List1->count() - 1;
}

Form4::Step Form4::step(int i, int search)
{
    QPointer<Form4> self(this);
    List1->setCurrentRow(i);
    // The moving selection and the counter are painted at most once a frame:
    // a step takes far less, and painting every one of them (a scrolled
    // list, sent to the display each time) made a scan through the whole
    // list take seconds. Between frames only these two keep their changes
    // to themselves: held as a whole, the window stopped painting after the
    // first typed letter, and the typed text is to show at once anyway. The
    // yield comes at every entry, so keys, clicks and closing are handled
    // at once.
    const bool frameDue = !m_lastPaint.isValid() || m_lastPaint.elapsed() >= kFrameMs;
    if (frameDue)
        m_lastPaint.start();
    holdScanPaint(!frameDue);
    yield();
    if (!self)
        return Step::Closed;
    if (m_unloaded)
        return Step::Closed;
    // A newer search ran during the yield: its counter stays.
    if (m_latestSearch != search)
        return Step::Superseded;
    // Counted from 1, so that the last entry reads as many as the count says.
    Label4->setCaption(searchingCaption(i + 1, LastIndex + 1));
    emit SearchStep(i);
    return self && !m_unloaded ? Step::Shown : Step::Closed;
}

void Form4::holdScanPaint(bool hold)
{
    for (QWidget *w : {static_cast<QWidget *>(List1), static_cast<QWidget *>(Label4)})
        if (w && w->updatesEnabled() == hold)
            w->setUpdatesEnabled(!hold);
}

void Form4::searchEnded()
{
    // The scan's last step shows, whenever it came.
    holdScanPaint(false);
    if (--m_searches == 0 && m_unloaded)
        deleteLater();
}

void Form4::WholeNameSearch()
{
    if (m_unloaded)
        return;
    QPointer<Form4> self(this);
    searchStarted();
    const int mine = ++m_latestSearch;
    const QString query = Text1->text().toLower();
    // The moving selection and the counter are for the eyes; a screen
    // reader hears the outcome once.
    const QuietAccessibility quiet(scanned());
    const int last = List1->count() - 1;
    bool found = false;
    for (int i = 0; i <= last && !found; ++i) {
        // Closed, or a newer search took over: its text wins, and this one
        // leaves the box alone.
        if (step(i, mine) != Step::Shown) {
            if (self)
                searchEnded();
            return;
        }
        const QListWidgetItem *entry = List1->item(i);
        if (entry && sites::trimBlanks(Text1->text()) == entry->text()) {
            Text1->setText(tr("Found: %1").arg(query));
            found = true;
        }
    }
    if (!found)
        Text1->setText(tr("Not Found: %1").arg(Text1->text()));
    m_heardText = Text1->text();
    AccessibleActions::announce(m_announcement, Text1->text());
    searchEnded();
}

void Form4::FirstLettersSearch()
{
    if (m_unloaded)
        return;
    m_latestLetters = ++m_latestSearch;
    // A key stroke during a first-letters scan starts that scan again at the
    // first entry with the newest text, rather than running a scan of its
    // own inside it: the stale one would walk on after it for nothing.
    if (m_lettersRunning)
        return;
    QPointer<Form4> self(this);
    searchStarted();
    m_lettersRunning = true;
    int mine = m_latestSearch;
    const int last = List1->count() - 1;
    const QuietAccessibility quiet(scanned());
    bool matched = false, takenOver = false;
    for (int i = 0; i <= last; ++i) {
        const Step shown = step(i, mine);
        if (shown == Step::Closed) {
            if (self) {
                m_lettersRunning = false;
                searchEnded();
            }
            return;
        }
        if (shown == Step::Superseded) {
            // A whole-name search asked for since ends this one.
            if (m_latestSearch != m_latestLetters) {
                takenOver = true;
                break;
            }
            mine = m_latestSearch;
            i = -1;
            continue;
        }
        const QListWidgetItem *entry = List1->item(i);
        const QString typed = Text1->text();
        if (entry && sites::trimBlanks(typed) == entry->text().left(typed.size())) {
            matched = true;
            break;
        }
    }
    m_lettersRunning = false;
    if (!takenOver)
        announceLetters(matched);
    searchEnded();
}

QList<QObject *> Form4::scanned() const { return {List1, Label4}; }

void Form4::announceLetters(bool matched)
{
    // A key that leaves the text as it was (Tab into the box, an arrow,
    // Shift) scans again but has nothing new to say.
    const QString typed = Text1->text();
    if (typed == m_heardText)
        return;
    m_heardText = typed;
    const QListWidgetItem *entry = List1->currentItem();
    if (matched && entry)
        AccessibleActions::announce(m_announcement, entry->text());
    else
        AccessibleActions::announce(m_announcement, tr("Not Found: %1").arg(typed));
}

void Form4::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    hide();
    // This may run inside the handling of one of the window's own controls
    // or during a search's yield: the window goes once control is back in
    // the event loop and no search is running.
    if (m_searches == 0)
        deleteLater();
}

void Form4::searchBoxChanged()
{
    if (m_lowering)
        return;
    const QString lower = Text1->text().toLower();
    if (lower != Text1->text()) {
        m_lowering = true;
        Text1->setText(lower);
        m_lowering = false;
    }
    Text1->setCursorPosition(static_cast<int>(Text1->text().size()));
}

bool Form4::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1 && event->type() == QEvent::KeyRelease
        && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
        QMetaObject::invokeMethod(this, &Form4::FirstLettersSearch, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void Form4::titleBarDown(Qt::MouseButton button, QPointF pos)
{
    if (button != Qt::LeftButton)
        return;
    m_drag = Drag::Pending;
    m_dragOffset = Picture1->mapTo(this, pos.toPoint());
}

void Form4::titleBarMove(Qt::MouseButtons buttons, QPointF pos)
{
    if (!(buttons & Qt::LeftButton) || m_drag == Drag::None)
        return;
    // The window system moves the window itself where it can; elsewhere the
    // window follows the pointer.
    if (m_drag == Drag::Pending) {
        QWindow *w = windowHandle();
        m_drag = w && w->startSystemMove() ? Drag::System : Drag::Manual;
    }
    if (m_drag == Drag::Manual)
        move(Picture1->mapToGlobal(pos.toPoint()) - m_dragOffset);
}

void Form4::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette::kArea);
    p.setPen(kFrame);
    p.drawRect(Shape1.adjusted(0, 0, -1, -1));
}

void Form4::closeEvent(QCloseEvent *e)
{
    // However the window is closed, it is unloaded.
    e->ignore();
    Unload();
}
