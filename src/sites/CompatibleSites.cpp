/*
 * A mouse release on the button leads to Open(), which brings the window held in m_form forward
 * again, or first creates, loads and centres a new one.
 */
#include "sites/CompatibleSites.h"

#include "sites/Form4.h"
#include "ui/FocusReturn.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

CompatibleSites::CompatibleSites(Form1 &form) : QObject(&form), f(form)
{
    if (ctl::Label *button = f.Label13[SitesButton])
        connect(ctl::events(button), &ctl::PointerEvents::MouseUp, this, &CompatibleSites::Open);
}

// An unloaded window may still await its deletion; it counts as gone, so Open() makes a new one.
Form4 *CompatibleSites::window() const { return m_form && !m_form->isUnloaded() ? m_form.data() : nullptr; }

void CompatibleSites::Open()
{
    Form4 *form = window();
    if (!form) {
        form = new Form4(&f);
        m_form = form;
        form->Load();
        FocusReturn::watch(form, f.Label13[SitesButton]);
        // Centred on the main window when first shown.
        const QRect owner = f.frameGeometry();
        form->move(owner.center() - QPoint(form->width() / 2, form->height() / 2));
    }
    form->show();
    form->raise();
    form->activateWindow();
}
