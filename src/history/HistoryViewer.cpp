/*
 * Connects the main window's history button, when there is one, to Show() and keeps at most one
 * loaded Form3 for rows and display. Show() and AddRow() both go through Load(), so a row recorded
 * while the viewer is closed still builds a hidden form to hold it. RowMenu() takes the address
 * from the row and asks the two callbacks given to setLogs() about it.
 */
#include "history/HistoryViewer.h"

#include "history/Form3.h"
#include "ui/FocusReturn.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

#include <QMenu>
#include <QTreeWidgetItem>

HistoryViewer::HistoryViewer(Form1 &form) : QObject(&form), f(form)
{
    if (ctl::Label *button = f.Label13[HistoryButton])
        connect(ctl::events(button), &ctl::PointerEvents::MouseUp, this, &HistoryViewer::Show);
}

// A form that was unloaded but not yet destroyed counts as none, so Load() builds a fresh one; the
// QPointer covers a form already deleted.
Form3 *HistoryViewer::form() const { return m_form && !m_form->isUnloaded() ? m_form.data() : nullptr; }

Form3 *HistoryViewer::Load()
{
    if (Form3 *loaded = form())
        return loaded;
    m_form = new Form3(&f);
    FocusReturn::watch(m_form, f.Label13[HistoryButton]);
    // A record of this session: the log of its download, on a right click
    // or the menu key.
    m_form->ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The connection belongs to this form's list, so it is made anew for each form built here.
    connect(m_form->ListView1, &QWidget::customContextMenuRequested, this, &HistoryViewer::RowMenu);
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

void HistoryViewer::RowMenu(const QPoint &pos)
{
    if (!m_form || !m_hasLog || !m_showLog)
        return;
    QTreeWidgetItem *item = m_form->ListView1->itemAt(pos);
    // No row lies under pos, as may happen with the menu key, so the current row is used instead.
    if (!item)
        item = m_form->ListView1->currentItem();
    if (!item)
        return;
    const QString address = item->text(1);
    if (!m_hasLog(address))
        return;
    QMenu menu(m_form);
    menu.setObjectName(QStringLiteral("HistoryRowMenu"));
    QAction *show = menu.addAction(tr("Show Log"));
    // The address is captured by value, so the action doesn't depend on the row still being there.
    connect(show, &QAction::triggered, this, [this, address] { m_showLog(address); });
    menu.exec(m_form->ListView1->viewport()->mapToGlobal(pos));
}

void HistoryViewer::AddRow(const QString &title, const QString &address, const QString &when)
{
    Load()->AddRow(title, address, when);
}
