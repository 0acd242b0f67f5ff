/*
 * Keeps the settings page and the typed settings equal through one table, kPage, whose rows pair a
 * setting with functions to show, take and watch it. A control's change runs take, which copies
 * that one value into the settings. A loaded value runs show, which sets the control and then
 * takes back what the control really holds. Both directions look up the row by SettingId, so a new
 * setting on the page needs a row and no further code here. The binding has to exist before the
 * settings are loaded, because it starts by taking the page's values.
 */
#include "app/SettingsBinding.h"

#include "common/DownloadChoiceTexts.h"
#include "ui/DownloadExtras.h"
#include "ui/Form1.h"

#include <functional>

namespace {

// What a row's functions need to find their control. It is passed in because those functions are
// plain pointers and can capture nothing; the pointers are borrowed, and choices and extras may be
// null.
struct Page
{
    Form1 &f;
    DownloadChoiceTexts *choices;
    DownloadExtras *extras;
};

using Changed = std::function<void()>;

// How one setting is shown on the page: its value put onto its control, the
// control's value taken back, and the control's change signal. A control
// that is not there is left alone.
struct PageControl
{
    SettingId id;
    void (*show)(const Page &p, const SettingsValues &v);
    // Writes just this setting's field of v. When the control is missing v stays untouched, so the
    // caller's value survives.
    void (*take)(const Page &p, SettingsValues &v);
    // Null for a setting whose control tells of changes by other means.
    void (*watch)(const Page &p, QObject *context, const Changed &changed);
};

// The box and the member are template arguments, not parameters: the lambdas must stay free of
// captures to convert to the function pointers of PageControl.
template <Check1Role box, auto member>
constexpr PageControl checkBox(SettingId id)
{
    return {id,
            [](const Page &p, const SettingsValues &v) {
                if (ctl::CheckBox *c = p.f.Check1[box])
                    c->setValue(v.*member ? 1 : 0);
            },
            [](const Page &p, SettingsValues &v) {
                // A value of 1 counts as ticked; any other reads as false.
                if (ctl::CheckBox *c = p.f.Check1[box])
                    v.*member = c->value() == 1;
            },
            [](const Page &p, QObject *context, const Changed &changed) {
                if (ctl::CheckBox *c = p.f.Check1[box])
                    QObject::connect(c, &ctl::CheckBox::Click, context, changed);
            }};
}

// These two give caption() one form of access to its label, since one label sits in a control
// array and the other is a member of the form.
ctl::Label *saveLocationLabel(Form1 &f) { return f.Label13[SaveLocationLabel]; }
ctl::Label *countryCodeLabel(Form1 &f) { return f.Label23; }

template <ctl::Label *(*label)(Form1 &), auto member>
constexpr PageControl caption(SettingId id)
{
    return {id,
            [](const Page &p, const SettingsValues &v) {
                if (ctl::Label *l = label(p.f))
                    l->setCaption(v.*member);
            },
            [](const Page &p, SettingsValues &v) {
                if (ctl::Label *l = label(p.f))
                    v.*member = l->caption();
            },
            [](const Page &p, QObject *context, const Changed &changed) {
                if (ctl::Label *l = label(p.f))
                    QObject::connect(l, &ctl::Label::Change, context, changed);
            }};
}

// The first selected option of the group, as the group is read for storing.
template <ctl::ControlArray<ctl::OptionButton> Form1::*group, auto member>
constexpr PageControl optionGroup(SettingId id)
{
    return {id,
            [](const Page &p, const SettingsValues &v) {
                // With no stored index, or an index that has no option, the present selection
                // stays. The take that ends SettingsBinding::show then stores that selection, so
                // the settings do not keep an index the page cannot show.
                if (const auto &index = v.*member; index && (p.f.*group)[*index])
                    (p.f.*group)[*index]->setChecked(true);
            },
            [](const Page &p, SettingsValues &v) {
                // Cleared first, so a group with no option selected gives nullopt and not the
                // index taken earlier.
                v.*member = std::nullopt;
                for (const auto &[i, option] : p.f.*group)
                    if (option && option->isChecked()) {
                        v.*member = i;
                        return;
                    }
            },
            [](const Page &p, QObject *context, const Changed &changed) {
                // toggled is emitted by the option that loses its mark as well as by the one that
                // gains it. That is why take reads the whole group again and does not rely on
                // which option sent the signal.
                for (const auto &[i, option] : p.f.*group)
                    if (option)
                        QObject::connect(option, &QAbstractButton::toggled, context, changed);
            }};
}

// A text box or a tick of the extras below the download choices.
template <ctl::TextBox *(DownloadExtras::*box)() const, auto member>
constexpr PageControl extrasText(SettingId id)
{
    // Here the check is on extras alone: once it exists, its accessor must return a control.
    return {id,
            [](const Page &p, const SettingsValues &v) {
                if (p.extras)
                    (p.extras->*box)()->setText(v.*member);
            },
            [](const Page &p, SettingsValues &v) {
                if (p.extras)
                    v.*member = (p.extras->*box)()->text();
            },
            [](const Page &p, QObject *context, const Changed &changed) {
                if (p.extras)
                    QObject::connect((p.extras->*box)(), &ctl::TextBox::Change, context, changed);
            }};
}
template <ctl::CheckBox *(DownloadExtras::*box)() const, auto member>
constexpr PageControl extrasTick(SettingId id)
{
    return {id,
            [](const Page &p, const SettingsValues &v) {
                if (p.extras)
                    (p.extras->*box)()->setValue(v.*member ? 1 : 0);
            },
            [](const Page &p, SettingsValues &v) {
                if (p.extras)
                    v.*member = (p.extras->*box)()->value() == 1;
            },
            [](const Page &p, QObject *context, const Changed &changed) {
                if (p.extras)
                    QObject::connect((p.extras->*box)(), &ctl::CheckBox::Click, context, changed);
            }};
}

// The chooser of how many downloads run side by side: its rows are 1 to 8.
constexpr PageControl atOnceChooser(SettingId id)
{
    return {id,
            [](const Page &p, const SettingsValues &v) {
                // Rows count from 0 and the setting from 1: a value of 3 selects row 2, and taking
                // row 2 gives 3 again.
                if (p.extras)
                    p.extras->downloadsAtOnce()->setCurrentIndex(v.downloadsAtOnce - 1);
            },
            [](const Page &p, SettingsValues &v) {
                if (p.extras)
                    v.downloadsAtOnce = p.extras->downloadsAtOnce()->currentIndex() + 1;
            },
            [](const Page &p, QObject *context, const Changed &changed) {
                if (p.extras)
                    QObject::connect(p.extras->downloadsAtOnce(), &QComboBox::currentIndexChanged, context,
                                     changed);
            }};
}

using V = SettingsValues;

// Every setting the page shows. A setting without a row here is kept by the
// settings alone.
const PageControl kPage[] = {
    caption<saveLocationLabel, &V::saveLocation>(SettingId::SaveLocation),
    checkBox<ClipboardMonitorBox, &V::clipboardMonitor>(SettingId::ClipboardMonitor),
    checkBox<NoPlaylistBox, &V::noPlaylist>(SettingId::NoPlaylist),
    checkBox<YesPlaylistBox, &V::yesPlaylist>(SettingId::YesPlaylist),
    checkBox<GeoBypassBox, &V::geoBypass>(SettingId::GeoBypass),
    checkBox<GeoCountryBox, &V::geoBypassCountry>(SettingId::GeoBypassCountry),
    caption<countryCodeLabel, &V::countryCode>(SettingId::CountryCode),
    {SettingId::CountryText,
     [](const Page &p, const SettingsValues &v) {
         if (p.f.Combo1)
             p.f.Combo1->setText(v.countryText);
     },
     [](const Page &p, SettingsValues &v) {
         if (p.f.Combo1)
             v.countryText = p.f.Combo1->text();
     },
     [](const Page &p, QObject *context, const Changed &changed) {
         if (p.f.Combo1)
             QObject::connect(p.f.Combo1, &ctl::ComboBox::Change, context, changed);
     }},
    checkBox<QueueingBox, &V::queueing>(SettingId::Queueing),
    optionGroup<&Form1::Option1, &V::logging>(SettingId::Logging),
    optionGroup<&Form1::Option2, &V::retryMode>(SettingId::RetryMode),
    {SettingId::RetryCount,
     [](const Page &p, const SettingsValues &v) {
         if (p.f.Text2)
             p.f.Text2->setText(v.retryCount);
     },
     [](const Page &p, SettingsValues &v) {
         if (p.f.Text2)
             v.retryCount = p.f.Text2->text();
     },
     [](const Page &p, QObject *context, const Changed &changed) {
         if (p.f.Text2)
             QObject::connect(p.f.Text2, &ctl::TextBox::Change, context, changed);
     }},
    {SettingId::ChoosePlaylist,
     [](const Page &p, const SettingsValues &v) {
         if (p.f.ChoosePlaylistBox)
             p.f.ChoosePlaylistBox->setValue(v.choosePlaylist ? 1 : 0);
     },
     [](const Page &p, SettingsValues &v) {
         if (p.f.ChoosePlaylistBox)
             v.choosePlaylist = p.f.ChoosePlaylistBox->value() == 1;
     },
     [](const Page &p, QObject *context, const Changed &changed) {
         if (p.f.ChoosePlaylistBox)
             QObject::connect(p.f.ChoosePlaylistBox, &ctl::CheckBox::Click, context, changed);
     }},
    // The choosers keep their defaults for a text they do not know; taking
    // their text back after showing drops such a text from the settings.
    {SettingId::Quality,
     [](const Page &p, const SettingsValues &v) {
         if (p.choices)
             p.choices->applyQualityText(v.quality);
     },
     [](const Page &p, SettingsValues &v) {
         if (p.choices)
             v.quality = p.choices->qualityText();
     },
     nullptr},
    {SettingId::CookiesBrowser,
     [](const Page &p, const SettingsValues &v) {
         if (p.choices)
             p.choices->applyCookiesText(v.cookiesBrowser);
     },
     [](const Page &p, SettingsValues &v) {
         if (p.choices)
             v.cookiesBrowser = p.choices->cookiesText();
     },
     nullptr},
    extrasText<&DownloadExtras::subtitleLangs, &V::subtitleLangs>(SettingId::SubtitleLangs),
    extrasTick<&DownloadExtras::embedSubtitles, &V::embedSubtitles>(SettingId::EmbedSubtitles),
    extrasText<&DownloadExtras::rateLimit, &V::rateLimit>(SettingId::RateLimit),
    extrasTick<&DownloadExtras::notify, &V::notify>(SettingId::Notify),
    atOnceChooser(SettingId::DownloadsAtOnce),
};

// Null for a setting without a row; show and take then do nothing.
const PageControl *controlOf(SettingId id)
{
    for (const PageControl &control : kPage)
        if (control.id == id)
            return &control;
    return nullptr;
}

} // namespace

