#include "app/StartUp.h"

#include "app/DownloaderConfigFile.h"
#include "app/SaveLocation.h"
#include "app/SettingsBinding.h"
#include "app/SettingsControls.h"
#include "app/SettingsStore.h"
#include "common/UserSettings.h"
#include "downloader/BrowserProfiles.h"
#include "downloader/DownloadChoices.h"
#include "downloader/DownloaderSection.h"
#include "downloader/ReleaseUpdate.h"
#include "downloader/ToolVersions.h"
#include "downloads/CancelDownload.h"
#include "downloads/DownloadController.h"
#include "downloads/DownloadEndNotice.h"
#include "downloads/DownloadQueue.h"
#include "downloads/PauseResume.h"
#include "downloads/QueueListView.h"
#include "downloads/RunLogs.h"
#include "downloads/StopAll.h"
#include "engine/DownloaderTool.h"
#include "engine/StartedDownloaders.h"
#include "history/Form3.h"
#include "history/HistoryLog.h"
#include "history/HistoryViewer.h"
#include "platform/DataFolder.h"
#include "platform/DownloaderCopies.h"
#include "platform/EndSignals.h"
#include "platform/SingleInstance.h"
#include "platform/Translations.h"
#include "platform/desktop/DesktopNotice.h"
#include "platform/desktop/ExternalComponent.h"
#include "platform/desktop/Fonts.h"
#include "playlist/PlaylistChooser.h"
#include "sites/ClipboardMonitor.h"
#include "sites/CompatibleSites.h"
#include "sites/CountryChooser.h"
#include "sites/TargetSite.h"
#include "sites/VideoSources.h"
#include "ui/AddressDrop.h"
#include "ui/CaretBlink.h"
#include "ui/DownloadExtras.h"
#include "ui/Form1.h"
#include "ui/HeaderClock.h"
#include "ui/HoverFeedback.h"
#include "ui/KeyboardAccess.h"
#include "ui/Palette.h"
#include "ui/PanelDisplay.h"
#include "ui/PanelFade.h"
#include "ui/SavedNotice.h"
#include "ui/ScrollThumb.h"
#include "ui/SupportLinks.h"
#include "ui/TaskbarPresence.h"
#include "ui/Units.h"
#include "ui/ViewNavigation.h"
#include "ui/WindowChrome.h"
#include "ui/controls/Geometry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <cmath>

