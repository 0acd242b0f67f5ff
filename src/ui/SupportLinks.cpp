/*
 * Wires the support labels of the main window to the donation and to a new mail message. The
 * constructor connects pointer moves and releases of the labels to the Move and Up methods, which
 * pick out the real links by index. Releases end in Donate or Contact, both of which do nothing
 * when their component or address is not available. The addresses are held as a copy from
 * construction on.
 */
#include "ui/SupportLinks.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/ExternalComponent.h"
#include "ui/Form1.h"
#include "ui/Palette.h"
#include "ui/controls/PointerConnect.h"

#include <QTextDocument>

namespace {

const QColor kLinkHot(0, 120, 215);

// Tooltips take text that looks like markup as rich text; the company name
// comes from a settings file anyone can edit and is only ever a name.
QString plainTip(const QString &text)
{
    // Text that would pass as rich text is escaped first, so a name such as "<b>A</b>" shows its
    // tags literally; other text goes through unchanged.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

} // namespace

SupportLinks::SupportLinks(Form1 &form, const platform::SupportAddresses &addresses)
    : QObject(&form), f(form), m_addresses(addresses)
{
    // Every label of both arrays is connected, not just the links, because a move over a Label11
    // neighbour is what puts the links back to rest.
    for (const auto &[i, label] : f.Label10) {
        ctl::onMouseMove(label, this, [this, i = i] { Label10Move(i); });
        ctl::onMouseUp(label, this, [this, i = i] { Label10Up(i); });
    }
    for (const auto &[i, label] : f.Label11) {
        ctl::onMouseMove(label, this, [this, i = i] { Label11Move(i); });
        ctl::onMouseUp(label, this, [this, i = i] { Label11Up(i); });
    }
    ctl::onMouseMove(f.Label27, this, [this] { Label27Move(); });
    ctl::onMouseUp(f.Label27, this, [this] { Label27Up(); });

    // The links show the pointing hand.
    for (QWidget *link : std::initializer_list<QWidget *>{f.Label10[PayPalLink], f.Label11[MailLink], f.Label27})
        if (link)
            link->setCursor(f.pointingHand());
}

QString SupportLinks::contactHint() const
{
    // Both values go in with one arg call, so a "%2" inside the company name is not taken for the
    // address's place.
    return tr(" Email: %1 (%2)").arg(m_addresses.company, m_addresses.supportEmail);
}

void SupportLinks::Label10Move(int i)
{
    // Only sets the underline; Label11Move takes it away.
    if (i == PayPalLink)
        f.Label10[PayPalLink]->setUnderline(true);
}

void SupportLinks::Label11Move(int i)
{
    if (ctl::Label *payPal = f.Label10[PayPalLink])
        payPal->setUnderline(false);
    ctl::Label *mail = f.Label11[MailLink];
    if (!mail)
        return;
    // Rest first, then light up if the pointer is on the link itself: one handler serves both
    // entering it and leaving it for a neighbour.
    mail->setForeColor(palette::kText); // mail link at rest, lit only under the pointer
    mail->setUnderline(false);
    if (i == MailLink) {
        mail->setForeColor(kLinkHot);
        mail->setUnderline(true);
        mail->setToolTip(plainTip(contactHint()));
    }
}

void SupportLinks::Label27Move() { f.Label27->setToolTip(tr(kDonateHint)); }

void SupportLinks::Label10Up(int i)
{
    if (i == PayPalLink)
        Donate();
}

void SupportLinks::Label11Up(int i)
{
    if (i != MailLink)
        return;
    f.Label11[MailLink]->setToolTip(plainTip(contactHint()));
    Contact();
}

void SupportLinks::Label27Up() { Donate(); }

void SupportLinks::Donate()
{
    if (platform::ExternalComponent *component = f.externalComponent())
        component->RunDonation(&f);
}

void SupportLinks::Contact()
{
    const QString address = platform::mailtoUrl(m_addresses.supportEmail);
    if (!address.isEmpty())
        platform::desktop().openAddress(address);
}
