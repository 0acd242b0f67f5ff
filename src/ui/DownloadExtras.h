#pragma once
// Subtitles, a speed limit and the desktop notice, on the settings page
// below the download choices. The controls are the live settings: the
// settings binding keeps the typed settings in step with them.
#include <QWidget>

namespace ctl {
class CheckBox;
class Label;
class TextBox;
} // namespace ctl

class QComboBox;

class DownloadExtras : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadExtras(QWidget *parent = nullptr);

    static constexpr int kWidth = 545;
    static constexpr int kHeight = 80;

    ctl::TextBox *subtitleLangs() const { return m_langs; }
    ctl::CheckBox *embedSubtitles() const { return m_embed; }
    ctl::TextBox *rateLimit() const { return m_rate; }
    ctl::CheckBox *notify() const { return m_notify; }
    // "1" to "8": how many downloads run side by side.
    QComboBox *downloadsAtOnce() const { return m_atOnce; }

private:
    ctl::TextBox *m_langs = nullptr;
    ctl::CheckBox *m_embed = nullptr;
    ctl::TextBox *m_rate = nullptr;
    ctl::CheckBox *m_notify = nullptr;
    QComboBox *m_atOnce = nullptr;
};
