#pragma once
// Hover feedback of the main window. There is no pointer-leave notification
// to rely on, so each control's pointer movement sets its own hot look and
// movement over the surfaces around it (areas, download panels, the settings
// page, cards, logo labels) puts the neighbouring controls back to normal.
// Each handler runs all of its steps, in order, on every movement; a step
// whose control does not exist is skipped.
#include <QObject>
#include <QString>

class Form1;

class HoverFeedback : public QObject
{
    Q_OBJECT
public:
    explicit HoverFeedback(Form1 &form);

    // Connects the handler of a download panel created at run time.
    void attachPanel(int index);

    // Pointer movement over ...
    void AreaMove(int i);          // an area Picture1(i)
    void PanelMove(int i);         // a download panel Picture2(i)
    void PageMove();               // the settings page Picture5
    void CardMove(int i);          // a card Label22(i)
    void SettingsLabelMove(int i); // a settings label Label13(i)
    void LogoMove(int i);          // a logo label Label8(i)
    void ClockMove();              // the clock Label14
    void AddressBarMove();         // the address bar Text1
    void RetryCountMove();         // the retry count Text2

    // What the address bar's hint says (a feature that changes what ENTER
    // does says so there).
    void setAddressHint(const QString &hint);

private:
    Form1 &f;
    QString m_addressHint;
};
