#include "history/Form3.h"

#include "ui/KeyboardAccess.h"

#include "platform/desktop/Desktop.h"
#include "ui/Units.h"
#include "ui/WindowMeasures.h"
#include "ui/controls/FirstShow.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/Label.h"
#include "ui/controls/PointerEvents.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Widgets.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QUrl>
#include <QWindow>
#include <algorithm>

namespace {

const QColor kWindowBack(19, 28, 33);
const QColor kStrip(42, 47, 50);
const QColor kBright(224, 224, 224);
const QColor kRowText(192, 192, 192);
const QColor kRowBack(2, 47, 50);
const QColor kLine(128, 128, 128);

constexpr int kWidth = 1079;
constexpr int kHeight = 177;
// The bottom edge stands this far above the bottom of the screen (800 window
// units, clear of a taskbar).
constexpr double kBottomGapUnits = 800;

struct Column
{
    const char *caption;
    int width;
};
constexpr Column kColumns[] = {{QT_TRANSLATE_NOOP("Form3", "Video Name"), 300},
                               {QT_TRANSLATE_NOOP("Form3", "Address (URL)"), 559},
                               {QT_TRANSLATE_NOOP("Form3", "Date & Time"), 200}};

// Marks a header whose items are drawn in the window's colours.
constexpr const char *kColoured = "zokColoured";

// The header's look follows two switches: the window's colours (set once at
// load) and the push-button style (toggled by LV_FlatHeaders).
void setHeaderLook(QHeaderView *header)
{
    if (!header->property(kColoured).toBool()) {
        header->setStyleSheet(QString());
        return;
    }
    const QString border = header->sectionsClickable() ? QStringLiteral("border: 2px outset rgb(64,64,64);")
                                                       : QStringLiteral("border: none;");
    header->setStyleSheet(QStringLiteral("QHeaderView { background-color: rgb(19,28,33); }"
                                         "QHeaderView::section { background-color: rgb(19,28,33);"
                                         " color: rgb(224,224,224); padding: 0px 4px; %1 }")
                              .arg(border));
}

// The look is a style sheet, whose machinery takes half a megabyte when it
// is first used: a window loaded hidden at start-up gets it when it is
// shown, with the switches as they are then.
constexpr const char *kLookPending = "zokLookPending";

void requestLookOnShow(QHeaderView *header)
{
    if (header->property(kLookPending).toBool())
        return;
    header->setProperty(kLookPending, true);
    ctl::onNextShow(header->window(), header, [header] {
        header->setProperty(kLookPending, false);
        // The style's smallest section again, from the header font.
        header->setMinimumSectionSize(-1);
        setHeaderLook(header);
    });
}

void applyHeaderLook(QHeaderView *header)
{
    if (header->window()->isVisible())
        setHeaderLook(header);
    else
        requestLookOnShow(header);
}

} // namespace

Form3::Form3(QWidget *owner) : ctl::Picture(owner, QStringLiteral("Form3"))
{
    // A borderless window of its owner: no taskbar entry, kept above the owner.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setBackColor(kWindowBack);
    QFont face(QStringLiteral("MS Sans Serif"));
    face.setPointSizeF(8.25);
    setFont(face);
    resize(kWidth, kHeight);

    Picture1 = new ctl::Picture(this, QStringLiteral("Picture1"));
    Picture1->setBackColor(kStrip);
    ctl::setGeometry(Picture1, 0, 0, 1073, 25);

    Label1 = new ctl::Label(Picture1, QStringLiteral("Label1"), QStringLiteral("X"));
    Label1->setFontSpec(QStringLiteral("MS Sans Serif"), 8.25, true);
    Label1->setForeColor(kBright);
    Label1->setOpaque(false);
    Label1->setAlignment(Qt::AlignCenter);
    ctl::setGeometry(Label1, 1040, 5, 25, 17);

    ListView1 = new ctl::ListView(this, QStringLiteral("ListView1"));
    ListView1->setColumnCount(0);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setIndentation(0);
    ListView1->setUniformRowHeights(true);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setFixedHeight(19);
    ListView1->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Picture4 = new ctl::Picture(this, QStringLiteral("Picture4"));
    Picture4->setBackColor(kWindowBack);
    ctl::setGeometry(Picture4, 0, 0, 1059, 25);

    Picture3 = new ctl::Picture(this, QStringLiteral("Picture3"));
    Picture3->setBackColor(kStrip);
    Line1 = Picture3->addLine(QStringLiteral("Line1"), 0, 0, 0, 0, kLine);

    Shape1 = addRectangle(QStringLiteral("Shape1"), 0, 0, 0, 0, kLine);

    Picture2 = new ctl::Picture(this, QStringLiteral("Picture2"));
    Picture2->hide();
    Timer1 = new ctl::Timer(Picture2, QStringLiteral("Timer1"), 200, false);

    connect(Timer1, &ctl::Timer::Tick, this, &Form3::RestyleHeader);
    connect(ctl::events(Label1), &ctl::PointerEvents::MouseUp, this, &Form3::Unload);
    auto *strip = ctl::events(Picture1);
    connect(strip, &ctl::PointerEvents::MouseDown, this, [this](Qt::MouseButton b, QPointF pos) {
        if (b == Qt::LeftButton)
            m_pressPos = pos;
    });
    connect(strip, &ctl::PointerEvents::MouseMove, this, &Form3::onStripMove);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { OpenRow(item); });

    KeyboardAccess::addAction(this, KeyboardAccess::Kind::Window, tr("Download History"));
    KeyboardAccess::addAction(Label1, KeyboardAccess::Kind::Button, tr("Close Download History"));
    KeyboardAccess::addAction(ListView1, KeyboardAccess::Kind::Control, tr("Download History"));
    KeyboardAccess::setOpensRows(ListView1);
    KeyboardAccess::closeOnEscape(this, [this] { Unload(); });

    Load();
}

