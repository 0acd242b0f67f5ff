#include "ui/controls/Label.h"

#include "ui/controls/Geometry.h"

#include <QFontMetricsF>

namespace ctl {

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
    QString out = caption;
    out.replace(QLatin1String("&&"), QLatin1String("&"));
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

void Label::setBorder(bool on)
{
    m_border = on;
    setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    setLineWidth(1);
    setBorderWidth(this, on ? 1 : 0);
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

void Label::applyColors()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, m_fore);
    pal.setColor(QPalette::Window, m_back);
    // The flat border's colour.
    pal.setColor(QPalette::Dark, QColor(100, 100, 100));
    setPalette(pal);
    setAutoFillBackground(m_opaque);
    setAttribute(Qt::WA_TranslucentBackground, false);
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
