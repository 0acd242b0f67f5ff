/*
 * Connects pointer movement over the form's areas, panels, cards, labels and text boxes to one
 * handler per group, passing the control's index where a group has several. No handler remembers
 * what is lit. Where one member of a group lights up, the whole group is first painted normal and
 * that member afterwards, so the order of these steps matters. A highlight lasts until movement
 * elsewhere reaches a handler that resets it. The only state kept here is the address bar's hint
 * text; the looks live in the form's controls.
 */
#include "ui/HoverFeedback.h"

#include "ui/Form1.h"
#include "ui/OwnPointer.h"
#include "ui/Palette.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerConnect.h"

#include <QCursor>

#include <QCoreApplication>
#include <algorithm>
#include <iterator>

namespace {

// Only marked for translation here; tr() looks the text up each time a tooltip is set. The context
// must stay equal to the class name, or tr() would not find the translation.
const char kAddressHint[] = QT_TRANSLATE_NOOP("HoverFeedback", " Enter the Video Address and Strike ENTER ");
const char kRetryHint[] = QT_TRANSLATE_NOOP("HoverFeedback", " Enter your preference ");

// The settings buttons that light up under the pointer.
constexpr int kSettingsButtons[] = {SaveSettingsButton, DeleteSettingButton, LocationButton, ClearQueueButton,
                                    SaveQueueButton,    HistoryButton,       SitesButton};

// Back colour of a windowed control, keeping its text colour.
void setBack(QWidget *w, const QColor &c)
{
    // The colours are set as a pair, so the present text colour is read back and passed in again.
    if (w)
        ctl::setColors(w, c, ctl::foreColorOf(w));
}

void setLook(ctl::Label *l, const QColor &fore, const QColor &back)
{
    if (!l)
        return;
    l->setForeColor(fore);
    l->setBackColor(back);
}

void buttonNormal(ctl::Label *l) { setLook(l, palette::kText, palette::kArea); }

void letterLook(ctl::Label *l, bool hot)
{
    if (!l)
        return;
    l->setUnderline(hot);
    l->setForeColor(hot ? palette::kHot : palette::kText);
}

// Two blanks either side: the way the longer hints are framed.
QString framedHint(const QString &text) { return QStringLiteral("  ") + text + QStringLiteral("  "); }

// A container: only movement over its own uncovered surface (or while a press
// made there is held) counts, not movement its controls pass up to it.
template <typename Handler>
void onSurfaceMove(QWidget *w, QObject *context, Handler h)
{
    // The context object ends the connection when it is destroyed, so a handler cannot run on a
    // deleted HoverFeedback.
    if (w)
        QObject::connect(OwnPointer::of(w), &OwnPointer::MouseMove, context, h);
}

} // namespace

// The form's controls must exist by now: whatever is missing gets no handler. Download panels are
// the exception, as attachPanel() connects later ones.
HoverFeedback::HoverFeedback(Form1 &form) : QObject(&form), f(form)
{
    // The index is copied into the lambda because the handler runs long after the loop variable is
    // gone.
    for (const auto &[i, area] : f.Picture1)
        onSurfaceMove(area, this, [this, i = i] { AreaMove(i); });
    for (const auto &[i, panel] : f.Picture2)
        attachPanel(i);
    onSurfaceMove(f.Picture5, this, [this] { PageMove(); });
    for (const auto &[i, card] : f.Label22)
        ctl::onMouseMove(card, this, [this, i = i] { CardMove(i); });
    for (const auto &[i, label] : f.Label13)
        ctl::onMouseMove(label, this, [this, i = i] { SettingsLabelMove(i); });
    for (const auto &[i, label] : f.Label8)
        ctl::onMouseMove(label, this, [this, i = i] { LogoMove(i); });
    ctl::onMouseMove(f.Label14, this, [this] { ClockMove(); });
    ctl::onMouseMove(f.Text1, this, [this] { AddressBarMove(); });
    ctl::onMouseMove(f.Text2, this, [this] { RetryCountMove(); });
}

// Call it once per panel, after the panel is in Picture2. A missing panel is passed over without a
// retry, and a second call would make PanelMove run twice per movement.
void HoverFeedback::attachPanel(int index)
{
    onSurfaceMove(f.Picture2[index], this, [this, index] { PanelMove(index); });
}

