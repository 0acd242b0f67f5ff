#pragma once
// A notice on the desktop when a download ends while the main window is not
// the active window (minimised, behind another): the title and "Download
// Completed" or "Download Failed", with "Open" for the file (or, after a
// failure, its folder). One notice a run: a playlist's items end inside it.
// Nothing for a run the user stopped, nothing when the setting is off.
#include <QObject>
#include <functional>

class Form1;
struct RunEnding;

namespace platform {
class DesktopNotice;
}

class DownloadEndNotice : public QObject
{
    Q_OBJECT
public:
    // enabled: whether the user wants the notices (read at each end).
    DownloadEndNotice(Form1 &form, platform::DesktopNotice &notice, std::function<bool()> enabled);

    // The notice's summaries, shown in the user's language.
    static constexpr const char *kCompleted = QT_TR_NOOP("Download Completed");
    static constexpr const char *kFailed = QT_TR_NOOP("Download Failed");

    // A run's output has ended; the panel shows how.
    void RunEnded(int panel, const RunEnding &ending);

private:
    Form1 &f;
    platform::DesktopNotice &m_notice;
    std::function<bool()> m_enabled;
};