void Form3::Load()
{
    Timer1->setEnabled(true);

    // Centred across the primary screen, its bottom edge a little above the
    // screen's bottom (and never below the usable area).
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect whole = screen->geometry();
        const QRect usable = screen->availableGeometry();
        const double w = winmeasure::width(this);
        const double h = winmeasure::height(this);
        const double left = units::toWindowUnits(whole.x()) + (units::toWindowUnits(whole.width()) - w) / 2;
        const double top = std::min(units::toWindowUnits(whole.y() + whole.height()) - h - kBottomGapUnits,
                                    units::toWindowUnits(usable.y() + usable.height()) - h);
        winmeasure::setPosition(this, left, top);
    }

    const double inW = ctl::innerWidth(this);
    const double inH = ctl::innerHeight(this);
    const double stripH = ctl::height(Picture1);

    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ctl::setColors(ListView1, kRowBack, kRowText);
    ctl::setGeometry(ListView1, 10, stripH + 10, inW - 20, inH - stripH - 20);

    QStringList captions;
    for (const Column &c : kColumns)
        captions << tr(c.caption);
    ListView1->setHeaderLabels(captions);
    // A width is checked against the smallest section, which the style
    // takes from the header font's widest glyph: a font engine for a window
    // loaded hidden. The widths are far above it; the style's value comes
    // back when the window shows.
    if (!isVisible())
        ListView1->header()->setMinimumSectionSize(1);
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        ListView1->setColumnWidth(i, kColumns[i].width);

    ctl::setGeometry(Picture4, ctl::left(ListView1), ctl::top(ListView1), ctl::width(ListView1),
                     ctl::height(Picture4));
    Picture4->raise();

    ctl::setGeometry(Picture1, 2, 2, inW - 4, stripH);
    Shape1->setRect(2, stripH + 4, inW - 4, inH - stripH - 6);

    // The header items take the window's colours from now on; they keep
    // their button look until the restyle.
    QHeaderView *header = ListView1->header();
    header->setSectionsClickable(true);
    header->setProperty(kColoured, true);
    applyHeaderLook(header);

    ctl::setGeometry(Picture3, ctl::left(ListView1), ctl::top(ListView1) + 16, ctl::width(ListView1), 3);
    const double mid = ctl::innerHeight(Picture3) / 2;
    Line1->setLine(0, mid, ctl::innerWidth(Picture3), mid);
    Picture3->raise();
}

void Form3::RestyleHeader()
{
    LV_FlatHeaders(this, ListView1);
    update();
    ListView1->viewport()->update();
    Timer1->setEnabled(false);
    Picture4->hide();
}

void Form3::LV_FlatHeaders(QWidget *parent, QTreeView *list)
{
    QHeaderView *header = list ? list->header() : nullptr;
    if (!header)
        return;
    header->setSectionsClickable(!header->sectionsClickable());
    applyHeaderLook(header);
    header->viewport()->update();
    if (parent)
        parent->update();
}

bool Form3::hasHeaderButtons(const QTreeView *list)
{
    return list && list->header() && list->header()->sectionsClickable();
}

void Form3::AddRow(const QString &title, const QString &address, const QString &when)
{
    auto *item = new QTreeWidgetItem(QStringList{title, address, when});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    ListView1->addTopLevelItem(item);
    ListView1->viewport()->update();
}

void Form3::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    hide();
    emit Unloaded();
    // Not deleted at once: the release that asked for it is still being
    // delivered to the "X".
    deleteLater();
}

QString Form3::webAddress(const QString &address)
{
    // Tolerant: blanks, quotes, "|", "{", "^" and the like, which real
    // addresses hold and the downloader takes, are encoded rather than
    // refused.
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

void Form3::OpenRow(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The address is whatever reached the address bar: only web pages are
    // handed on, never local files or other schemes.
    const QString address = webAddress(item->text(1));
    if (!address.isEmpty())
        platform::desktop().openAddress(address);
}

void Form3::onStripMove(Qt::MouseButtons buttons, QPointF pos)
{
    if (!(buttons & Qt::LeftButton))
        return;
    // The window system's own move loop follows the pointer when it offers
    // one; otherwise the window follows the pointer from here.
    if (m_systemMove) {
        if (QWindow *handle = windowHandle(); handle && handle->startSystemMove())
            return;
        m_systemMove = false;
    }
    const QPointF delta = pos - m_pressPos;
    move(x() + qRound(delta.x()), y() + qRound(delta.y()));
}
