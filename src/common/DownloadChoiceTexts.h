#pragma once
// The quality and cookie choices as the settings store keeps them: short
// stable texts. A text the choices do not know leaves them at their
// defaults, so a damaged or foreign value never reaches the downloader.
#include <QString>

class DownloadChoiceTexts
{
public:
    virtual QString qualityText() const = 0;
    virtual void applyQualityText(const QString &text) = 0;
    virtual QString cookiesText() const = 0;
    virtual void applyCookiesText(const QString &text) = 0;

protected:
    ~DownloadChoiceTexts() = default;
};
