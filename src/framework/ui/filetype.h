#pragma once

#include "files/folderitem.h"

#include <QString>
#include <QStringList>

namespace fw {

// A kind of item that windows and dialogs name by text: what a drop target
// accepts and what an open-file dialog offers.
struct FileType {
    QString Name;       // "special/folder"
    QString Extensions; // ".txt;.csv", one text with ";" between; empty for any
    QString MacType;    // "fold" marks the folder type
    QString MacCreator;
    QString Label; // what an open-file dialog calls it; the Name when empty

    bool IsFolderType() const;
    QStringList ExtensionList() const;
    // Folders match only the folder type; files match any other type whose
    // extensions (compared without regard to case) include theirs. A symbolic
    // link counts as a file, never as the folder it points to.
    bool Matches(const FolderItem& item) const;
    // The filter line of an open-file dialog.
    QString DialogFilter() const;
};

// Registers the type for the rest of the run and returns its name.
// Registering a name again replaces the earlier type of that name.
QString RegisterFileType(const FileType& type);
// The registered type whose Name or MacType is the text, or nullptr.
const FileType* FindFileType(const QString& nameOrMacType);

} // namespace fw
