#pragma once
// The support links of the main window: "PayPalMe" in the side panel's
// support block and the large faint "PayPalMe Donate" caption run the
// donation through the outside component; "email software development" opens
// a new mail message to the support address. The links light up under the
// pointer; moving over any side-panel heading puts them back.
#include "platform/SupportAddresses.h"

#include <QObject>

class Form1;

class SupportLinks : public QObject
{
    Q_OBJECT
public:
    explicit SupportLinks(Form1 &form,
                          const platform::SupportAddresses &addresses = platform::SupportAddresses::read());

    static constexpr const char *kDonateHint = QT_TRANSLATE_NOOP("SupportLinks",
                                                                 " Please Make a Contribution - Donation ");
    // " Email: <company> (<address>)"
    QString contactHint() const;

    // Pointer movement over ...
    void Label10Move(int i);
    void Label11Move(int i);
    void Label27Move();
    // Button release on ...
    void Label10Up(int i);
    void Label11Up(int i);
    void Label27Up();

    // The donation: the outside component, created on first use and kept
    // by the main window, is handed the window.
    void Donate();
    // A new message to the support address, when it is a plain address.
    void Contact();

private:
    Form1 &f;
    platform::SupportAddresses m_addresses;
};