namespace StartUp {

namespace {

const QColor kGripFace(160, 160, 160);

// The behaviours the start-up sequence calls after making them.
struct StartUpBehaviours
{
    SettingsStore *store = nullptr;
    DownloadChoices *choices = nullptr;
    DownloadExtras *extras = nullptr;
    VideoSources *sources = nullptr;
    CountryChooser *countries = nullptr;
    HistoryViewer *viewer = nullptr;
    WindowChrome *chrome = nullptr;
};

// This start's claim to be the one program of its user, once made.
QPointer<platform::SingleInstance> &instanceClaim()
{
    static QPointer<platform::SingleInstance> claim;
    return claim;
}

// The downloader section at the foot of the settings page. It finds the
// downloader in use the way a download does; the update reads the release
// address from the settings file each time it starts, and never puts in use
// a release older than the one a download would run.
DownloaderSection *attachDownloaderSection(Form1 &f)
{
    auto *update = new ReleaseUpdate(&f);
    update->setInUseLocator([] { return DownloaderTool::locate().path; });
    auto *reader = new VersionReader(&f);
    auto locate = [] {
        const DownloaderTool::Found found = DownloaderTool::locate();
        const bool damaged = platform::DownloaderCopies::checkCurrent(platform::DownloaderCopies::folder())
                             == platform::DownloaderCopies::Check::Damaged;
        return DownloaderSection::InUse{found.path, DownloaderTool::originText(found.origin), damaged};
    };
    return new DownloaderSection(f.Picture5, locate, update, reader);
}

// The behaviours that act on the main window, each connected to the events it
// handles, and every link between two of them. They are children of the
// window and live as long as it does.
StartUpBehaviours attachBehaviours(Form1 &f)
{
    StartUpBehaviours made;
    new DownloaderConfigFile(f);
    // The quality and cookie choosers; they go into the downloader section
    // once it is made.
    made.choices = new DownloadChoices(
        f.Picture5, BrowserProfiles::find(QDir::homePath(), QStandardPaths::writableLocation(
                                                                QStandardPaths::GenericConfigLocation)));
    // The typed settings, shown by the settings page and kept by the store.
    auto *settings = new UserSettings(&f);
    made.extras = new DownloadExtras(f.Picture5);
    auto *binding = new SettingsBinding(f, *settings, made.choices, made.extras);
    for (QComboBox *chooser : {made.choices->qualityChooser(), made.choices->cookiesChooser()})
        QObject::connect(chooser, &QComboBox::currentIndexChanged, binding, &SettingsBinding::ChoicesChanged);
    made.store = new SettingsStore(f, *settings);
    new SettingsControls(f);
    made.countries = new CountryChooser(f);
    auto *site = new TargetSite(f);
    made.sources = new VideoSources(f);
    new CompatibleSites(f);
    new ClipboardMonitor(f);
    new AddressDrop(f);
    auto *display = new PanelDisplay(f);
    auto *controller = new DownloadController(f, *display);
    QObject::connect(controller, &DownloadController::AddressTaken, site, &TargetSite::ExtractDomain);
    QObject::connect(controller, &DownloadController::RunStarting, display, &PanelDisplay::RunStarting);
    controller->setChoiceOptions([choices = QPointer<DownloadChoices>(made.choices)] {
        return choices ? choices->downloaderOptions() : QStringList();
    });
    controller->setChoiceTexts(
        [choices = QPointer<DownloadChoices>(made.choices)] {
            return choices ? qMakePair(choices->qualityText(), choices->cookiesText()) : QPair<QString, QString>();
        },
        [choices = QPointer<DownloadChoices>(made.choices)](const QString &quality, const QString &cookies) {
            return choices ? choices->optionsFor(quality, cookies) : QStringList();
        });
    controller->setExtras([settings] {
        const SettingsValues &v = settings->values();
        return CommandBuilder::Extras{v.subtitleLangs, v.embedSubtitles, v.rateLimit};
    });
    made.viewer = new HistoryViewer(f);
    auto *log = new HistoryLog(f, *made.viewer);
    QObject::connect(controller, &DownloadController::RunFinished, log, &HistoryLog::RunEnded);
    QObject::connect(controller, &DownloadController::ItemEnded, log, &HistoryLog::RecordEnded);
    // A notice on the desktop when a download ends out of the user's sight.
    auto *endNotice = new DownloadEndNotice(f, *new platform::DesktopNotice(&f),
                                            [settings] { return settings->values().notify; });
    QObject::connect(controller, &DownloadController::RunFinished, endNotice, &DownloadEndNotice::RunEnded);
    // Hover resets come before any drag that shares their pointer movement.
    auto *hover = new HoverFeedback(f);
    new HeaderClock(f);
    new CaretBlink(&f);
    auto *navigation = new ViewNavigation(f);
    auto *notice = new SavedNotice(f);
    QObject::connect(made.store, &SettingsStore::SettingsSaved, notice, &SavedNotice::ShowSettingsOutcome);
    new SaveLocation(f);
    // Each download's output, kept for its panel's "Show Log".
    auto *logs = new RunLogs(f);
    QObject::connect(controller, &DownloadController::DownloadFollowed, logs, &RunLogs::Follow);
    QObject::connect(&f, &Form1::PanelCreated, logs, &RunLogs::attach);
    made.viewer->setLogs([logs](const QString &address) { return logs->hasLogFor(address); },
                         [logs](const QString &address) { logs->ShowLogFor(address); });
    // The queue list shows the engine's queue.
    new QueueListView(*f.List4, controller->manager().queue(), controller);
    new DownloadQueue(f, notice, controller);
    // Choosing the items of a playlist: each chosen item becomes a download
    // of its own, queued and started as a saved queue is (the rest wait in
    // the queue whatever the queueing setting).
    auto *chooser = new PlaylistChooser(
        f,
        [controller, choices = QPointer<DownloadChoices>(made.choices)] {
            CommandBuilder::Settings s = controller->currentSettings();
            // The cookies only: a quality's formats mean nothing to a listing.
            s.choiceOptions = choices ? choices->optionsFor(QString(), choices->cookiesText()) : QStringList();
            return s;
        },
        [] { return DownloaderTool::resolve(); },
        [form = &f, controller](const QStringList &addresses) {
            for (const QString &address : addresses)
                form->List4->addItem(address);
            controller->StartQueued();
        });
    QObject::connect(chooser, &PlaylistChooser::HintChanged, hover, &HoverFeedback::setAddressHint);
    hover->setAddressHint(chooser->addressHint());
    auto *fade = new PanelFade(f);
    QObject::connect(fade, &PanelFade::FadeStarted, display, &PanelDisplay::SlideOver);
    // A new panel's handlers: its display first, then hover, then fading.
    QObject::connect(&f, &Form1::PanelCreated, display, &PanelDisplay::attach);
    QObject::connect(&f, &Form1::PanelCreated, hover, &HoverFeedback::attachPanel);
    QObject::connect(&f, &Form1::PanelCreated, fade, &PanelFade::attach);
    // The downloaders this program started, this run or an earlier one: the
    // only ones Close All ends, and an address one of them still downloads
    // is not started again.
    auto *started = new StartedDownloaders(&f);
    QObject::connect(controller, &DownloadController::DownloaderStarted, started,
                     [started](int, pid_t group, const QString &program, const QString &address) {
                         started->Add(group, program, address);
                     });
    controller->setDownloadsAtOnce([settings] { return settings->values().downloadsAtOnce; });
    controller->setStillDownloading([started](const QString &address) { return started->isDownloading(address); });
    auto *cancel = new CancelDownload(*fade, *controller);
    QObject::connect(fade, &PanelFade::CancelClicked, cancel, &CancelDownload::Cancel);
    auto *stopAll = new StopAll(f, *fade, *started);
    // Pause and resume: a control on every panel, beside "Cancel".
    auto *pause = new PauseResume(f, *controller);
    QObject::connect(&f, &Form1::PanelCreated, pause, &PauseResume::attach);
    QObject::connect(fade, &PanelFade::FadeStarted, pause, &PauseResume::Forget);
    QObject::connect(stopAll, &StopAll::DownloadersEnded, pause, &PauseResume::EndAll);
    QObject::connect(pause, &PauseResume::DownloadEnded, log, &HistoryLog::RecordEnded);
    // After the start-up offers of the saved queue and the paused downloads,
    // which answer the same tick first: a queue taken there starts when
    // nothing runs.
    QObject::connect(f.queuePromptTimer(), &ctl::Timer::Tick, controller, &DownloadController::StartQueued);
    auto *chrome = new WindowChrome(f);
    made.chrome = chrome;
    // Ended from outside (a logout, a closed terminal): as the user's
    // "Close", which writes the waiting history records.
    auto *ends = new platform::EndSignals(&f);
    QObject::connect(ends, &platform::EndSignals::EndRequested, chrome,
                     [chrome] { chrome->ButtonAction(CloseButton); });
    // The display lost: the window system ends the program on the spot.
    // The run going on ends first, so that it is among them.
    platform::atUnexpectedExit(log, [log, controller = QPointer<DownloadController>(controller)] {
        if (controller)
            controller->LetGo();
        log->WritePending(false);
    });
    new TaskbarPresence(f);
    auto *thumb = new ScrollThumb(f);
    // The list shows the panel of a download that starts, and closes up when
    // panels go or slide up into a gap.
    QObject::connect(controller, &DownloadController::RunStarting, thumb,
                     [thumb](const PausedDownload &start) { thumb->ShowPanel(start.panel); });
    QObject::connect(fade, &PanelFade::FadeFinished, thumb, &ScrollThumb::CloseUp);
    QObject::connect(display, &PanelDisplay::PanelsMoved, thumb, &ScrollThumb::CloseUp);
    new SupportLinks(f);
    DownloaderSection *section = attachDownloaderSection(f);
    made.choices->setParent(section->choicesHolder());
    made.choices->move(0, 0);
    made.choices->show();
    made.extras->setParent(section->extrasHolder());
    made.extras->move(0, 0);
    made.extras->show();
    // Last: the keyboard reaches what the behaviours above made clickable.
    auto *keys = new KeyboardAccess(f);
    QObject::connect(&f, &Form1::PanelCreated, keys, &KeyboardAccess::attachPanel);
    QObject::connect(keys, &KeyboardAccess::ScrollDownloads, thumb, &ScrollThumb::ScrollBy);
    QObject::connect(notice, &SavedNotice::NoticeShown, keys, &KeyboardAccess::Announce);
    QObject::connect(fade, &PanelFade::FadeStarted, keys, &KeyboardAccess::PanelCancelled);
    keys->addPagePart(section->area());
    navigation->addPagePart(section->area());
    return made;
}

// Empty when the window has no external component.
QString defaultFolder(Form1 &f)
{
    platform::ExternalComponent *component = f.externalComponent();
    return component ? component->GetDefaultFolder() : QString();
}

} // namespace

void FormLoad(Form1 &f)
{
    f.VisiblePanelCount = 0;
    f.historyTimer()->setEnabled(false);
    f.saveButtonTimer()->setEnabled(true);
    // Nothing handles Timer4's ticks: running, it would only wake the program.
    f.Timer4->setEnabled(false);
    f.Picture14->hide();
    f.glideTimer()->setEnabled(false);
    ctl::setColors(f.Combo1, palette::kGrey, palette::kBright);
    f.DownloadInProgress = false;
    if (!f.ImageList2.isEmpty())
        f.Image1->setPicture(f.ImageList2.first());
    ctl::setTop(f.Picture2[TemplatePanel], -ctl::height(f.Picture2[TemplatePanel]));
    f.Picture6->setBackColor(kGripFace);
    f.Picture7->setBackColor(kGripFace);
    ctl::setHeight(f.Picture7, 10);
    ctl::setWidth(f.Picture7, 200);
    f.Shape1->setVisible(false);
    f.panelFadeTimer()->setEnabled(false);
    f.Picture5->hide();
    ctl::setGeometry(f.Picture5, 0, -1, ctl::width(f.Picture1[ContentArea]),
                     ctl::height(f.Picture1[ContentArea]) * 1.5);
    f.Label7->hide();

    const QString folder = defaultFolder(f);
    if (f.externalComponent()) {
        f.Label13[SaveLocationLabel]->setCaption(folder);
        f.Label13[DefaultFolderLabel]->setCaption(defaultFolder(f));
    }
    f.DefaultFolder = f.Label13[DefaultFolderLabel]->caption();
    const QString configPath = DownloaderConfigFile::pathBeside(f.DefaultFolder);
    if (!configPath.isEmpty())
        f.Label13[ConfigFileLabel]->setCaption(configPath);

    f.Picture6->raise();
    f.Line1[MiddleRidge]->setColor(palette::kKey);
    f.Line1[MiddleRidge]->setLineWidth(3);
    const double mid = ctl::innerHeight(f.Picture6) / 2;
    f.Line1[MiddleRidge]->setLine(0, mid, ctl::innerWidth(f.Picture6), mid);
    f.Text1->setSelection(0, static_cast<int>(f.Text1->text().size()));
    ctl::setColors(f.Combo1, palette::kGrey, palette::kBright);
    f.Label26->hide();
    f.Label27->setForeColor(palette::kPanel);
    f.Label27->setBackColor(palette::kArea);
}

Form1 *Main()
{
    // Before any text is made: every caption is translated as it is set.
    platform::installTranslations();
    platform::installFontSubstitutions();
    auto *f = new Form1;
    const StartUpBehaviours made = attachBehaviours(*f);
    FormLoad(*f);

    // The history viewer is in memory from the start, hidden.
    if (Form3 *viewer = made.viewer->Load()) {
        viewer->hide();
        viewer->setVisible(false);
    }
    f->DownloadInProgress = false;
    ctl::setTop(f->Label7, 2);
    f->setWindowTitle(QString());
    ctl::setColors(f->Combo1, palette::kPanel, palette::kBright);
    f->Picture8->hide();
    f->resize(static_cast<int>(std::lround(units::toPixels(15000))),
              static_cast<int>(std::floor(units::toPixels(9995))));

    made.store->Load(1, SettingsStore::kLastRowBeforeTemplate);
    f->OutputTemplate = QLatin1String(DownloaderConfigFile::kTemplate);
    made.store->Load(SettingsStore::kLastRowBeforeTemplate + 1, SettingsStore::kLastPageRow);
    made.store->Load(SettingsStore::kLastPageRow + 1, SettingsStore::lastRow());
    made.sources->LoadVideoSources(platform::shippedDataFile(QStringLiteral("shortcuts-datafile.dat")));
    for (const auto &[i, card] : f->Label22)
        card->setBackColor(palette::kArea);
    made.sources->PrepareSourceLists();

    f->show();
    f->Text1->setFocus();
    made.countries->FillCountryList();
    if (platform::SingleInstance *claim = instanceClaim())
        QObject::connect(claim, &platform::SingleInstance::ForwardRequested, made.chrome,
                         &WindowChrome::BringForward);
    return f;
}

std::optional<int> ClaimInstance(const QString &folder)
{
    auto *claim = new platform::SingleInstance(folder, qApp);
    switch (claim->claim()) {
    case platform::SingleInstance::Claim::First: instanceClaim() = claim; return std::nullopt;
    case platform::SingleInstance::Claim::HandedOver: delete claim; return 0;
    case platform::SingleInstance::Claim::NoAnswer:
        delete claim;
        qWarning("ZOK Video Download App is already running for this user, but it does not answer.");
        return 1;
    case platform::SingleInstance::Claim::Unguarded: break;
    }
    qWarning("No lock could be made in %s: this start does not keep other starts away.", qPrintable(folder));
    delete claim;
    return std::nullopt;
}

} // namespace StartUp
