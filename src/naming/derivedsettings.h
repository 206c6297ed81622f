#pragma once

#include <QString>
#include <QStringList>

// What the main window derives from the current preset when it is loaded and
// keeps beside RenameSettings; none of it is stored in a preset file.
struct DerivedSettings {
    // The prefix stamp followed by the prefix separator (PrefixPSep).
    QString TempPrefixZu;
    // The suffix separator (SuffixSSep) followed by the suffix stamp.
    QString TempSuffixZu;
    // The names of the preset's name list file; entry i names batch row i.
    QStringList ImportFileListArray;

    bool operator==(const DerivedSettings&) const = default;
};
