/*
 * Decides when a key may ask for row removal, then applies the removal to the batch and derives
 * the new count, status text and Rename state.
 */
#include "mainwindow/rowremoval.h"

#include "renamejob/jobtexts.h"

#include "framework/core/strings.h"

#include <algorithm>

namespace RowRemoval {

bool asks(const QString& key, bool renameEnabled, int listCount, int listIndex) {
    // The size test comes first, as front() needs a non-empty string.
    return key.size() >= 1 && key.front() == QChar(8) && renameEnabled && listCount > 0 &&
           listIndex >= 0;
}

std::optional<Outcome> apply(FileBatch& batch, int32_t& AnzahlDatei,
                             const std::vector<int>& selectedRows, bool jobRunning,
                             bool renameEnabled) {
    if (jobRunning || !renameEnabled)
        return std::nullopt;
    Outcome outcome;
    outcome.removed = batch.removeRows(selectedRows);
    // More rows may go than are waiting: 2 less 3 removed gives 0, not -1, and Rename goes off.
    AnzahlDatei = std::max<int32_t>(0, AnzahlDatei - outcome.removed);
    outcome.statusText = countText(AnzahlDatei);
    outcome.renameEnabled = AnzahlDatei != 0;
    return outcome;
}

QString countText(int32_t n) {
    if (n > 1)
        return fw::Str(int64_t(n)) + ItemsLoaded;
    if (n == 1)
        return fw::Str(int64_t(n)) + ItemLoaded;
    return JobTexts::Ready;
}

} // namespace RowRemoval
