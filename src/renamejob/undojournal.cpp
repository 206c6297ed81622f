#include "renamejob/undojournal.h"

#include <algorithm>

const QString UndoJournal::UndoSkipMarker = QStringLiteral("::::::");

void UndoJournal::recordSkipped(int32_t row) {
    UndoRow skipped;
    skipped.row = row;
    skipped.skipped = true;
    rows_.push_back(std::move(skipped));
}

void UndoJournal::recordPlaced(UndoRow row) {
    row.skipped = false;
    rows_.push_back(std::move(row));
}

// Rows are recorded in list order, so the entry for a row is found by halves;
// after a full job entry i is row i itself.
const UndoRow* UndoJournal::find(int32_t row) const {
    if (row >= 0 && size_t(row) < rows_.size() && rows_[size_t(row)].row == row)
        return &rows_[size_t(row)];
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), row,
                                     [](const UndoRow& r, int32_t value) { return r.row < value; });
    return it != rows_.end() && it->row == row ? &*it : nullptr;
}

QString UndoJournal::UndoNameArray(int32_t row) const {
    const UndoRow* r = find(row);
    if (!r)
        return {};
    return r->skipped ? UndoSkipMarker : r->newName;
}

QString UndoJournal::UndoPfadArray(int32_t row) const {
    const UndoRow* r = find(row);
    if (!r)
        return {};
    return r->skipped ? UndoSkipMarker : r->newPath;
}
