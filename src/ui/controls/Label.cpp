#include "ui/controls/Label.h"

#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <unordered_map>

namespace ctl {

namespace {
// The flat border's colour, the same as a bordered container's; independent
// of the text colour so that hover looks do not recolour the frame.
const QColor kFrameColor(100, 100, 100);
} // namespace

Label::Label(QWidget *parent, const QString &name, const QString &caption) : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    applyColors();
    setCaption(caption);
}

QString Label::displayText(const QString &caption)
{
    // Only the start is ever shown: the rest is not copied. Pairs of "&"
    // shrink, so the start taken holds enough for any caption.
    QString out = caption.left(2 * MaxShownChars + 2);
    out.replace(QLatin1String("&&"), QLatin1String("&"));
    return shownPart(out);
}

QString Label::shownPart(const QString &text)
{
    QString out = text.left(MaxShownChars + 1);
    if (out.size() > MaxShownChars) {
        qsizetype keep = MaxShownChars - 1;
        if (out.at(keep - 1).isHighSurrogate())
            --keep; // never half a character
        out.truncate(keep);
        out += QChar(0x2026);
    }
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u == u'\t')
            c = QLatin1Char(' ');
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            c = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

void Label::setCaption(const QString &caption)
{
    if (caption == m_caption && !text().isNull())
        return;
    m_caption = caption;
    setText(displayText(caption));
    fitToText();
    emit Change();
}

void Label::setAutoSize(bool on)
{
    m_autoSize = on;
    fitToText();
}

void Label::setOpaque(bool on)
{
    m_opaque = on;
    applyColors();
}

void Label::setForeColor(const QColor &c)
{
    m_fore = c;
    applyColors();
}

void Label::setBackColor(const QColor &c)
{
    m_back = c;
    applyColors();
}

void Label::setColors(const QColor &fore, const QColor &back, bool opaque)
{
    m_fore = fore;
    m_back = back;
    m_opaque = opaque;
    applyColors();
}

void Label::setBorder(bool on)
{
    m_border = on;
    const int b = on ? 1 : 0;
    setContentsMargins(b, b, b, b);
    setBorderWidth(this, b);
    update();
    applyColors();
    fitToText();
}

void Label::setFontSpec(const QString &family, double points, bool bold, bool italic)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(font().underline());
    setFont(f);
    fitToText();
}

void Label::setUnderline(bool on)
{
    if (font().underline() == on)
        return;
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void Label::setBold(bool on)
{
    if (font().bold() == on)
        return;
    QFont f = font();
    f.setBold(on);
    setFont(f);
}

namespace {

// Labels with the same colours on the same surroundings share one palette:
// a palette marked as wholly the label's own is taken over without a copy of
// its colour table, where a partly set one is copied for every label (some
// kilobytes each, with thousands of labels in a long downloads list). Only
// the text and background colours are shown by a label, so holding the
// other roles from the moment of colouring changes nothing that is seen.
QPalette sharedPalette(const QPalette &around, const QColor &fore, const QColor &back)
{
    struct Key
    {
        qint64 around;
        QRgba64 fore, back;
        bool operator==(const Key &o) const { return around == o.around && fore == o.fore && back == o.back; }
    };
    struct KeyHash
    {
        size_t operator()(const Key &k) const { return qHashMulti(0, k.around, quint64(k.fore), quint64(k.back)); }
    };
    static std::unordered_map<Key, QPalette, KeyHash> cache;
    const Key key{around.cacheKey(), fore.rgba64(), back.rgba64()};
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    QPalette pal = around;
    pal.setColor(QPalette::WindowText, fore);
    pal.setColor(QPalette::Window, back);
    pal.setResolveMask(~QPalette::ResolveMask(0));
    // Colours met in a session are few (the fade's greys, the hover looks);
    // a bound keeps an unusual session from growing it without end.
    if (cache.size() >= 4096)
        cache.clear();
    cache.emplace(key, pal);
    return pal;
}

} // namespace

void Label::applyColors()
{
    setPalette(
        sharedPalette(parentWidget() ? parentWidget()->palette() : QApplication::palette(this), m_fore, m_back));
    // Asked only when it changes: even setting it off gives the widget its
    // extra data block.
    if (autoFillBackground() != m_opaque)
        setAutoFillBackground(m_opaque);
    setAttribute(Qt::WA_TranslucentBackground, false);
}

void Label::paintEvent(QPaintEvent *e)
{
    QLabel::paintEvent(e);
    if (!m_border)
        return;
    QPainter p(this);
    p.setPen(kFrameColor);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Label::changeEvent(QEvent *e)
{
    QLabel::changeEvent(e);
    // Also a font inherited from the container changes the fitted size.
    if (e->type() == QEvent::FontChange)
        fitToText();
}

void Label::fitToText()
{
    if (!m_autoSize)
        return;
    const QFontMetricsF fm(font());
    const int b = m_border ? 2 : 0;
    setSize(this, std::ceil(fm.horizontalAdvance(text())) + b, std::ceil(fm.height()) + b);
}

} // namespace ctl
