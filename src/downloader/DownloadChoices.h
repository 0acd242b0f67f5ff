#pragma once
// Two choosers on the settings page: the download quality and the browser
// whose cookies the downloader reads. They are the live choices; the
// settings store keeps them as texts and the download controller asks for
// their options when a run starts.
#include "common/DownloadChoiceTexts.h"
#include "downloader/BrowserProfiles.h"
#include "downloader/ChoiceOptions.h"

#include <QList>
#include <QWidget>

class QComboBox;

namespace ctl {
class Label;
}

class DownloadChoices : public QWidget, public DownloadChoiceTexts
{
    Q_OBJECT
public:
    // The cookie chooser offers "None" and the browsers found.
    DownloadChoices(QWidget *parent, const QList<BrowserProfile> &browsers);

    static constexpr int kWidth = 360;
    static constexpr int kHeight = 60;

    ChoiceOptions::Quality quality() const;
    // The chosen browser; nullptr for "None".
    const BrowserProfile *cookieBrowser() const;
    // The downloader options of both choices; empty at the defaults.
    QStringList downloaderOptions() const;
    // The options two stored texts stand for (a browser no longer found, or
    // a text of none, gives no cookie option).
    QStringList optionsFor(const QString &qualityText, const QString &cookiesText) const;

    QString qualityText() const override;
    void applyQualityText(const QString &text) override;
    QString cookiesText() const override;
    void applyCookiesText(const QString &text) override;

    QComboBox *qualityChooser() const { return m_quality; }
    QComboBox *cookiesChooser() const { return m_cookies; }

private:
    QList<BrowserProfile> m_browsers;
    QComboBox *m_quality = nullptr;
    QComboBox *m_cookies = nullptr;
};
