#pragma once
// A small control that turns the window hosting it into one whose pixels of
// the mask colour are see-through and let clicks through. It does its work
// once, on the first tick of its 1 ms one-shot timer, after the program has
// started processing events; it is never seen at run time (it sits in a
// hidden panel), its face only matters where it is shown.
#include <QColor>
#include <QVariantMap>
#include <QWidget>

namespace ctl {
class Timer;
}

class TransparentColor : public QWidget
{
    Q_OBJECT
public:
    TransparentColor(QWidget *parent, const QString &name);

    // Colours as the stored 32-bit values 0x00BBGGRR.
    static quint32 toStored(const QColor &c);
    static QColor fromStored(quint32 value);

    inline static const QColor kDefaultMask = QColor(0, 0, 0);
    inline static const QColor kDefaultBack = QColor(255, 255, 255);

    QColor MaskColor() const { return m_mask; }
    void setMaskColor(const QColor &c);
    QColor BackColor() const { return m_back; }
    void setBackColor(const QColor &c);
    bool Enable() const { return isEnabled(); }
    void setEnable(bool on) { setEnabled(on); }

    // The saved properties: "MaskColor", "BackColor" (stored colour values)
    // and "Enable"; a missing name takes its default, a value equal to its
    // default is not written.
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties() const;

    ctl::Timer *timer() const { return Timer1; }

signals:
    // A property the host persists has changed ("MaskColor", "BackColor").
    void PropertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void Timer1_Tick();

    ctl::Timer *Timer1 = nullptr;
    QColor m_mask = kDefaultMask;
    QColor m_back = kDefaultBack;
};
