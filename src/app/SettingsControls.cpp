/*
 * Reacts to the form's check boxes and retry box, correcting the controls themselves. Other
 * listeners to the same controls see each correction as a further change.
 */
#include "app/SettingsControls.h"

#include "common/NumberText.h"
#include "platform/desktop/Clipboard.h"
#include "ui/Form1.h"

#include <iterator>

SettingsControls::SettingsControls(Form1 &form) : QObject(&form), f(form)
{
    for (const auto &[i, box] : f.Check1)
        connect(box, &ctl::CheckBox::Click, this, [this, index = i] { CheckClick(index); });
    connect(f.Text2, &ctl::TextBox::Change, this, &SettingsControls::RetryBoxChange);
}

void SettingsControls::CheckClick(int index)
{
    ctl::CheckBox *box = f.Check1[index];
    if (!box)
        return;
    const bool ticked = box->value() == 1;
    // The partner each box clears when it is ticked.
    static const int partner[] = {GeoCountryBox, GeoBypassBox, YesPlaylistBox, -1, NoPlaylistBox, -1};
    if (index == ClipboardMonitorBox) {
        platform::clipboard().clear();
        f.clipboardTimer()->setEnabled(ticked);
        return;
    }
    // The table is indexed by the ticked box: index 2 clears YesPlaylistBox, while index 3 holds
    // -1 and clears nothing. Clearing a partner goes no further, because ticked is false for it.
    if (index >= 0 && index < static_cast<int>(std::size(partner)) && partner[index] >= 0 && ticked)
        if (ctl::CheckBox *other = f.Check1[partner[index]])
            other->setValue(0);
}

void SettingsControls::RetryBoxChange()
{
    if (m_resettingRetryBox || numtext::isNumber(f.Text2->text()))
        return;
    // Both setText calls can re-enter through Change; the flag stops the empty text from starting
    // another replacement.
    m_resettingRetryBox = true;
    f.Text2->setText(QString());
    f.Text2->setText(QStringLiteral("5"));
    m_resettingRetryBox = false;
}