SettingsBinding::SettingsBinding(Form1 &form, UserSettings &settings, DownloadChoiceTexts *choices,
                                 DownloadExtras *extras)
    : QObject(&form), f(form), m_settings(settings), m_choices(choices), m_extras(extras)
{
    // Runs before any load is listened to, so the settings start from what the page shows. A value
    // loaded earlier would be overwritten here by its control's value and would not reach the
    // page.
    m_settings.setValues(PageValues());
    connect(&m_settings, &UserSettings::Loaded, this, &SettingsBinding::show);
    // This local ends with the constructor. The watch functions use it to find their control, and
    // the connection keeps just a copy of the callback, which holds this and the id.
    const Page page{f, m_choices, m_extras};
    // The binding is the context object, so these connections end with it. Rows with a null watch
    // depend on ChoicesChanged instead.
    for (const PageControl &control : kPage)
        if (control.watch)
            control.watch(page, this, [this, id = control.id] { take(id); });
}

SettingsValues SettingsBinding::PageValues() const
{
    // Starts from the current settings, not from an empty set: a field without a row, or whose
    // control is missing, keeps its value. Without extras, for example, the rate limit comes back
    // as it was.
    SettingsValues v = m_settings.values();
    const Page page{f, m_choices, m_extras};
    for (const PageControl &control : kPage)
        control.take(page, v);
    return v;
}

// Has to be called after a change of either chooser. Their rows have no watch, so a choice made on
// the page would otherwise not be taken when it is made.
void SettingsBinding::ChoicesChanged()
{
    take(SettingId::Quality);
    take(SettingId::CookiesBrowser);
}

// Example: a stored retry count that is no number is put into the box, SettingsControls replaces
// it with 5 on the change, and the closing take stores 5.
void SettingsBinding::show(SettingId id)
{
    if (const PageControl *control = controlOf(id)) {
        // A copy: the control's change handling updates the settings while
        // the value is being shown.
        const SettingsValues v = m_settings.values();
        control->show({f, m_choices, m_extras}, v);
        // A control may not take the value as it stands (a retry count that
        // is no number, an unknown choice): the settings keep what it shows.
        take(id);
    }
}

void SettingsBinding::take(SettingId id)
{
    if (const PageControl *control = controlOf(id)) {
        // setValues receives the whole set, so the one field is changed in a copy of the current
        // values and the others go back as they were. With a missing control the same set is
        // written back.
        SettingsValues v = m_settings.values();
        control->take({f, m_choices, m_extras}, v);
        m_settings.setValues(v);
    }
}
