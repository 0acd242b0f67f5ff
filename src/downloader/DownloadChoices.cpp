/*
 * Puts two combo boxes on the settings page and turns what they show into downloader arguments or
 * stored texts. Each entry carries its stable text as item data beside the translated caption, so
 * saving and loading don't depend on the language. The cookie entries follow m_browsers one for
 * one after "None", and the lookups rely on that order. Arguments can come from the live choosers
 * or from two given texts; both ways go through ChoiceOptions.
 */
#include "downloader/DownloadChoices.h"

#include "ui/Palette.h"
#include "ui/controls/Label.h"
#include "ui/controls/Widgets.h"

#include <QComboBox>

namespace {

ctl::Label *caption(QWidget *parent, const QString &name, const QString &text, int top)
{
    auto *l = new ctl::Label(parent, name, text);
    l->setForeColor(palette::kText);
    l->setOpaque(false);
    // Three pixels down sets the 17-pixel caption about midway beside its 22-pixel chooser.
    l->setGeometry(0, top + 3, 150, 17);
    return l;
}

QComboBox *chooser(QWidget *parent, const QString &name, int top)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    ctl::setColors(c, palette::kGrey, palette::kBright);
    // 152 + 208 = 360 fills kWidth exactly; the lower chooser, at 34, ends at 56 within kHeight.
    c->setGeometry(152, top, 208, 22);
    return c;
}

} // namespace

DownloadChoices::DownloadChoices(QWidget *parent, const QList<BrowserProfile> &browsers)
    : QWidget(parent), m_browsers(browsers)
{
    setObjectName(QStringLiteral("DownloadChoices"));
    resize(kWidth, kHeight);
    // Each caption labels its chooser: screen readers on Linux read a
    // chooser's value as its name, and its label through that relation.
    ctl::Label *qualityCaption = caption(this, QStringLiteral("QualityCaption"), tr("Download quality"), 4);
    m_quality = chooser(this, QStringLiteral("QualityChoice"), 4);
    qualityCaption->setBuddy(m_quality);
    // Added in the order of qualities(), because applyQualityText uses a position in that list as
    // the combo index.
    for (ChoiceOptions::Quality q : ChoiceOptions::qualities())
        m_quality->addItem(ChoiceOptions::caption(q), ChoiceOptions::storedText(q));
    ctl::Label *cookiesCaption = caption(this, QStringLiteral("CookiesCaption"), tr("Cookies from browser"), 34);
    m_cookies = chooser(this, QStringLiteral("CookiesChoice"), 34);
    cookiesCaption->setBuddy(m_cookies);
    m_cookies->addItem(tr("None"), ChoiceOptions::kNoCookies);
    for (const BrowserProfile &b : m_browsers)
        m_cookies->addItem(b.caption, b.id);
    m_cookies->setToolTip(m_browsers.isEmpty() ? tr("No Firefox, Chromium, Chrome or Brave profile was found.")
                                               : tr("Signed-in pages use the chosen browser's cookies."));
}

ChoiceOptions::Quality DownloadChoices::quality() const
{
    return ChoiceOptions::qualityFromText(m_quality->currentData().toString());
}

const BrowserProfile *DownloadChoices::cookieBrowser() const
{
    // "None" sits at index 0, so index 2 means m_browsers[1]. "None" and an empty selection (-1)
    // both fall below 0 and give nullptr. The pointer leads into m_browsers and is good only while
    // this widget lives.
    const int i = m_cookies->currentIndex() - 1;
    return i >= 0 && i < m_browsers.size() ? &m_browsers[i] : nullptr;
}

QStringList DownloadChoices::downloaderOptions() const
{
    QStringList options = ChoiceOptions::qualityOptions(quality());
    if (const BrowserProfile *b = cookieBrowser())
        options << ChoiceOptions::cookieOptions(*b);
    return options;
}

QStringList DownloadChoices::optionsFor(const QString &qualityText, const QString &cookiesText) const
{
    QStringList options = ChoiceOptions::qualityOptions(ChoiceOptions::qualityFromText(qualityText));
    for (const BrowserProfile &b : m_browsers)
        if (b.id == cookiesText) {
            options << ChoiceOptions::cookieOptions(b);
            break;
        }
    return options;
}

QString DownloadChoices::qualityText() const { return ChoiceOptions::storedText(quality()); }

void DownloadChoices::applyQualityText(const QString &text)
{
    // An unknown text has already become Best, so indexOf finds an entry; "720" gives index 2.
    m_quality->setCurrentIndex(
        static_cast<int>(ChoiceOptions::qualities().indexOf(ChoiceOptions::qualityFromText(text))));
}

QString DownloadChoices::cookiesText() const
{
    const BrowserProfile *b = cookieBrowser();
    return b ? b->id : ChoiceOptions::kNoCookies;
}

void DownloadChoices::applyCookiesText(const QString &text)
{
    // A browser no longer found (or a text of no browser) reads as "None".
    const int at = m_cookies->findData(text);
    // findData answers -1 for no match, which would leave the chooser blank if passed on.
    m_cookies->setCurrentIndex(at > 0 ? at : 0);
}
