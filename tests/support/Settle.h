#pragma once
// Downloads run from the event loop: an ENTER starts one and returns. Tests
// that look at a download's end wait for the window to rest again with
// settleDownloads(); the test application does so after each key or mouse
// event a test sends, as a user watches the window until it rests before
// the next step (turned off where a test acts while runs go on).
#include <QApplication>

// Runs the event loop until no download is running or waiting to start
// (the rests between runs included), at most timeoutMs.
void settleDownloads(int timeoutMs = 120000);

class TestApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;

    // After each key or mouse event sent by a test, wait for the downloads
    // to rest (on by default).
    static void setSettleAfterInput(bool on);

private:
    int m_depth = 0;
};
