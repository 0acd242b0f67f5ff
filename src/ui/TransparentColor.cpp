/*
 * Applies the mask colour to the hosting window as its colour key, once, from a timer tick, and
 * keeps the colours as properties that can be saved and restored. The constructor starts the
 * timer, so properties read or set before the first tick decide which key the window gets. The
 * tick then takes the window's background as BackColor and stops the timer.
 */
#include "ui/TransparentColor.h"

#include "platform/desktop/WindowColorKey.h"
#include "ui/controls/Timer.h"

#include <QPainter>

TransparentColor::TransparentColor(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    resize(33, 27);
    // Named after its control: the window has a Timer1 of its own.
    Timer1 = new ctl::Timer(this, name + QStringLiteral(".Timer1"), 1, true, Qt::PreciseTimer);
    connect(Timer1, &ctl::Timer::Tick, this, &TransparentColor::Timer1_Tick);
}

quint32 TransparentColor::toStored(const QColor &c)
{
    // Red goes in the lowest byte and alpha is dropped: (255, 128, 0) gives 255 + 128 * 256 =
    // 33023, or 0x000080FF.
    return static_cast<quint32>(c.red()) | static_cast<quint32>(c.green()) << 8
           | static_cast<quint32>(c.blue()) << 16;
}

QColor TransparentColor::fromStored(quint32 value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

void TransparentColor::setMaskColor(const QColor &c)
{
    // Changes the kept colour only; the window receives it in Timer1_Tick.
    m_mask = c;
    update();
    emit PropertyChanged(QStringLiteral("MaskColor"));
}

void TransparentColor::setBackColor(const QColor &c)
{
    m_back = c;
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void TransparentColor::ReadProperties(const QVariantMap &bag)
{
    auto colour = [&](const char *name, const QColor &fallback) {
        bool ok = false;
        // A missing name or a value that is no number leaves ok false, so the fallback is used.
        // The members are set directly, without PropertyChanged.
        const auto v = bag.value(QLatin1String(name)).toUInt(&ok);
        return ok ? fromStored(v) : fallback;
    };
    m_mask = colour("MaskColor", kDefaultMask);
    m_back = colour("BackColor", kDefaultBack);
    setEnabled(bag.value(QStringLiteral("Enable"), true).toBool());
    update();
}

QVariantMap TransparentColor::WriteProperties() const
{
    QVariantMap bag;
    // Defaults are left out, so ReadProperties must fall back to the same constants for a round
    // trip to hold.
    if (m_mask != kDefaultMask)
        bag.insert(QStringLiteral("MaskColor"), toStored(m_mask));
    if (m_back != kDefaultBack)
        bag.insert(QStringLiteral("BackColor"), toStored(m_back));
    if (!isEnabled())
        bag.insert(QStringLiteral("Enable"), false);
    return bag;
}

void TransparentColor::Timer1_Tick()
{
    // From here on Enable reads false, and WriteProperties will store it.
    setEnabled(false);
    const QColor key = m_mask;
    // The window hosting the control, also from inside a panel of it.
    QWidget *host = window();
    // Without a parent, window() returns the control itself, and no key is applied.
    if (host && host != this) {
        platform::WindowColorKey::apply(host, key);
        setBackColor(host->palette().color(host->backgroundRole()));
    }
    // Ends the repetition: the work is done once, even when there was no host.
    Timer1->setEnabled(false);
}

void TransparentColor::paintEvent(QPaintEvent *)
{
    // Design face: a red square marked "TC".
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 0, 0));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(18);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("TC"));
}
