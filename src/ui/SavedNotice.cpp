#include "ui/SavedNotice.h"

#include "common/SaveOutcome.h"
#include "ui/Form1.h"
#include "ui/OwnPointer.h"
#include "ui/Palette.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {

// The notice's design: a one-line message beside the icon, "Close" below it.
constexpr double kNoticeHeight = 81;
constexpr double kBodyHeight = 65;
constexpr double kCloseTop = 56;
const QRectF kMessage(56, 32, 169, 17);
// A message too long for one line wraps from a little higher up, across the
// notice to 8 px from its right edge; the notice grows if it needs more room
// than the design leaves above "Close".
constexpr double kWrappedTop = 24;
constexpr double kRightMargin = 8;
constexpr double kGapAboveClose = 7;

} // namespace

SavedNotice::SavedNotice(Form1 &form) : QObject(&form), f(form)
{
    OwnPointer *notice = OwnPointer::of(f.Picture8);
    connect(notice, &OwnPointer::MouseDown, this, &SavedNotice::onNoticeDown);
    connect(notice, &OwnPointer::MouseMove, this, &SavedNotice::onNoticeMove);

    ctl::PointerEvents *close = ctl::events(f.Label19);
    connect(close, &ctl::PointerEvents::MouseMove, this, [this] {
        f.Label19->setForeColor(palette::kArea);
        f.Label19->setBackColor(palette::kText);
    });
    connect(close, &ctl::PointerEvents::MouseUp, this, [this](Qt::MouseButton, QPointF pos) { onCloseUp(pos); });
    connect(ctl::events(f.Label17), &ctl::PointerEvents::MouseMove, this, &SavedNotice::closeLabelNormal);
}

void SavedNotice::ShowSettingsOutcome(const SaveOutcome &outcome)
{
    const QString message = outcome.saved ? tr(kSettingsSaved) : tr(kNotSaved) + QLatin1Char(' ') + outcome.reason;
    ShowSavedNotice(message, ctl::top(f.Picture1[ContentArea]));
}

void SavedNotice::ShowSavedNotice(const QString &message, double referenceTop)
{
    // The message first: a long one makes the notice taller, and its height
    // places it.
    f.Label18->setCaption(message);
    fitMessage();
    ctl::Picture *notice = f.Picture8;
    // The notice belongs to the window, and page and content area both start
    // at its x 0, so this centres it across the page.
    ctl::setLeft(notice, ctl::width(f.Picture5) / 2 - ctl::width(notice) / 2);
    ctl::setTop(notice, 3 * ctl::height(notice) + referenceTop);
    notice->setVisible(true);
    emit NoticeShown(ctl::Label::shownPart(message));
}

void SavedNotice::fitMessage()
{
    ctl::Label *message = f.Label18;
    const QString text = ctl::Label::displayText(message->caption());
    const QFontMetricsF metrics(message->font());
    double grow = 0;
    if (metrics.horizontalAdvance(text) <= kMessage.width()) {
        message->setWordWrap(false);
        ctl::setGeometry(message, kMessage.left(), kMessage.top(), kMessage.width(), kMessage.height());
    } else {
        message->setWordWrap(true);
        const double width = ctl::innerWidth(f.Picture8) - kMessage.left() - kRightMargin;
        const double height = std::ceil(
            metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height());
        ctl::setGeometry(message, kMessage.left(), kWrappedTop, width, height);
        grow = std::max(0.0, kWrappedTop + height + kGapAboveClose - kCloseTop);
    }
    ctl::setHeight(f.Picture8, kNoticeHeight + grow);
    ctl::setHeight(f.Label17, kBodyHeight + grow);
    ctl::setTop(f.Label19, kCloseTop + grow);
}

void SavedNotice::closeLabelNormal()
{
    f.Label19->setForeColor(palette::kText);
    f.Label19->setBackColor(palette::kPanel);
}

void SavedNotice::onNoticeDown(Qt::MouseButton, QPointF pos)
{
    NoticeDragOriginX = static_cast<qint16>(std::lround(pos.x()));
    NoticeDragOriginY = static_cast<qint16>(std::lround(pos.y()));
}

void SavedNotice::onNoticeMove(Qt::MouseButtons buttons, QPointF pos)
{
    closeLabelNormal();
    if (buttons != Qt::LeftButton)
        return;
    ctl::Picture *notice = f.Picture8;
    ctl::setLeft(notice, pos.x() - NoticeDragOriginX + ctl::left(notice));
    ctl::setTop(notice, pos.y() - NoticeDragOriginY + ctl::top(notice));
}

void SavedNotice::onCloseUp(QPointF pos)
{
    // Only a release over the label closes: sliding off it first cancels.
    if (f.Label19->rect().contains(pos.toPoint()))
        f.Picture8->hide();
}
