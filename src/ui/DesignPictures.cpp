// The window's image lists: the two pointer pictures (arrow and pointing
// hand, 32 x 32) and the settings-page picture.
#include "ui/DesignModel.h"
#include "ui/Form1.h"
#include "ui/ShippedPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace design {

namespace {

// A new pixmap's pixels are undefined, so the fill is what makes everything outside the drawn
// shape transparent.
QPixmap pointerCanvas()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    return pm;
}

// Draws the arrow from its tip at (0, 0); drawPolygon closes the outline from (15, 15) back to the
// tip. Without antialiasing the edges stay hard.
QPixmap arrowPointer()
{
    QPixmap pm = pointerCanvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPointF outline[] = {{0, 0}, {0, 21}, {5, 16}, {9, 25}, {12, 24}, {8, 15}, {15, 15}};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(outline, int(std::size(outline)));
    return pm;
}

QPixmap handPointer()
{
    QPixmap pm = pointerCanvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(6, 0.5, 5, 16), 2.5, 2.5);      // pointing finger
    hand.addRoundedRect(QRectF(10.5, 8.5, 4.5, 10), 2.2, 2.2); // folded fingers
    hand.addRoundedRect(QRectF(14.5, 9.5, 4.5, 10), 2.2, 2.2);
    hand.addRoundedRect(QRectF(18.5, 10.5, 4.5, 10), 2.2, 2.2);
    hand.addRoundedRect(QRectF(1, 13, 6, 5), 2.5, 2.5); // thumb
    hand.addRoundedRect(QRectF(4, 13, 19, 13), 4, 4);   // palm
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // Merging the overlapping parts leaves one outer outline. Drawn unmerged, each part would show
    // its own border, and the path's default odd-even fill would leave holes where two parts
    // overlap.
    p.drawPath(hand.simplified());
    return pm;
}

} // namespace

void buildPictures(Form1 &f)
{
    // Position matters: the arrow is first, the hand second.
    f.ImageList1 = {arrowPointer(), handPointer()};
    f.ImageList2 = {shippedPicture(QStringLiteral("settings.png"))};
}

} // namespace design
