#pragma once

#include "renamejob/undojournal.h"

#include <QStringList>

// An undo journal as a job leaves it: entry i is list row i, placed in place
// at the path given, or given up where the path is the skip marker.
inline UndoJournal journalOf(const QStringList& newPaths) {
    UndoJournal journal;
    for (int row = 0; row < newPaths.size(); ++row) {
        const QString& path = newPaths[row];
        if (path == UndoJournal::UndoSkipMarker) {
            journal.recordSkipped(row);
            continue;
        }
        UndoRow placed;
        placed.row = row;
        placed.newPath = path;
        placed.newName = path.mid(path.lastIndexOf(u'/') + 1);
        journal.recordPlaced(placed);
    }
    return journal;
}
