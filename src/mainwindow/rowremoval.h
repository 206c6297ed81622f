#pragma once

#include "mainwindow/filebatch.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The rules of the row-removal dialog: when Backspace in the file list asks
// for it, and what its Ok does to the batch and the count of rows still to
// rename.
namespace RowRemoval {

inline const QString ItemsLoaded = QStringLiteral(" items  loaded . . .");
inline const QString ItemLoaded = QStringLiteral(" item  loaded . . .");

// A released Backspace asks while Rename is enabled, the list has rows and
// at least one of them is selected (listIndex is the first selected row).
bool asks(const QString& key, bool renameEnabled, int listCount, int listIndex);

struct Outcome {
    int removed = 0;
    QString statusText; // the status text's new text; its colour stays
    bool renameEnabled; // off once no row waits
};

// Ok: removes the selected rows from the batch and lowers AnzahlDatei by as
// many, never below 0. The list removes the same rows. Nothing happens, and
// nullopt comes back, while a job runs or Rename is no longer enabled: the
// job addresses the batch and its journal by row index.
std::optional<Outcome> apply(FileBatch& batch, int32_t& AnzahlDatei,
                             const std::vector<int>& selectedRows, bool jobRunning,
                             bool renameEnabled);

// n followed by " items  loaded . . ." or " item  loaded . . .", or "R e a d y" for 0.
QString countText(int32_t n);

} // namespace RowRemoval