void HoverFeedback::AreaMove(int i)
{
    for (const auto &[j, list] : f.ListView1)
        setBack(list, palette::kPanel);
    if (i == HeaderArea || i == SideArea || i == DownloadsListArea) {
        setBack(f.ListView1[GeneralSourcesList], palette::kPanel);
        setBack(f.ListView1[AlternativeSourcesList], palette::kPanel);
    }
    // Undoes the back colour that AddressBarMove gives the bar.
    setBack(f.Text1, palette::kArea);
    if (ctl::Label *mail = f.Label11[MailLink]) {
        mail->setForeColor(palette::kText);
        mail->setUnderline(false);
    }
    if (f.Shape1) // the frame around the hovered panel
        f.Shape1->setVisible(false);
    for (int k : {FirstLetterLabel, SecondLetterLabel, ThirdLetterLabel})
        letterLook(f.Label8[k], false);
    if (f.Label7) // the scroll thumb
        f.Label7->setBackColor(palette::kPanel);
    if (ctl::Label *payPal = f.Label10[PayPalLink])
        payPal->setUnderline(false);
    for (const auto &[j, button] : f.Label12) { // the window buttons
        setLook(button, palette::kText, palette::kGrey);
        button->setBold(false);
    }
    if (ctl::Label *closeAll = f.Label9[CloseAllButton]) {
        closeAll->setBold(false);
        closeAll->setForeColor(palette::kText);
    }
    for (const auto &[j, location] : f.Label5) // the panels' folder links
        if (location)
            location->setUnderline(false);
}

void HoverFeedback::PanelMove(int i)
{
    // The hovered panel's own buttons are reset too: movement that counts for the panel is on its
    // bare surface, not on a button.
    for (const auto &[j, cancel] : f.Label6) // the cancel buttons
        if (cancel)
            cancel->setBackColor(palette::kPanel);
    for (const auto &[j, pause] : f.PauseButton) // and the pause buttons beside them
        if (pause)
            pause->setBackColor(palette::kPanel);
    setBack(f.Text1, palette::kArea);
    if (f.Label7)
        f.Label7->setBackColor(palette::kPanel);
    // A panel at 10, 20 that is 300 wide and 80 high gets a frame at 9, 19 of 302 by 82. The frame
    // is placed before it is shown, so it does not appear around the previous panel first.
    if (ctl::Picture *panel = f.Picture2[i]; panel && f.Shape1) {
        // One pixel outside the panel, in the downloads list's coordinates.
        f.Shape1->setRect(ctl::left(panel) - 1, ctl::top(panel) - 1, ctl::width(panel) + 2,
                          ctl::height(panel) + 2);
        f.Shape1->setVisible(true);
    }
    if (ctl::Label *location = f.Label5[i])
        location->setUnderline(false);
}

void HoverFeedback::PageMove()
{
    setBack(f.ListView1[GeneralSourcesList], palette::kPanel);
    setBack(f.ListView1[AlternativeSourcesList], palette::kPanel);
    setBack(f.Text1, palette::kArea);
    for (const auto &[j, list] : f.ListView1)
        setBack(list, palette::kPanel);
    for (int k : {SaveSettingsButton, DeleteSettingButton, LocationButton})
        buttonNormal(f.Label13[k]);
    setLook(f.Label19, palette::kText, palette::kPanel); // the saved notice's close
    // The cover over the chooser's drop-down button.
    if (f.Picture11)
        f.Picture11->show();
    for (const auto &[j, card] : f.Label22)
        if (card)
            card->setBackColor(palette::kArea);
    for (const auto &[j, location] : f.Label5)
        if (location)
            location->setUnderline(false);
    // With the focus on the page itself, KeyboardAccess::moveFocus sends Tab to the first stop
    // inside the page.
    if (f.Picture5) // a text box or the chooser on the page gives up the focus
        f.Picture5->setFocus(Qt::MouseFocusReason);
    setBack(f.List4, palette::kPanel);
    setBack(f.Combo1, palette::kGrey);
    // Together with the three reset above, these make up all of kSettingsButtons.
    for (int k : {ClearQueueButton, SaveQueueButton, HistoryButton, SitesButton})
        buttonNormal(f.Label13[k]);
    if (f.Label26) // the queue explanation
        f.Label26->hide();
}

