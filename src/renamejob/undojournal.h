#pragma once

#include "renamejob/fileops.h"
#include "renamejob/madeitems.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// How a row's file was placed by the job. Undo goes by this record, never by
// the copy and move options as they stand when it runs.
enum class Placement : uint8_t { InPlace, Copy, Move };

// One row of the last job: which list row it belongs to, how its item was
// placed, where it was and is, and which item that is, so that Undo touches
// only the very item the job left there. A skipped row (given up, or failed)
// holds the skip marker and nothing to revert.
struct UndoRow {
    int32_t row = 0;
    bool skipped = false;
    Placement placement = Placement::InPlace;
    QString newName;
    QString oldPath;
    QString newPath;
    FileIdentity identity;
    // For a copied folder, every item its copy made, the folder included:
    // all that Undo may remove of it. Shared, since rows are copied whole.
    std::shared_ptr<const MadeItems> madeItems;
    // The folder the item lay in before the job, as the job found it and
    // reached it: an item goes back only into that very folder.
    fw::FolderTrail oldFolder;
    // The item's dates before the job gave it the job's date; invalid when
    // the job stamped no dates.
    QDateTime oldCreationDate;
    QDateTime oldModificationDate;
};

// The record of the last rename job, kept by the main window.
class UndoJournal {
public:
    static const QString UndoSkipMarker;

    void recordSkipped(int32_t row);
    void recordPlaced(UndoRow row);
    void clear() { rows_.clear(); }
    void reserve(int32_t rows) { rows_.reserve(size_t(std::max(rows, 0))); }

    int32_t count() const { return int32_t(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    const UndoRow& at(int32_t index) const { return rows_.at(size_t(index)); }
    const std::vector<UndoRow>& rows() const { return rows_; }
    // Keeps only the rows for which keep() is true, in their order.
    template <class Pred> void retain(Pred keep) {
        std::erase_if(rows_, [&](const UndoRow& r) { return !keep(r); });
    }

    // The list texts the main window shows for a list row: the new name and
    // the item's path, or the skip marker; empty when the row is not in the
    // journal.
    QString UndoNameArray(int32_t row) const;
    QString UndoPfadArray(int32_t row) const;

    // Whether Undo is on offer, and the number the last job started from.
    bool StatusUndo = false;
    int32_t NameNummerUndo = 0;

private:
    const UndoRow* find(int32_t row) const;

    std::vector<UndoRow> rows_;
};
