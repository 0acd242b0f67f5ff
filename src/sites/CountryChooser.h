#pragma once
// The geo-bypass country chooser: the code label follows the last two
// characters of the chooser's text; the cover over the drop-down button moves
// aside while the chooser is in use. Typed text is taken as typed, and the
// mouse wheel leaves the closed chooser alone.
#include <QObject>

class Form1;

class CountryChooser : public QObject
{
    Q_OBJECT
public:
    explicit CountryChooser(Form1 &form);

    // Appends the country entries; changes neither the text nor the code.
    void FillCountryList();

    // The code for a chooser text: its last two characters, as they are.
    static QString codeOf(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onChange();
    void onClick();
    void onDblClick();
    void onGotFocus();
    void setInUseLook();

    Form1 &f;
};
