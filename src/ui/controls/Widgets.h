#pragma once
// The windowed controls: check box, option button, text box, drop-down, list
// box, list view, progress bar and image, each named and coloured like the
// rest of the window, with the change/click notifications the handlers use.
#include "ui/controls/Geometry.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include <QTreeWidget>
#include <optional>

namespace ctl {

// Back and text colour of any widget, through its palette.
void setColors(QWidget *w, const QColor &back, const QColor &fore);
// Reads the Base role, one of those setColors writes, so it returns the back colour last given
// there. A widget coloured in some other way may show a different colour.
QColor backColorOf(const QWidget *w);
// Reads the Text role, the counterpart of Base for the foreground.
QColor foreColorOf(const QWidget *w);

// In this and the other controls the Qt class has to stay the first base, because moc requires the
// QObject side to come first under multiple inheritance.
class CheckBox : public QCheckBox, public Placement
{
    Q_OBJECT
public:
    CheckBox(QWidget *parent, const QString &name, const QString &caption);
    // 0 clear, 1 ticked.
    int value() const { return isChecked() ? 1 : 0; }
    // Any number other than 0 ticks the box, so value() gives back 1 after setValue(5).
    void setValue(int v) { setChecked(v != 0); }

signals:
    // Every change of state, made by the user or by the program.
    void Click();

protected:
    void paintEvent(QPaintEvent *) override;
};

class OptionButton : public QRadioButton, public Placement
{
    Q_OBJECT
public:
    OptionButton(QWidget *parent, const QString &name, const QString &caption);

protected:
    void paintEvent(QPaintEvent *) override;
};

class TextBox : public QLineEdit, public Placement
{
    Q_OBJECT
public:
    // The text is laid out once, in the given font (the parent's when none).
    TextBox(QWidget *parent, const QString &name, const QString &text = QString(),
            const std::optional<QFont> &font = std::nullopt);
    void selectAll2() { setSelection(0, static_cast<int>(text().size())); }

signals:
    // Follows textChanged, so setText from code raises it too, provided the text really differs.
    void Change();
    // Return and Enter both arrive as 13; other keys carry their Qt::Key value.
    void KeyDown(int key, Qt::KeyboardModifiers shift);
    void Click();
    void DblClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

class ComboBox : public QComboBox, public Placement
{
    Q_OBJECT
public:
    ComboBox(QWidget *parent, const QString &name, const QString &text = QString());
    // For an editable combo box this is what stands in the text field, which need not be an entry
    // of the list.
    QString text() const { return currentText(); }
    void setText(const QString &t) { setEditText(t); }

signals:
    void Change();
    // Only a choice made by the user raises this; selecting an index from code does not, as
    // activated stays silent then.
    void Click();
    void DblClick();
    void GotFocus();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
};

class ListBox : public QListWidget, public Placement
{
    Q_OBJECT
public:
    ListBox(QWidget *parent, const QString &name);
    // The texts in row order, copied, so the result does not follow later changes to the list.
    QStringList items() const;
};

class ListView : public QTreeWidget, public Placement
{
    Q_OBJECT
public:
    ListView(QWidget *parent, const QString &name);
};

class ProgressBar : public QWidget, public Placement
{
    Q_OBJECT
public:
    ProgressBar(QWidget *parent, const QString &name);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int value() const { return m_value; }
    void setRange(int lo, int hi);
    void setValue(int v);
    QColor barColor() const { return m_bar; }
    void setBarColor(const QColor &c);
    QColor backColor() const { return m_back; }
    void setBackColor(const QColor &c);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // setValue keeps m_value between m_min and m_max as they are at the time of the call.
    int m_min = 0, m_max = 100, m_value = 0;
    QColor m_bar = QColor(6, 176, 37);
    QColor m_back = QColor(230, 230, 230);
};

class Image : public QLabel, public Placement
{
    Q_OBJECT
public:
    Image(QWidget *parent, const QString &name);
    void setPicture(const QPixmap &p);
    QPixmap picture() const { return m_pixmap; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    // The picture at its original size; the scaled copy on screen is held by QLabel.
    QPixmap m_pixmap;
};

} // namespace ctl
