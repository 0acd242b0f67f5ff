#include "ui/controls/Widgets.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace ctl {

void setColors(QWidget *w, const QColor &back, const QColor &fore)
{
    // Starts from the widget's current palette, so roles not listed here, such as the highlight,
    // keep their colours.
    QPalette pal = w->palette();
    // Widgets paint their background from different roles: text fields and lists from Base, plain
    // widgets from Window, buttons from Button. Setting the three together lets one call serve
    // them all, and backColorOf relies on Base being among them.
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        pal.setColor(role, back);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(role, fore);
    w->setPalette(pal);
    // Without this, a plain child widget leaves its background to its parent and the Window colour
    // would not show.
    w->setAutoFillBackground(true);
}

QColor backColorOf(const QWidget *w) { return w->palette().color(QPalette::Base); }

namespace {
// The box or circle of a check box or option button keeps the light face and
// dark mark of the platform it imitates, whatever the control's back colour:
// on the dark rows a dark box would vanish.
template <typename Button>
void paintWithLightIndicator(Button *b, QStyle::ControlElement element)
{
    QStylePainter p(b);
    QStyleOptionButton opt;
    // Copies the rectangle, palette, font and the enabled, focus and hover state. Checked and
    // pressed are not part of that, so they are added below.
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    opt.state |= b->isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (b->isDown())
        opt.state |= QStyle::State_Sunken;
    // Only the option's copy of the palette changes. The widget's own palette stays as setColors
    // left it, so backColorOf still reports the control's colour.
    opt.palette.setColor(QPalette::Base, Qt::white);
    opt.palette.setColor(QPalette::Text, Qt::black);
    p.drawControl(element, opt);
}
} // namespace
QColor foreColorOf(const QWidget *w) { return w->palette().color(QPalette::Text); }

CheckBox::CheckBox(QWidget *parent, const QString &name, const QString &caption) : QCheckBox(caption, parent)
{
    setObjectName(name);
    // stateChanged fires only when the state differs, so setting a ticked box to ticked raises no
    // Click.
    connect(this, &QCheckBox::stateChanged, this, &CheckBox::Click);
}

void CheckBox::paintEvent(QPaintEvent *) { paintWithLightIndicator(this, QStyle::CE_CheckBox); }

OptionButton::OptionButton(QWidget *parent, const QString &name, const QString &caption)
    : QRadioButton(caption, parent)
{
    setObjectName(name);
}

void OptionButton::paintEvent(QPaintEvent *) { paintWithLightIndicator(this, QStyle::CE_RadioButton); }

TextBox::TextBox(QWidget *parent, const QString &name, const QString &text, const std::optional<QFont> &font)
    : QLineEdit(parent)
{
    // A line edit made with its text lays it out in the application font
    // first (a face no window shows here) and again in its own: the text
    // comes once the font is set.
    setObjectName(name);
    setFrame(false);
    if (font)
        setFont(*font);
    setText(text);
    connect(this, &QLineEdit::textChanged, this, &TextBox::Change);
}

void TextBox::keyPressEvent(QKeyEvent *e)
{
    // Qt's codes for Return and Enter are large numbers of its own. Both become 13, the carriage
    // return code, so a handler needs one comparison; other keys keep their Qt code.
    int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        key = 13;
    // Sent before the base class handles the key, so a handler still reads the text as it was
    // before this keystroke.
    emit KeyDown(key, e->modifiers());
    QLineEdit::keyPressEvent(e);
}

void TextBox::mouseReleaseEvent(QMouseEvent *e)
{
    // The base class goes first, so the cursor and selection are settled when the handler runs.
    // The second release of a double click also arrives here, giving Click, DblClick, Click.
    QLineEdit::mouseReleaseEvent(e);
    emit Click();
}

void TextBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    emit DblClick();
}

ComboBox::ComboBox(QWidget *parent, const QString &name, const QString &text) : QComboBox(parent)
{
    setObjectName(name);
    // Has to come before setEditText and the filter below, because the inner line edit exists only
    // in an editable combo box.
    setEditable(true);
    // Pressing Return in the field must not add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    setEditText(text);
    connect(this, &QComboBox::editTextChanged, this, &ComboBox::Change);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // Choosing an entry puts it into the text field first.
        setEditText(itemText(index));
        emit Click();
    });
    if (lineEdit())
        lineEdit()->installEventFilter(this);
}

bool ComboBox::eventFilter(QObject *o, QEvent *e)
{
    if (o == lineEdit()) {
        if (e->type() == QEvent::MouseButtonDblClick)
            emit DblClick();
    }
    // The event is passed on, so the line edit still selects the word that was double-clicked.
    return QComboBox::eventFilter(o, e);
}

void ComboBox::focusInEvent(QFocusEvent *e)
{
    // The text field hands its focus to the chooser, so this is the one
    // place that sees the chooser receive the focus.
    QComboBox::focusInEvent(e);
    emit GotFocus();
}

ListBox::ListBox(QWidget *parent, const QString &name) : QListWidget(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
}

QStringList ListBox::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

ListView::ListView(QWidget *parent, const QString &name) : QTreeWidget(parent)
{
    setObjectName(name);
    setRootIsDecorated(false);
    setFrameShape(QFrame::NoFrame);
}

ProgressBar::ProgressBar(QWidget *parent, const QString &name) : QWidget(parent) { setObjectName(name); }

void ProgressBar::setRange(int lo, int hi)
{
    m_min = lo;
    m_max = hi;
    update();
}

void ProgressBar::setValue(int v)
{
    const int value = std::clamp(v, m_min, m_max);
    if (value == m_value)
        return;
    m_value = value;
    update();
    // Screen readers report progress from the bar's value changes.
    QAccessibleValueChangeEvent changed(this, m_value);
    QAccessible::updateAccessibility(&changed);
}

void ProgressBar::setBarColor(const QColor &c)
{
    m_bar = c;
    update();
}

void ProgressBar::setBackColor(const QColor &c)
{
    m_back = c;
    update();
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_back);
    // An empty range would divide by zero, so only the background is drawn then.
    if (m_max > m_min) {
        // Converted to double before dividing, since integer division would give 0 until the bar
        // is full. Range 0 to 200 with value 50 gives 0.25, which fills 75 of 300 pixels.
        const double frac = double(m_value - m_min) / double(m_max - m_min);
        p.fillRect(QRectF(0, 0, width() * frac, height()), m_bar);
    }
}

Image::Image(QWidget *parent, const QString &name) : QLabel(parent) { setObjectName(name); }

void Image::setPicture(const QPixmap &pm)
{
    // The unscaled picture is kept so that each resize scales from it; scaling the shown copy
    // again and again would blur it.
    m_pixmap = pm;
    // A null picture is passed on as it is, which clears the label. Others are stretched to the
    // label's size without keeping their proportions.
    setPixmap(pm.isNull() ? pm : pm.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void Image::resizeEvent(QResizeEvent *)
{
    if (!m_pixmap.isNull())
        setPixmap(m_pixmap.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace ctl
