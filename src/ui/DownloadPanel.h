#pragma once
// Creating the download panel of a new download: a copy of the template
// panel and its labels, placed below the lowest panel shown.
#include <QString>

class Form1;

namespace DownloadPanel {

// Creates panel number Form1::PanelIndex (the next free index) and grows the
// downloads list to hold it. Returns the new index.
int Create(Form1 &f);
// "Index: 01" for panel 1: the index with at least two digits.
QString indexCaption(int index);

} // namespace DownloadPanel
