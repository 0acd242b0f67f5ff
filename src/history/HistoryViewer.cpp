#include "history/HistoryViewer.h"

#include "history/Form3.h"
#include "ui/FocusReturn.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

HistoryViewer::HistoryViewer(Form1 &form) : QObject(&form), f(form)
{
    if (ctl::Label *button = f.Label13[HistoryButton])
        connect(ctl::events(button), &ctl::PointerEvents::MouseUp, this, &HistoryViewer::Show);
}

Form3 *HistoryViewer::form() const { return m_form && !m_form->isUnloaded() ? m_form.data() : nullptr; }

Form3 *HistoryViewer::Load()
{
    if (Form3 *loaded = form())
        return loaded;
    m_form = new Form3(&f);
    FocusReturn::watch(m_form, f.Label13[HistoryButton]);
    return m_form;
}

void HistoryViewer::Show()
{
    Form3 *viewer = Load();
    viewer->show();
    viewer->raise();
    // The keys go to the list (arrows, Enter, Escape) as to any opened window.
    viewer->activateWindow();
}

void HistoryViewer::AddRow(const QString &title, const QString &address, const QString &when)
{
    Load()->AddRow(title, address, when);
}
