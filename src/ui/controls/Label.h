#pragma once
// A caption label: reports caption changes, can size itself to its text,
// shows "&&" as "&", transparent or opaque, optionally with a flat border.
#include "ui/controls/Geometry.h"

#include <QColor>
#include <QLabel>

namespace ctl {

class Label : public QLabel, public Placement
{
    Q_OBJECT
public:
    Label(QWidget *parent, const QString &name, const QString &caption = QString());

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool on);
    QColor foreColor() const { return m_fore; }
    void setForeColor(const QColor &c);
    QColor backColor() const { return m_back; }
    void setBackColor(const QColor &c);
    // The text colour, the background colour and whether it is painted, in
    // one go.
    void setColors(const QColor &fore, const QColor &back, bool opaque);
    bool hasBorder() const { return m_border; }
    void setBorder(bool on);
    void setFontSpec(const QString &family, double points, bool bold = false, bool italic = false);
    void setUnderline(bool on);
    void setBold(bool on);
    bool isUnderlined() const { return font().underline(); }

    // The caption as shown: "&&" as "&", control characters (a NUL, an
    // escape) as U+FFFD and a tab as a blank, and no more than MaxShownChars
    // characters, the last one an ellipsis when cut. caption() stays whole,
    // for callers that use it as data.
    static QString displayText(const QString &caption);
    // The same without the "&&" rule, for texts shown elsewhere (a hint).
    static QString shownPart(const QString &text);
    // Far wider than any screen; a label of tens of thousands of characters
    // costs a tenth of a second to lay out, and again on every paint.
    static constexpr qsizetype MaxShownChars = 1024;

signals:
    void Change();

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void applyColors();
    void fitToText();

    QString m_caption;
    bool m_autoSize = false;
    bool m_opaque = false;
    bool m_border = false;
    QColor m_fore = QColor(0, 0, 0);
    QColor m_back = QColor(240, 240, 240);
};

} // namespace ctl
