#pragma once

#include "naming/datetimemode.h"
#include "naming/namelist.h"
#include "naming/renamemode.h"
#include "settings/settingsforms.h"

#include "framework/ui/windowtable.h"

#include <QRgb>

// Colours that several controls share.
namespace PrefWinColours {
// The live example and the default folder's drop area.
inline constexpr QRgb ExampleFill = qRgb(241, 241, 241);
inline constexpr QRgb ExampleBorder = qRgb(178, 178, 178);
// Mode panels: the index, replace, roman and random ones a shade lighter
// than the extension, case, insert, truncate and name list ones.
inline constexpr QRgb PanelFill = qRgb(245, 245, 245);
inline constexpr QRgb PanelFillDim = qRgb(243, 243, 243);
inline constexpr QRgb PanelBorder = qRgb(191, 191, 191);
// The heading bands of the options tab and the name list's path bar.
inline constexpr QRgb BandFill = qRgb(229, 229, 229);
inline constexpr QRgb BandBorder = qRgb(153, 153, 153);
inline constexpr QRgb StampText = qRgb(169, 69, 0);        // date stamp previews
inline constexpr QRgb PresetText = qRgb(101, 101, 101);    // the main window's preset
inline constexpr QRgb NameListPathText = qRgb(89, 89, 89); // a usable name list file
} // namespace PrefWinColours

// Pop-up menu rows, one per line; a "-" row is a separator line. The menus
// take their rows from the tables that say what each row means.
namespace PrefWinMenuRows {
// Row i is the rename mode i.
inline constexpr const char* RenameModes =
    fw::LinesOf<naming::RenameMenuRows, &naming::RenameModeRow::caption>;
// Row i is the date and time stamp i; row 0 adds none.
inline constexpr const char* DateTimeStamps =
    fw::LinesOf<naming::DateTimeModeRows, &naming::DateTimeModeRow::caption>;
// Row 3 is an en dash, row 5 a single blank.
inline constexpr const char* StampSeparators = fw::LinesOf<settingsforms::SeparatorShown>;
// Row i is the name list separator i.
inline constexpr const char* NameListSeparators =
    fw::LinesOf<naming::NameListSeparatorRows, &naming::NameListSeparatorRow::caption>;
} // namespace PrefWinMenuRows

// The rows as written in prefwindowlayout.def: what differs from the window's
// defaults below.
namespace PrefWinRows {
using namespace PrefWinColours;
using namespace PrefWinMenuRows;
inline constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr Qt::Alignment Centred = Qt::AlignCenter;

inline constexpr fw::ControlRow Written[] = {
#define CONTROL FW_LAYOUT_ROW
#include "settings/ui/prefwindowlayout.def"
#undef CONTROL
};
} // namespace PrefWinRows

// Text in the platform's font at 11 pixels, panels with round corners, and
// only the text fields and the name list in the Tab key's way, unless a row
// says otherwise.
inline constexpr auto PrefWinLayout = fw::WithDefaults(
    PrefWinRows::Written,
    {.font = "System", .textSize = 11, .ovalWidth = 16, .ovalHeight = 16, .tabStops = false});
