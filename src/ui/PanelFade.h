#pragma once
// "Cancel" on a download panel: the panel fades from its own colours into
// the downloads area's background and is then hidden, while the panels after
// it slide up (FadeStarted tells the slide). Stopping the panel's download
// first is CancelDownload's part.
//
// Every cancelled panel keeps its own fade, so a second cancel during a fade
// does not leave the first panel half-faded: each one fades and hides.
#include <QColor>
#include <QList>
#include <QObject>

class Form1;

class PanelFade : public QObject
{
    Q_OBJECT
public:
    explicit PanelFade(Form1 &form);

    // Connects the cancel label of a newly created panel.
    void attach(int index);

    // Starts (or restarts) the fade of panel i.
    void Cancel(int index);
    // One fade step of every panel being faded (Timer1, every 100 ms).
    void FadeStep();
    // Pointer over cancel label i.
    void CancelHover(int index);

    // The panels being faded, in the order they were cancelled.
    QList<int> fading() const;

    static constexpr int kStartLevel = 192;
    static constexpr int kEndLevel = 19;

signals:
    // The user released the cancel label of panel index (the fade starts
    // once whoever handles the cancel has done its part).
    void CancelClicked(int index);
    void FadeStarted(int index);
    // The panel is hidden.
    void FadeFinished(int index);

private:
    struct Fade
    {
        int index = 0;
        int back[3] = {42, 47, 50};
        int level = kStartLevel;
    };
    // Returns true when the panel is hidden.
    bool step(Fade &fade, int repeats);

    Form1 &f;
    QList<Fade> m_fades;
};
