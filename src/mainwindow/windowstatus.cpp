/*
 * Turns the stored status text into three strings and works out from them a menu row and a window
 * position. Reading and interpreting are kept apart: the readers hand the texts on as they stand,
 * and numbers are made only in presetRow and windowPosition. A short file takes one detour through
 * repair, then the same parser runs again.
 */
#include "mainwindow/windowstatus.h"

#include "presets/preferencefiles.h"

#include "framework/core/plist.h"
#include "framework/core/strings.h"
#include "framework/core/xmldocument.h"

#include <algorithm>

namespace WindowStatus {

namespace {

// Gives the address of the field inside values, so the plist reader's result lands there directly;
// null marks a key that has no field here.
QString* slotFor(Values& values, const QString& key) {
    if (key == QLatin1String("PresetStatus"))
        return &values.PresetStatus;
    if (key == QLatin1String("WinPosLeft"))
        return &values.WinPosLeft;
    if (key == QLatin1String("WinPosTop"))
        return &values.WinPosTop;
    return nullptr;
}

} // namespace

Reading readStatusText(const QString& text) {
    const std::optional<fw::XmlDocument> document = fw::XmlDocument::parse(text);
    if (!document || document->root().children.empty())
        return {};
    // The dictionary is the root's first element, as in a preset file; a
    // root that holds only text has no pairs and is repaired like a short one.
    const fw::XmlNode* dict = document->root().firstElementChild();
    if (!dict || dict->childCount() < 5)
        return {.shape = Shape::Short};
    Reading reading{.shape = Shape::Complete};
    // Starting from a fresh empty Reading on failure drops any values filled before the bad pair,
    // so a half-read file never passes as complete.
    if (!fw::readPlistPairs(*dict, 4,
                            [&](const QString& key) { return slotFor(reading.values, key); }))
        return {};
    return reading;
}

std::optional<Values> readStatusFile(int mainScreenWidth) {
    const fw::FolderItem file = PreferenceFiles::statusFile();
    std::optional<QString> text = file.readAllText();
    if (!text)
        return std::nullopt;
    Reading reading = readStatusText(*text);
    if (reading.shape == Shape::Short) {
        // A failed rewrite leaves the short file, which the second reading
        // then finds unreadable.
        PreferenceFiles::FirstStatus(QStringLiteral("0"), repairLeftText(mainScreenWidth),
                                     fw::Str(int64_t(RepairTop)));
        text = file.readAllText();
        if (!text)
            return std::nullopt;
        reading = readStatusText(*text);
    }
    // This also catches a file still short after the repair, so there is at most one rewrite per
    // call.
    if (reading.shape != Shape::Complete)
        return std::nullopt;
    return reading.values;
}

QString repairLeftText(int mainScreenWidth) {
    return fw::Str(double(mainScreenWidth - WindowWidth) / 2.0);
}

int32_t presetRow(const Values& values) {
    return fw::CInt32(fw::Val(values.PresetStatus));
}

QPoint windowPosition(const Values& values, const QList<QRect>& screens) {
    return windowPosition(fw::CInt32(fw::Val(values.WinPosLeft)),
                          fw::CInt32(fw::Val(values.WinPosTop)), screens);
}

QPoint windowPosition(int32_t left, int32_t top, const QList<QRect>& screens) {
    // Without a screen there is nothing to check against, and front() below needs a non-empty
    // list.
    if (screens.isEmpty())
        return {left, top};
    const QPoint stored(left, top);
    const bool onAScreen = std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        return screen.contains(stored);
    });
    if (left < 0 || top < LowestTop || !onAScreen)
        return centredPosition(screens.front());
    return stored;
}

// The screen's own origin is added, so a main screen at x 100, y 0 and 1440 wide gives left 100 +
// 420 = 520 and top 170.
QPoint centredPosition(const QRect& mainScreen) {
    const double left = mainScreen.x() + double(mainScreen.width() - WindowWidth) / 2.0;
    return {fw::CInt32(left), mainScreen.y() + RepairTop};
}

} // namespace WindowStatus
