/*
 * Turns a release on a panel's cancel label into a signal and runs the fades of cancelled panels
 * on one shared timer. The release only emits CancelClicked; a later call to Cancel queues a Fade
 * in m_fades and switches the timer on. Each tick then moves every queued fade on by one step
 * until its panel is hidden, and the timer stops once the queue is empty.
 */
#include "ui/PanelFade.h"

#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/Palette.h"
#include "ui/controls/PointerEvents.h"

namespace {

// Where each background channel stops: the colour of the downloads area.
constexpr int kBackTarget[3] = {19, 28, 33};
const QColor kGreyBar(128, 128, 128);
const QColor kHoverBack(64, 64, 64);

} // namespace

PanelFade::PanelFade(Form1 &form) : QObject(&form), f(form)
{
    connect(f.panelFadeTimer(), &ctl::Timer::Tick, this, &PanelFade::FadeStep);
    for (const auto &[i, cancel] : f.Label6)
        if (i >= FirstPanel)
            attach(i);
}

void PanelFade::attach(int index)
{
    // Looked up again on release, so the handler does not rely on the label seen here still being
    // there.
    ctl::Label *cancel = f.Label6[index];
    if (!cancel)
        return;
    auto *events = ctl::events(cancel);
    connect(events, &ctl::PointerEvents::MouseMove, this, [this, index] { CancelHover(index); });
    connect(events, &ctl::PointerEvents::MouseUp, this, [this, index](Qt::MouseButton, QPointF pos) {
        // Sliding off the label before letting go does not cancel.
        if (ctl::Label *label = f.Label6[index]; label && label->rect().contains(pos.toPoint()))
            emit CancelClicked(index);
    });
}

// No leave event is handled here, so moving onto one label is what clears the highlight of the
// others.
void PanelFade::CancelHover(int index)
{
    for (const auto &[j, cancel] : f.Label6)
        if (cancel)
            cancel->setBackColor(palette::kPanel);
    if (ctl::Label *cancel = f.Label6[index])
        cancel->setBackColor(kHoverBack);
}

void PanelFade::Cancel(int index)
{
    f.CancelPanelIndex = index;
    // A panel cancelled again starts its fade from the beginning.
    for (qsizetype k = 0; k < m_fades.size(); ++k)
        if (m_fades[k].index == index)
            m_fades.removeAt(k--);
    m_fades.append(Fade{index, {42, 47, 50}, kStartLevel});
    f.panelFadeTimer()->setEnabled(true);
    emit FadeStarted(index);
}

QList<int> PanelFade::fading() const
{
    QList<int> indexes;
    for (const Fade &fade : m_fades)
        indexes << fade.index;
    return indexes;
}

void PanelFade::FadeStep()
{
    // The texts fade once per panel in the array, template included.
    const int repeats = f.Label3.count();
    QList<int> finished;
    for (qsizetype k = 0; k < m_fades.size();) {
        if (step(m_fades[k], repeats)) {
            finished << m_fades[k].index;
            // The next fade moves into place k, so k stays.
            m_fades.removeAt(k);
        } else {
            ++k;
        }
    }
    if (m_fades.isEmpty())
        f.panelFadeTimer()->setEnabled(false);
    // Emitted last, when m_fades is settled and the timer decided: a slot that calls Cancel can
    // add a fade and switch the timer on again.
    for (int index : finished)
        emit FadeFinished(index);
}

bool PanelFade::step(Fade &fade, int repeats)
{
    const int i = fade.index;
    for (int c = 0; c < 3; ++c)
        if (fade.back[c] > kBackTarget[c])
            --fade.back[c];
    if (ctl::Picture *panel = f.Picture2[i])
        panel->setBackColor(QColor(fade.back[0], fade.back[1], fade.back[2]));

    ctl::ControlArray<ctl::Label> *texts[] = {&f.Label1, &f.Label2, &f.Label3, &f.Label4,
                                              &f.Label5, &f.Label6, &f.Label15};
    // More panels make a faster fade. The level needs 87 decrements (192, 190, ... 20, 18), so a
    // count of 3 takes 29 ticks.
    for (int r = 0; r < repeats; ++r) {
        if (fade.level > kEndLevel) {
            fade.level -= 2;
            const QColor grey(fade.level, fade.level, fade.level);
            for (auto *array : texts)
                if (ctl::Label *label = (*array)[i])
                    label->setForeColor(grey);
            if (DownloadPanelView *view = DownloadPanel::at(f, i))
                view->showLog()->setForeColor(grey);
        }
        if (ctl::ProgressBar *bar = f.PBar[i]) {
            bar->setBackColor(palette::kPanel);
            bar->setBarColor(kGreyBar);
        }
        // Tested inside the loop, so the panel hides as soon as the level passes the end, whatever
        // the background has reached.
        if (fade.level <= kEndLevel) {
            if (ctl::ProgressBar *bar = f.PBar[i])
                bar->hide();
            if (ctl::Label *cancel = f.Label6[i])
                cancel->hide();
            if (ctl::Picture *panel = f.Picture2[i])
                panel->hide();
            return true;
        }
    }
    return false;
}
