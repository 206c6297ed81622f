#pragma once

#include "renamejob/fileops.h"
#include "renamejob/madeitems.h"

#include "files/foldertable.h"
#include "framework/core/namestore.h"
#include "framework/core/pagearray.h"

#include <QString>
#include <QStringView>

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
    // The item's dates before the job gave it the job's date, exactly; no
    // time (fw::NoFileTime) when the job stamped no dates.
    timespec oldCreationDate = fw::NoFileTime;
    timespec oldModificationDate = fw::NoFileTime;
};

// The record of the last rename job, kept by the main window. A job over a
// great many files is mostly rows renamed in place within their folder, so
// such a row is kept compactly: its identity, its folder as an index into a
// table that holds each folder's path once, and its old and new names in one
// shared store of names, one byte a letter where the name allows it. Undo of
// such a row asks only whether the item is the one the job renamed, so of
// its identity the state (size, modification and change times) is not kept,
// but for a change time that tells the item (KnownBy::ChangeTime). Any
// other row (copied, moved, dated, one whose paths are not its folder and
// names, or one known by its state) is kept whole. at() gives every row
// back as the job recorded it, but for the state of a compact row's item,
// which reads as 0, and its mount, which Undo does not need.
class UndoJournal {
public:
    static const QString UndoSkipMarker;

    void recordSkipped(int32_t row);
    void recordPlaced(UndoRow row);
    void clear();
    // Room for a job of that many rows, each of which leaves one entry.
    void reserve(int32_t rows) { entries_.reserveToFill(entries_.size() + std::max(rows, 0)); }
    // Room, taken now, to record rows renamed in place in that folder (as
    // that trail reaches it) whose names take nameBytes in all (see
    // nameBytes()): recording them later needs no memory, so a row whose
    // item is renamed meanwhile is journaled whatever memory is left then.
    // Throws std::bad_alloc where the system has none to give.
    void reserveInPlace(QStringView folder, const fw::FolderTrail& trail, qsizetype nameBytes);
    static qsizetype nameBytes(QStringView oldName, QStringView newName) {
        return fw::NameStore::bytesFor(oldName.size()) + fw::NameStore::bytesFor(newName.size());
    }

    int32_t count() const { return int32_t(entries_.size()); }
    bool isEmpty() const { return entries_.isEmpty(); }
    UndoRow at(int32_t index) const;
    std::vector<UndoRow> rows() const;
    // Keeps only the rows for which keep() is true, in their order.
    template <class Pred> void retain(Pred keep) {
        std::vector<bool> kept(size_t(entries_.size()));
        for (qsizetype i = 0; i < entries_.size(); ++i)
            kept[size_t(i)] = keep(at(int32_t(i)));
        retainMarked(kept);
    }

    // The list texts the main window shows for a list row: the new name and
    // the item's path, or the skip marker; empty when the row is not in the
    // journal.
    QString UndoNameArray(int32_t row) const;
    QString UndoPfadArray(int32_t row) const;
    // The new name of a list row the job placed; empty for any other row.
    QString placedName(int32_t row) const;
    // Whether the list row was placed under that very name.
    bool isPlacedName(int32_t row, const QString& name) const;

    // Whether Undo is on offer, and the number the last job started from.
    bool StatusUndo = false;
    int32_t NameNummerUndo = 0;

private:
    enum class Kind : uint8_t { Skipped, Compact, Whole };
    using NameRef = fw::NameStore::Ref;
    // What tells a compact row's item from another that took its number:
    // one of its birth time, the time its folder's listing began, its file
    // handle's digest, or the change time the job's rename gave it (see
    // KnownBy); an identity that holds two of them is kept whole.
    enum class Stamp : uint8_t { None, Born, Listed, Handle, Changed };
    // The identity is held field by field, so that an entry packs tight; its
    // device as an index into devices_, as a job's rows lie on few volumes.
    struct Entry {
        ino_t inode = 0;
        quint64 stamp = 0;
        NameRef oldName;
        NameRef newName;
        int32_t row = 0;
        // Compact: the folder's index; Whole: the index into whole_.
        uint32_t index = 0;
        mode_t mode = 0;
        uint16_t device = 0;
        Kind kind = Kind::Skipped;
        Stamp stampKind = Stamp::None;
    };
    // The volumes compact rows lie on; rows on any more are kept whole.
    static constexpr size_t MostDevices = 256;
    std::optional<uint16_t> deviceIndex(const FileIdentity& item);
    static std::optional<Stamp> stampOf(const FileIdentity& identity);
    const Entry* find(int32_t row) const;
    template <class Compact, class Whole>
    QString listText(int32_t row, Compact compact, Whole whole) const;
    bool recordCompactly(const UndoRow& row);
    QString pathOf(const Entry& entry, const NameRef& name) const;
    void retainMarked(const std::vector<bool>& kept);

    // In pages of their own: a job's entries go back to the system as the
    // next job starts, and their pages are taken in one go.
    fw::PageArray<Entry> entries_;
    std::vector<UndoRow> whole_;
    // A device, and what its volume keeps as the job's look found it: Undo
    // goes by it to keep its calls there off the window's thread.
    struct Device {
        dev_t number = 0;
        fw::VolumeKind volume;
    };
    std::vector<Device> devices_;
    fw::FolderTable folders_;
    fw::NameStore names_;
};
