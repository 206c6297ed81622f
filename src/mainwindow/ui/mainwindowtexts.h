#pragma once

#include "framework/core/strings.h"

#include <QString>
#include <cstdint>

// The main window's own messages, exactly as the program shows them.
namespace MainWindowTexts {

inline const QString EOL = QStringLiteral("\n");

inline const QString NoNamesLoaded =
    QStringLiteral("Can not find any name in the name list.") + EOL + EOL +
    QStringLiteral("No name from the Name List File has been loaded.") + EOL + EOL +
    QStringLiteral("Please check the Name List File if it exists.");

inline QString NamesDoNotMatch(int64_t names, int64_t items) {
    return QStringLiteral("The number of items and names do not match.") + EOL + EOL +
           QStringLiteral("The number of dropped items are not identical with the number of "
                          "names in your name list file.") +
           EOL + EOL + QStringLiteral("The name list contains ") + fw::Str(names) +
           QStringLiteral(" names but ") + QStringLiteral("you dropped ") + fw::Str(items) +
           QStringLiteral(" items to rename.") + EOL +
           QStringLiteral("Please check the name list for the number of names or drop ") +
           fw::Str(names) + QStringLiteral(" items into the main window.");
}

// A dropped folder that could not be listed to its end; error names the
// folder that could not be read, and why.
inline QString FolderNotLoaded(const QString& error) {
    return QStringLiteral("Can not load all files of the dropped folder.") + EOL + EOL +
           QStringLiteral("No file of the folder has been loaded. This folder could not be "
                          "read:") +
           EOL + error + EOL + EOL + QStringLiteral("Please check the folder and drop it again.");
}

inline QString ErrorUpdating(const QString& path) {
    return QStringLiteral("Error updating ") + path;
}

} // namespace MainWindowTexts
