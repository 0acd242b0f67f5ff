#pragma once
// The "Downloader" section at the foot of the settings page: which yt-dlp is
// in use (version, file, where it came from), whether ffmpeg and a supported
// JavaScript runtime are there, "Get the newest yt-dlp" with its progress and
// Cancel, and "Use the previous version". Versions are read in the background
// once each time the page is shown, when the section comes into view.
#include <QObject>
#include <QString>
#include <functional>

class QWidget;
class VersionReader;
class ReleaseUpdate;
namespace ctl {
class CheckBox;
class Label;
class ProgressBar;
} // namespace ctl

class DownloaderSection : public QObject
{
    Q_OBJECT
public:
    struct InUse
    {
        QString path;   // empty: none found
        QString origin; // "your own copy", "system", "program folder"
        // The copy the program fetched is named in use, but its bytes are not
        // the verified ones (changed, emptied or gone): it is not run.
        bool ownCopyDamaged = false;
    };
    using Locator = std::function<InUse()>;

    // The section's top edge in the page's coordinates, and its size (it is
    // as wide as the page where the page is wider).
    static constexpr int kTop = 612;
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 356;

    // Builds the section for page (the settings page): beside the page in
    // the page's parent, the area it is seen through, below everything on
    // the page, following the page as it moves, shows and hides.
    DownloaderSection(QWidget *page, Locator locate, ReleaseUpdate *update, VersionReader *reader);

    // Reads every version again.
    void Refresh();

    // The section's own area, a sibling of the page.
    QWidget *area() const { return m_area; }
    // Where the quality and cookie choices go.
    QWidget *choicesHolder() const { return m_holder; }
    // Where the subtitles, speed limit and notice go, below the choices.
    QWidget *extrasHolder() const { return m_extrasHolder; }

signals:
    // Every line has been read once more.
    void Refreshed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onGetNewest();
    void onUsePrevious();
    void onProgress(qint64 received, qint64 total);
    void onFinished(bool switched, const QString &message);
    void showStatus(const QString &message);
    void updateButtons();
    void partDone();
    bool inView() const;
    void follow();
    bool forwardToPage(QEvent *event);
    void readIfInView();

    QWidget *m_page;
    Locator m_locate;
    ReleaseUpdate *m_update;
    VersionReader *m_reader;
    QWidget *m_area = nullptr;
    ctl::Label *m_inUse = nullptr;
    ctl::Label *m_path = nullptr;
    ctl::Label *m_ffmpeg = nullptr;
    ctl::Label *m_runtime = nullptr;
    ctl::Label *m_getNewest = nullptr;
    ctl::CheckBox *m_nightly = nullptr;
    ctl::Label *m_previous = nullptr;
    ctl::ProgressBar *m_bar = nullptr;
    ctl::Label *m_cancel = nullptr;
    ctl::Label *m_status = nullptr;
    QWidget *m_holder = nullptr;
    QWidget *m_extrasHolder = nullptr;
    bool m_readSinceShown = false;
    int m_pending = 0;   // version reads still running
    quint64 m_round = 0; // tells answers of an older refresh apart
};
