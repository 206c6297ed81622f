#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

// Reading the status file as the main window opens, and where the window
// goes. The file's format and its writer are PreferenceFiles::FirstStatus.
namespace WindowStatus {

inline constexpr int WindowWidth = 600;
inline constexpr int RepairTop = 170;
inline constexpr int LowestTop = 44;

// The three values read, "" where the file gave none.
struct Values {
    QString PresetStatus;
    QString WinPosLeft;
    QString WinPosTop;
};

enum class Shape {
    Complete,   // the values were read
    Short,      // the dict has fewer than 5 children: the file wants repair
    Unreadable, // no XML, no dict, or a known key without its value
};

struct Reading {
    Shape shape = Shape::Unreadable;
    Values values;
};

// The pair rule: the key elements stand at positions 0, 2 and 4 of the
// dict, each followed by its value, and are matched by their text; a key
// element without text repeats the previous key; later children are never
// read.
Reading readStatusText(const QString& text);

// Reads the status file of the Preferences folder. A short file is
// rewritten with row "0", the repair left and top "170", and read once
// more. nullopt when nothing usable could be read: the window's Open event
// then stops where it is.
std::optional<Values> readStatusFile(int mainScreenWidth);

// (screen width - 600) / 2 as a real number: "420" for 1440, "420.5" for 1441.
QString repairLeftText(int mainScreenWidth);

// The remembered preset row.
int32_t presetRow(const Values& values);

// The window's position from the stored texts. It goes to the centre of the
// main screen at top 170 when the stored left is negative, the stored top is
// below 44, or the stored position lies on no screen at all (a screen since
// removed). screens: the first is the main screen.
QPoint windowPosition(const Values& values, const QList<QRect>& screens);
QPoint windowPosition(int32_t left, int32_t top, const QList<QRect>& screens);
QPoint centredPosition(const QRect& mainScreen);

} // namespace WindowStatus
