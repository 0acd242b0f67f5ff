#pragma once
// The main window: owns the widget tree and the shared state. Behaviours are
// small classes given this window (settings store, start-up, layout rules,
// download controller, ...); the controls are public members named as the
// rest of the program and the tests know them.
#include "ui/ControlRoles.h"
#include "ui/controls/ControlArray.h"
#include "ui/controls/Label.h"
#include "ui/controls/Picture.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Widgets.h"

#include <QCursor>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>

namespace platform {
class ExternalComponent;
}

class ResizeRules;

class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The outside component, created the first time it is used; nullptr when
    // it cannot be created.
    platform::ExternalComponent *externalComponent();

    // ---- shared state ----
    bool DownloadInProgress = false;
    QString TargetAddress;
    QString VideoTitle;
    int PanelIndex = 0;
    int CancelPanelIndex = 0;
    bool HistoryLogged = false;
    int VisiblePanelCount = 0;
    QString OutputTemplate;
    QString DefPath;
    QString DefaultFolder; // copy of Label13(5) taken at load
    bool Closing = false;  // the program is ending: nothing new is started

    // ---- areas ----
    ctl::ControlArray<ctl::Picture> Picture1; // see Picture1Role
    ctl::Picture *Picture3 = nullptr;         // hidden holder
    ctl::Picture *Picture4 = nullptr;         // title bar
    ctl::Picture *Picture5 = nullptr;         // settings page
    ctl::Picture *Picture6 = nullptr;         // width grip
    ctl::Picture *Picture7 = nullptr;         // height grip
    ctl::Picture *Picture8 = nullptr;         // saved notice
    ctl::Picture *Picture10 = nullptr;        // country chooser clip frame
    ctl::Picture *Picture11 = nullptr;        // drop-down button cover
    ctl::Picture *Picture12 = nullptr;        // logging row
    ctl::Picture *Picture13 = nullptr;        // retry row
    ctl::Picture *Picture14 = nullptr;        // blank cover
    ctl::ControlArray<ctl::Picture> Picture9; // check box holders 0..4

    // ---- header ----
    ctl::TextBox *Text1 = nullptr;
    ctl::ControlArray<ctl::Label> Label8;  // 0..7 logo and title, see Label8Role
    ctl::ControlArray<ctl::Label> Label9;  // see Label9Role
    ctl::ControlArray<ctl::Label> Label12; // window buttons, see Label12Role
    ctl::Label *Label14 = nullptr;         // clock
    ctl::Label *Label24 = nullptr;         // target-site line
    ctl::Label *Label25 = nullptr;         // queue counter
    ctl::Drawing *Line2 = nullptr;
    ctl::Drawing *Line3 = nullptr;
    ctl::Drawing *Line4 = nullptr;

    // ---- content ----
    ctl::Label *Label7 = nullptr;  // scroll thumb
    ctl::Label *Label27 = nullptr; // donation label
    ctl::Drawing *Shape1 = nullptr;

    // ---- download panels (member 0 is the template, see PanelMember) ----
    ctl::ControlArray<ctl::Picture> Picture2;
    ctl::ControlArray<ctl::ProgressBar> PBar;
    ctl::ControlArray<ctl::Label> Label1;
    ctl::ControlArray<ctl::Label> Label2;
    ctl::ControlArray<ctl::Label> Label3;
    ctl::ControlArray<ctl::Label> Label4;
    ctl::ControlArray<ctl::Label> Label5;
    ctl::ControlArray<ctl::Label> Label6;
    ctl::ControlArray<ctl::Label> Label15;
    ctl::ControlArray<ctl::Label> PauseButton; // "Pause" / "Resume" beside "Cancel"

    // ---- settings page ----
    ctl::ControlArray<ctl::Label> Label13; // 0..17, see Label13Role
    ctl::ControlArray<ctl::Label> Label16; // 0..1
    ctl::ControlArray<ctl::Label> Label22; // cards 0..8, see Label22Role
    ctl::Label *Label23 = nullptr;
    ctl::Label *Label26 = nullptr;
    ctl::Label *Label28 = nullptr;
    ctl::Label *Label29 = nullptr;
    ctl::Label *Label30 = nullptr;
    ctl::Label *Label31 = nullptr;
    ctl::Label *Label32 = nullptr;
    ctl::Label *Label34 = nullptr;
    ctl::Drawing *Line6 = nullptr;
    ctl::Drawing *Line7 = nullptr;
    ctl::ControlArray<ctl::Drawing> Line8;        // 0..5
    ctl::ControlArray<ctl::CheckBox> Check1;      // 0..5, see Check1Role
    ctl::CheckBox *ChoosePlaylistBox = nullptr;   // "Choose the items of a playlist"
    ctl::ControlArray<ctl::OptionButton> Option1; // logging 0..2, see Option1Role
    ctl::ControlArray<ctl::OptionButton> Option2; // retry 0..2, see Option2Role
    ctl::TextBox *Text2 = nullptr;
    ctl::ComboBox *Combo1 = nullptr;
    ctl::ListBox *List4 = nullptr;
    ctl::Image *Image1 = nullptr;

    // ---- side panel ----
    ctl::ControlArray<ctl::ListView> ListView1; // 0..1, see ListView1Role
    ctl::ListBox *List1 = nullptr;
    ctl::ListBox *List2 = nullptr;
    ctl::ControlArray<ctl::Label> Label11; // 0..4, see Label11Role
    ctl::ControlArray<ctl::Label> Label10; // 1, see Label10Role

    // ---- grips ----
    ctl::ControlArray<ctl::Drawing> Line1; // ridges on Picture6, see GripRidge
    ctl::ControlArray<ctl::Drawing> Line5; // ridges on Picture7

    // ---- saved notice ----
    ctl::Image *Image3 = nullptr;
    ctl::Label *Label17 = nullptr;
    ctl::Label *Label18 = nullptr;
    ctl::Label *Label19 = nullptr;

    // ---- hidden holder ----
    ctl::ListBox *List3 = nullptr;
    ctl::Label *Label20 = nullptr;
    ctl::Label *Label21 = nullptr;
    ctl::Label *Label33 = nullptr;
    ctl::Image *Image2 = nullptr;
    ctl::Timer *Timer1 = nullptr;  // panel fade-out
    ctl::Timer *Timer2 = nullptr;  // header clock
    ctl::Timer *Timer3 = nullptr;  // panel slide-up
    ctl::Timer *Timer4 = nullptr;  // no handler (kept: the design model has it)
    ctl::Timer *Timer5 = nullptr;  // clipboard monitor
    ctl::Timer *Timer6 = nullptr;  // queue counter
    ctl::Timer *Timer7 = nullptr;  // start-up queue prompt (one-shot)
    ctl::Timer *Timer8 = nullptr;  // history record
    ctl::Timer *Timer9 = nullptr;  // on-screen check (one-shot)
    ctl::Timer *Timer10 = nullptr; // "Save Settings" placement
    ctl::Timer *Timer11 = nullptr; // settings-page glide

    // The timers by what they do, for the code that starts, stops and
    // connects them.
    ctl::Timer *panelFadeTimer() const { return Timer1; }
    ctl::Timer *clockTimer() const { return Timer2; }
    ctl::Timer *panelSlideTimer() const { return Timer3; }
    ctl::Timer *clipboardTimer() const { return Timer5; }
    ctl::Timer *queueCounterTimer() const { return Timer6; }
    ctl::Timer *queuePromptTimer() const { return Timer7; }
    ctl::Timer *historyTimer() const { return Timer8; }
    ctl::Timer *onScreenTimer() const { return Timer9; }
    ctl::Timer *saveButtonTimer() const { return Timer10; }
    ctl::Timer *glideTimer() const { return Timer11; }

    QList<QPixmap> ImageList1; // 1 arrow pointer, 2 pointing hand
    QList<QPixmap> ImageList2; // settings picture

    ResizeRules *resizeRules() const { return m_rules; }
    // Where the keyboard goes when the control that has it is disabled or
    // hidden: true when it placed the focus; unset or false, Qt's next one.
    std::function<bool(bool next)> focusMover;
    // The pointing hand of the window's pointer pictures, hot spot on the
    // fingertip.
    QCursor pointingHand() const;

signals:
    // The window's size or state changed (after the window rules ran).
    void Resized();
    // Download panel number index has been created; the behaviours that act
    // on panels connect their handlers to it.
    void PanelCreated(int index);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildDesign(); // DesignModel.cpp

    std::unique_ptr<platform::ExternalComponent> m_component;
    ResizeRules *m_rules = nullptr;
};
