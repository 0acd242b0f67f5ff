/*
 * Holds the keyboard order of the main window as plain data, together with what a screen reader is
 * told about the controls. The sequence of the rows is the Tab order, so moving a row moves its
 * stop; the rows at the end with Area::None are read but not stopped at. Controls are referred to
 * by object name, which the compiler cannot check: when a control is renamed, its row must change
 * with it. The table is reached from outside through the span kFocusOrder.
 */
#include "ui/FocusOrder.h"

namespace {
using Kind = KeyboardAccess::Kind;
using Area = KeyboardAccess::Area;

// Values fill FocusRow in order, so a row that needs only a description must still spell out
// nullptr, nullptr, false before it; a text placed fourth would become the name and replace the
// caption. "Label13(4)" thus keeps its caption and adds a description, while "ListView1(0)" takes
// its name from the caption of "Label11(0)" and lets Enter open the current row. QT_TRANSLATE_NOOP
// only marks a text for translation and leaves the source string here, so the code that uses it
// has to translate it in the "FocusOrder" context.
const FocusRow kRows[] = {
    // header
    {"Text1", Area::Header, Kind::Control, QT_TRANSLATE_NOOP("FocusOrder", "Video address")},
    {"Label9(0)", Area::Header, Kind::Tab},
    {"Label9(1)", Area::Header, Kind::Tab},
    {"Label9(2)", Area::Header, Kind::Button},
    // downloads view, each panel newest first
    {"PauseButton(#)", Area::Downloads, Kind::Button},
    {"Label6(#)", Area::Downloads, Kind::Button},
    {"Label5(#)", Area::Downloads, Kind::Link},
    {"ShowLog(#)", Area::Downloads, Kind::Button, nullptr, nullptr, false,
     QT_TRANSLATE_NOOP("FocusOrder", "Shows what the downloader wrote for this download")},
    // settings page, top to bottom
    {"Label13(4)", Area::Settings, Kind::Button, nullptr, nullptr, false,
     QT_TRANSLATE_NOOP("FocusOrder", "Choose the folder downloads are saved in")},
    {"Label13(5)", Area::Settings, Kind::Button, nullptr, nullptr, false,
     QT_TRANSLATE_NOOP("FocusOrder", "Save downloads in this suggested folder")},
    {"Label13(3)", Area::Settings, Kind::Button},
    {"Check1(0)", Area::Settings, Kind::Control},
    {"Check1(1)", Area::Settings, Kind::Control},
    {"Combo1", Area::Settings, Kind::Control, QT_TRANSLATE_NOOP("FocusOrder", "Geo-Bypass country code")},
    {"Check1(2)", Area::Settings, Kind::Control, nullptr, "Label16(0)"},
    {"Check1(4)", Area::Settings, Kind::Control, nullptr, "Label16(1)"},
    {"ChoosePlaylistBox", Area::Settings, Kind::Control, nullptr, nullptr, false,
     "ENTER lists the items of a playlist to choose from; Shift+ENTER always does"},
    {"Check1(3)", Area::Settings, Kind::Control},
    {"List4", Area::Settings, Kind::Control, QT_TRANSLATE_NOOP("FocusOrder", "Video Download Queue")},
    {"Label13(15)", Area::Settings, Kind::Button},
    {"Label13(14)", Area::Settings, Kind::Button},
    {"Check1(5)", Area::Settings, Kind::Control},
    {"Option2(0)", Area::Settings, Kind::Control},
    {"Option2(1)", Area::Settings, Kind::Control},
    {"Text2", Area::Settings, Kind::Control, QT_TRANSLATE_NOOP("FocusOrder", "Number of retries")},
    {"Option2(2)", Area::Settings, Kind::Control},
    {"Option1(0)", Area::Settings, Kind::Control},
    {"Option1(1)", Area::Settings, Kind::Control},
    {"Option1(2)", Area::Settings, Kind::Control},
    {"Label13(16)", Area::Settings, Kind::Button},
    {"Label34", Area::Settings, Kind::Link},
    {"Label13(17)", Area::Settings, Kind::Button},
    {"Label13(2)", Area::Settings, Kind::Button},
    // the downloader section at the foot of the page
    {"GetNewestButton", Area::Settings, Kind::Button},
    {"NightlyBox", Area::Settings, Kind::Control},
    {"UsePreviousButton", Area::Settings, Kind::Button},
    {"CancelUpdateButton", Area::Settings, Kind::Button},
    {"QualityChoice", Area::Settings, Kind::Control, QT_TRANSLATE_NOOP("FocusOrder", "Download quality")},
    {"CookiesChoice", Area::Settings, Kind::Control, QT_TRANSLATE_NOOP("FocusOrder", "Cookies from browser")},
    {"SubtitleLangs", Area::Settings, Kind::Control, QT_TRANSLATE_NOOP("FocusOrder", "Subtitle languages")},
    {"EmbedSubtitlesBox", Area::Settings, Kind::Control},
    {"RateLimit", Area::Settings, Kind::Control, QT_TRANSLATE_NOOP("FocusOrder", "Speed limit")},
    {"NotifyBox", Area::Settings, Kind::Control},
    // the saved notice, while it is shown
    {"Label19", Area::Settings, Kind::Button, QT_TRANSLATE_NOOP("FocusOrder", "Close notice")},
    // side panel and support links
    {"ListView1(0)", Area::Side, Kind::Control, nullptr, "Label11(0)", true},
    {"ListView1(1)", Area::Side, Kind::Control, nullptr, "Label11(2)", true},
    {"Label10(1)", Area::Side, Kind::Link},
    {"Label27", Area::Side, Kind::Link},
    {"Label11(4)", Area::Side, Kind::Link},
    // window buttons, left to right
    {"Label12(3)", Area::WindowButtons, Kind::Button},
    {"Label12(2)", Area::WindowButtons, Kind::Button},
    {"Label12(1)", Area::WindowButtons, Kind::Button},
    {"Label12(0)", Area::WindowButtons, Kind::Button},
    // read, not focus stops
    {"Picture2(#)", Area::None, Kind::Group},
    {"Label14", Area::None, Kind::Status, QT_TRANSLATE_NOOP("FocusOrder", "Clock")},
    {"Label25", Area::None, Kind::Status, QT_TRANSLATE_NOOP("FocusOrder", "Videos in download queue")},
    {"Label24", Area::None, Kind::Status, QT_TRANSLATE_NOOP("FocusOrder", "Target site")},
    // the option groups, named by their questions
    {"Picture13", Area::None, Kind::Group, nullptr, "Label29"},
    {"Picture12", Area::None, Kind::Group, nullptr, "Label28"},
};
} // namespace

// The span takes its length from the array, so a new row needs no count changed. It copies
// nothing, and kRows has static storage, so the rows stay valid for the whole run. The extern
// declaration in the header gives this const external linkage; without it the name would be local
// to this source file.
const std::span<const FocusRow> kFocusOrder(kRows);
