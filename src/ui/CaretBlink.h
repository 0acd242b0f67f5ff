#pragma once
// The text caret stops blinking when the user has left the program alone for
// a while, as desktops do (GNOME's default is 10 s): a blinking caret would
// wake the program twice a second for as long as the window stays shown.
// The next key, click, focus change or activation makes it blink again. The
// caret stays drawn while it rests; where the desktop does not blink the
// caret at all, nothing changes.
#include <QObject>
#include <QTimer>

class CaretBlink : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBlinkForMs = 10000;

    explicit CaretBlink(QObject *parent, int blinkForMs = kBlinkForMs);
    ~CaretBlink() override;

    // Whether the caret blinks now.
    bool blinking() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rest();
    void wake();

    const int m_flashTime; // the desktop's, read at the start
    QTimer m_rest;
};
