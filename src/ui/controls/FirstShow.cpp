/*
 * Runs a callback at a window's next show, through a one-shot event filter that dies with its
 * context.
 */
#include "ui/controls/FirstShow.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace ctl {

namespace {

class ShowWatch : public QObject
{
public:
    ShowWatch(QWidget *window, QObject *context, std::function<void()> run)
        : QObject(context), m_window(window), m_run(std::move(run))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_window) {
            // Detached first, so a show caused by the callback cannot run it again.
            watched->removeEventFilter(this);
            // Deferred, because m_run below still lives in this object.
            deleteLater();
            m_run();
        }
        // Lets the window handle the show itself, after the callback.
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_run;
};

} // namespace

void onNextShow(QWidget *window, QObject *context, std::function<void()> run)
{
    if (window && context)
        new ShowWatch(window, context, std::move(run));
}

} // namespace ctl
