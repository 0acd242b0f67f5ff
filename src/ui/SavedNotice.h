#pragma once
// The small notice panel that reports a save: placed across the settings
// page, dragged by its top strip, closed by its "Close" label. It stays until
// the user closes it; a second save only moves it and changes its text.
#include <QObject>
#include <QPointF>
#include <QString>

class Form1;
struct SaveOutcome;

class SavedNotice : public QObject
{
    Q_OBJECT
public:
    explicit SavedNotice(Form1 &form);

    // The notices' texts, translated where they are shown.
    static constexpr const char *kSettingsSaved = QT_TRANSLATE_NOOP("SavedNotice",
                                                                    "Your settings have been saved.");
    static constexpr const char *kQueueSaved = QT_TRANSLATE_NOOP("SavedNotice", "Your list has been saved.");
    static constexpr const char *kNotSaved = QT_TRANSLATE_NOOP("SavedNotice", "Your settings could not be saved.");

    // Pointer x and y (notice coordinates) at the last press on the notice.
    qint16 NoticeDragOriginX = 0;
    qint16 NoticeDragOriginY = 0;

    // Shows message, centred across the settings page, its top three notice
    // heights below referenceTop: the content area's top for the settings,
    // the page's current top for the queue.
    void ShowSavedNotice(const QString &message, double referenceTop);
    // The notice after a "Save Settings" click: saved, or why not.
    void ShowSettingsOutcome(const SaveOutcome &outcome);

signals:
    // The notice was shown with this message (screen readers hear it once).
    void NoticeShown(const QString &message);

private:
    void fitMessage();
    void closeLabelNormal();
    void onNoticeDown(Qt::MouseButton button, QPointF pos);
    void onNoticeMove(Qt::MouseButtons buttons, QPointF pos);
    void onCloseUp(QPointF pos);

    Form1 &f;
};
