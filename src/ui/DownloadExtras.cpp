/*
 * Builds a fixed-size block of extra download settings from absolutely placed controls. Small
 * helpers make a caption, a text field or a check box in shared colours; the constructor calls
 * them row by row and keeps the pointers that the accessors hand out. The values stay in the
 * controls, and Qt's parent ownership deletes these with the widget, so the pointers must not
 * outlive it.
 */
#include "ui/DownloadExtras.h"

#include "ui/DesignModel.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/Label.h"
#include "ui/controls/Widgets.h"

#include <QComboBox>

namespace {
using namespace design;

// Captions and fields line up with the download choices above them.
constexpr int kFieldLeft = 152;
constexpr int kFieldWidth = 96;
// Leaves a gap of 8 after a field, which ends at 152 + 96 = 248.
constexpr int kBesideLeft = 256;

ctl::Label *caption(QWidget *parent, const QString &name, const QString &text, int top)
{
    // Two lower than its field, to centre the text beside it: for top 28 the caption spans 30 to
    // 47 and the field 28 to 48.
    return label(parent, name, {0, double(top + 2), 150, 17}, text);
}

ctl::TextBox *field(QWidget *parent, const QString &name, int top)
{
    auto *t = new ctl::TextBox(parent, name);
    ctl::setColors(t, kGrey, kBright);
    place(t, {double(kFieldLeft), double(top), double(kFieldWidth), 20});
    return t;
}

ctl::CheckBox *tick(QWidget *parent, const QString &name, const QString &text, const QRectF &r)
{
    auto *c = new ctl::CheckBox(parent, name, text);
    ctl::setColors(c, kGrey, kCheckText);
    place(c, r);
    return c;
}

} // namespace

DownloadExtras::DownloadExtras(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DownloadExtras"));
    resize(kWidth, kHeight);
    const LabelStyle dim{.fore = kDim, .family = kArial, .points = 8.25, .italic = true};

    // Each caption labels its field, for screen readers as for the eye.
    ctl::Label *langsCaption = caption(this, QStringLiteral("SubtitleCaption"), tr("Subtitles"), 0);
    m_langs = field(this, QStringLiteral("SubtitleLangs"), 0);
    m_langs->setToolTip(tr("Languages as the downloader takes them: en, de,en or en.*; "
                           "empty: no subtitles. The files are saved beside the video."));
    langsCaption->setBuddy(m_langs);
    m_embed = tick(this, QStringLiteral("EmbedSubtitlesBox"), tr("Put them into the video"),
                   {double(kBesideLeft), 1, 180, 17});
    m_embed->setToolTip(tr("Needs ffmpeg."));

    ctl::Label *rateCaption = caption(this, QStringLiteral("RateLimitCaption"), tr("Speed limit"), 28);
    m_rate = field(this, QStringLiteral("RateLimit"), 28);
    m_rate->setToolTip(tr("Bytes a second, with K or M: 300K, 1.5M; empty: no limit."));
    rateCaption->setBuddy(m_rate);
    label(this, QStringLiteral("RateLimitHint"), {double(kBesideLeft), 30, 280, 17},
          tr("for example 300K or 1.5M; empty: none"), dim);

    m_notify = tick(this, QStringLiteral("NotifyBox"), tr("Notify me when a download ends"), {0, 58, 240, 17});
    // Set before the accessors can be used, so handlers connected later do not see this as a
    // change.
    m_notify->setValue(1);

    ctl::Label *atOnceCaption = label(this, QStringLiteral("DownloadsAtOnceCaption"),
                                      {double(kBesideLeft), 60, 120, 17}, tr("Downloads at once"));
    m_atOnce = new QComboBox(this);
    m_atOnce->setObjectName(QStringLiteral("DownloadsAtOnce"));
    // The entry at index n - 1 reads n, so index 2 is "3". Qt makes the first item added to an
    // empty box current, so the choice starts at "1".
    for (int n = 1; n <= 8; ++n)
        m_atOnce->addItem(QString::number(n));
    ctl::setColors(m_atOnce, kGrey, kBright);
    place(m_atOnce, {double(kBesideLeft + 124), 57, 48, 21});
    m_atOnce->setToolTip(tr("How many downloads run side by side; more wait in the queue."));
    m_atOnce->setAccessibleName(tr("Downloads at once"));
    atOnceCaption->setBuddy(m_atOnce);
}