void HoverFeedback::CardMove(int i)
{
    setBack(f.Combo1, palette::kGrey);
    if (f.Picture5)
        f.Picture5->setCursor(Qt::ArrowCursor);
    // Hidden for every card; the last step shows it again if this is the queue card.
    if (f.Label26)
        f.Label26->hide();
    // All cards go back first, since the hovered one is among them and is lit just below.
    for (const auto &[j, card] : f.Label22)
        if (card)
            card->setBackColor(palette::kArea);
    setBack(f.List4, palette::kPanel);
    if (ctl::Label *card = f.Label22[i])
        card->setBackColor(palette::kPanel);
    if (i == GeoCountryCard) { // uncovers the chooser's drop-down button
        if (f.Picture11)
            f.Picture11->hide();
        setBack(f.Combo1, palette::kInUse);
    } else if (f.Picture11) {
        // Lines the cover up with the last 20 units of the chooser: at left 100 and width 150, the
        // cover starts at 230. Worked out on each movement, so it follows a chooser that was moved
        // or resized.
        if (f.Combo1)
            ctl::setLeft(f.Picture11, ctl::left(f.Combo1) + ctl::width(f.Combo1) - 20);
        f.Picture11->show();
    }
    for (int k : {ClearQueueButton, SaveQueueButton, SitesButton})
        buttonNormal(f.Label13[k]);
    if (i == QueueCard && f.Label26) { // explains the queue
        f.Label26->show();
        f.Label26->setForeColor(palette::kText);
    }
}

void HoverFeedback::SettingsLabelMove(int i)
{
    if (f.Picture5)
        f.Picture5->setCursor(Qt::ArrowCursor);
    // Includes the label under the pointer, so this must come before it is lit.
    for (int k : kSettingsButtons)
        buttonNormal(f.Label13[k]);
    ctl::Label *self = f.Label13[i];
    if (!self)
        return;
    if (i == SaveLocationLabel)
        self->setToolTip(framedHint(self->caption()));
    // The normal look with its two colours swapped. Labels outside the list keep their colours.
    if (std::find(std::begin(kSettingsButtons), std::end(kSettingsButtons), i) != std::end(kSettingsButtons))
        setLook(self, palette::kArea, palette::kText);
    if (i == DefaultFolderLabel)
        self->setCursor(f.pointingHand());
}

void HoverFeedback::LogoMove(int i)
{
    setBack(f.Text1, palette::kArea);
    for (int k : {FirstLetterLabel, SecondLetterLabel, ThirdLetterLabel})
        letterLook(f.Label8[k], false);
    // Relies on the word and letter indices each running in sequence and in the same order:
    // FirstWordLabel + 2 lights FirstLetterLabel + 2. Any other logo label only turns the letters
    // off.
    if (i >= FirstWordLabel && i <= ThirdWordLabel) // each word lights the large letter of its place
        letterLook(f.Label8[FirstLetterLabel + (i - FirstWordLabel)], true);
}

void HoverFeedback::ClockMove()
{
    // A copy of the caption at this movement; the clock's ticks change the label but not this
    // tooltip.
    if (f.Label14)
        f.Label14->setToolTip(framedHint(f.Label14->caption()));
    // Only the text colour: the close button's back colour and weight stay.
    if (ctl::Label *close = f.Label12[CloseButton])
        close->setForeColor(palette::kText);
}

void HoverFeedback::AddressBarMove()
{
    if (!f.Text1)
        return;
    setBack(f.Text1, palette::kPanel);
    f.Text1->setToolTip(m_addressHint.isEmpty() ? tr(kAddressHint) : m_addressHint);
}

// An empty hint brings back the standard text.
void HoverFeedback::setAddressHint(const QString &hint)
{
    // Stored first, because a bar without a tooltip is left alone here and gets the new text from
    // AddressBarMove.
    m_addressHint = hint;
    // A hint already given is the new one from now on.
    if (f.Text1 && !f.Text1->toolTip().isEmpty())
        f.Text1->setToolTip(m_addressHint.isEmpty() ? tr(kAddressHint) : m_addressHint);
}

void HoverFeedback::RetryCountMove()
{
    // Sets no hot look, so no other handler has anything to undo for this box.
    if (f.Text2)
        f.Text2->setToolTip(tr(kRetryHint));
}
