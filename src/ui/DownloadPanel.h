#pragma once
// The panel of one download: its title, progress caption, percentage, bar,
// expected completion, save location, "Cancel" and index, made from the
// template panel and placed below the lowest panel shown. It shows what the
// download's output said (Show).
#include "engine/OutputInterpreter.h"
#include "ui/controls/Label.h"
#include "ui/controls/Picture.h"
#include "ui/controls/Widgets.h"

#include <QString>

class Form1;

class DownloadPanelView : public ctl::Picture
{
    Q_OBJECT
public:
    // Panel number index ("Picture2(3)" and its children), at top.
    DownloadPanelView(const Form1 &f, int index, double top);

    int index() const { return m_index; }
    ctl::Label *title() const { return m_title; }           // Label1
    ctl::Label *caption() const { return m_caption; }       // Label2
    ctl::Label *percent() const { return m_percent; }       // Label3
    ctl::Label *completion() const { return m_completion; } // Label4
    ctl::Label *location() const { return m_location; }     // Label5
    ctl::Label *cancelButton() const { return m_cancel; }   // Label6
    ctl::Label *indexLabel() const { return m_indexLabel; } // Label15
    ctl::ProgressBar *bar() const { return m_bar; }         // PBar

    // Shows the changed parts of what the download's output said.
    void Show(const OutputInterpreter::Panel &shown, OutputInterpreter::Changes changes);

private:
    int m_index;
    ctl::ProgressBar *m_bar = nullptr;
    ctl::Label *m_title = nullptr;
    ctl::Label *m_caption = nullptr;
    ctl::Label *m_percent = nullptr;
    ctl::Label *m_completion = nullptr;
    ctl::Label *m_location = nullptr;
    ctl::Label *m_cancel = nullptr;
    ctl::Label *m_indexLabel = nullptr;
};

namespace DownloadPanel {

// Creates panel number Form1::PanelIndex (the next free index) and grows the
// downloads list to hold it. Returns the new index.
int Create(Form1 &f);
// The panel of that index (null for the template or one that is gone).
DownloadPanelView *at(const Form1 &f, int index);
// "Index: 01" for panel 1: the index with at least two digits.
QString indexCaption(int index);
// "Label3(2)": the name of an array's member.
QString member(const char *array, int index);

} // namespace DownloadPanel
