#pragma once
// ENTER in the address bar: a new download panel, the downloader run with the
// settings page's options, its output shown live, and then the next queued
// address or the address bar back at rest.
#include "engine/CommandBuilder.h"
#include "engine/DOSOutputs.h"
#include "engine/OutputInterpreter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Form1;
class PanelDisplay;

class DownloadController : public QObject
{
    Q_OBJECT
public:
    // The panel display gives a finished run its completion title.
    DownloadController(Form1 &form, PanelDisplay &display);

    // Key-down handling of the address bar; 13 is ENTER. ENTER while the
    // controller rests between runs is kept: that address starts when the
    // rest is over, before any queued address.
    void EnterKey(int key, Qt::KeyboardModifiers shift = {});
    // Runs the downloader for TargetAddress into panel PanelIndex; returns
    // when its output has ended.
    void GetVideoDownload();

    // The current run's runner (null between runs).
    DOSOutputs *objDOS() const { return m_dos; }
    // The options of the settings page as they stand now.
    CommandBuilder::Settings currentSettings() const;
    // Where the options of the download choices come from when a run starts
    // (none when not set).
    void setChoiceOptions(std::function<QStringList()> options) { m_choiceOptions = std::move(options); }
    // From ENTER until the bar is back at rest, runs and the rests between
    // them alike: an address reaching the bar now arrives during a download.
    // The controller's own writes to the bar are not arrivals.
    bool takesArrivals() const;

signals:
    // A run is starting for this address, its panel just created (the
    // target site line shows the address's site).
    void AddressTaken(const QString &address);
    // A download's output has ended and the panel shows how (tests wait on it).
    void RunFinished(int panelIndex, RunEnding ending);
    // The address bar is back at rest after the last run.
    void Idle();

private:
    void startOne(const QString &address);
    // After a run: the next queued address, taken out of the queue, once the
    // rest after the run is over; nothing when the queue stays empty.
    std::optional<QString> handOff();
    // Writes the bar; what it held is kept for the end when it was not
    // own (the address the controller put there) and is not queued.
    void writeBar(const QString &text, const QString &own);
    bool acceptsEnteredAddress() const;
    std::optional<QString> takeEnteredAddress();
    void onOutput(const QByteArray &chunk);
    void onPause();
    void finishRun(const RunEnding &ending);
    void apply(OutputInterpreter::Changes changes);
    void onAddressClick();
    void onAddressDblClick();

    Form1 &f;
    PanelDisplay &m_display;
    QPointer<DOSOutputs> m_dos;
    std::unique_ptr<OutputInterpreter> m_interpreter;
    int m_runPanel = 0;
    bool m_active = false;
    bool m_resting = false;                 // in the waits between runs
    std::optional<QString> m_entered;       // ENTER during those waits
    std::optional<QString> m_kept;          // an arrival a run's start cleared away
    bool m_writing = false;                 // the controller writes the bar
    std::function<QStringList()> m_choiceOptions;
};
