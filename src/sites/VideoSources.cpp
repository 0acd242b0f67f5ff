/*
 * Fills the lists of video sources from a comma-separated text file and opens the chosen source's
 * address. LoadVideoSources() reads the lines, parse() sorts them into headings and entries, and
 * addRow() turns each entry into a row. The address then lives only in the row's second column,
 * where open() reads it back on a mouse release and passes it to the desktop if isWebAddress()
 * accepts it.
 */
#include "sites/VideoSources.h"

#include "platform/desktop/Desktop.h"
#include "sites/DataLines.h"
#include "ui/Form1.h"
#include "ui/Palette.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <QHeaderView>
#include <QTreeWidgetItem>
#include <QUrl>

namespace {

// Creating the item with the list as its parent also appends it, and the list then owns it.
void addRow(ctl::ListView *list, const VideoSourceEntry &e)
{
    if (!list)
        return;
    auto *row = new QTreeWidgetItem(list);
    row->setText(0, e.name);
    row->setText(1, e.address);
}

} // namespace

VideoSources::VideoSources(Form1 &form) : QObject(&form), f(form)
{
    for (const auto &[i, list] : f.ListView1) {
        // The rows fill the list, so its pointer events are those of its
        // viewport.
        ctl::PointerEvents *ev = ctl::events(list->viewport());
        // The index is copied into each handler, which runs long after this loop has ended.
        connect(ev, &ctl::PointerEvents::MouseMove, this, [this, index = i] { hover(index); });
        connect(ev, &ctl::PointerEvents::MouseUp, this, [this, index = i] { open(index); });
    }
}

VideoSourcesFile VideoSources::parse(const QStringList &lines)
{
    VideoSourcesFile out;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(','));
        // Tells a missing field from an empty one: "general" alone adds no entry, while "general,"
        // adds one with an empty name.
        auto field = [&fields](int i) -> std::optional<QString> {
            if (i < fields.size())
                return fields.at(i);
            return std::nullopt;
        };
        if (line.startsWith(QLatin1String("mainlist"))) {
            if (auto heading = field(1))
                out.mainHeading = *heading;
        } else if (line.startsWith(QLatin1String("sublist"))) {
            if (auto heading = field(1))
                out.subHeading = *heading;
        }
        QList<VideoSourceEntry> *list = nullptr;
        if (line.startsWith(QLatin1String("general")))
            list = &out.general;
        else if (line.startsWith(QLatin1String("alternative")))
            list = &out.alternative;
        if (list) {
            // An entry without an address still gets its row, but open() does nothing for it, as
            // an empty text is no web address.
            if (auto name = field(1))
                list->append({*name, field(2).value_or(QString())});
        }
    }
    return out;
}

// The address comes from a data file, so only http and https with a host pass; a "file:" address,
// for one, is refused.
bool VideoSources::isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A file that cannot be read gives no lines, which leaves the headings as they were and adds no
// rows. Rows are appended to those already there, so a second call would add them again.
void VideoSources::LoadVideoSources(const QString &path)
{
    const VideoSourcesFile file = parse(sites::readDataLines(path));
    if (file.mainHeading && f.Label11[SourcesHeading])
        f.Label11[SourcesHeading]->setCaption(*file.mainHeading);
    if (file.subHeading && f.Label11[AdultHeading])
        f.Label11[AdultHeading]->setCaption(*file.subHeading);
    for (const VideoSourceEntry &e : file.general)
        addRow(f.ListView1[GeneralSourcesList], e);
    for (const VideoSourceEntry &e : file.alternative)
        addRow(f.ListView1[AlternativeSourcesList], e);
}

void VideoSources::PrepareSourceLists()
{
    for (int i : {GeneralSourcesList, AlternativeSourcesList}) {
        ctl::ListView *list = f.ListView1[i];
        if (!list)
            continue;
        list->setRootIsDecorated(false);      // report form
        list->setFrameShape(QFrame::NoFrame); // flat, no grid lines
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setAllColumnsShowFocus(true); // full-row selection
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        ctl::setColors(list, ctl::backColorOf(list), palette::kText);
        ctl::setWidth(list, 175);
        // The columns are wider than the list together, so it scrolls
        // sideways rather than squeezing the addresses.
        list->header()->setStretchLastSection(false);
        // 60 + 130 makes 190 against the list's width of 175.
        list->setColumnWidth(0, 60);
        list->setColumnWidth(1, 130);
        list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setHeaderHidden(true);
        // Read by what the columns hold; their titles stay as designed.
        list->headerItem()->setData(0, Qt::AccessibleTextRole, tr("Site"));
        list->headerItem()->setData(1, Qt::AccessibleTextRole, tr("Address"));
    }
}

// Every list goes back to the plain colour first, so at most one is highlighted; it stays so until
// the pointer moves over another.
void VideoSources::hover(int index)
{
    for (const auto &[i, list] : f.ListView1)
        ctl::setColors(list, palette::kPanel, ctl::foreColorOf(list));
    if (ctl::ListView *list = f.ListView1[index])
        ctl::setColors(list, palette::kInUse, ctl::foreColorOf(list)); // #022F32
}

void VideoSources::open(int index)
{
    ctl::ListView *list = f.ListView1[index];
    if (!list)
        return;
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    // Single selection is set in PrepareSourceLists(), so the first selected row is the only one.
    const QString address = selected.first()->text(1);
    if (isWebAddress(address))
        platform::desktop().openAddress(address);
}
