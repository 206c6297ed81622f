#include "renamejob/fileplacer.h"
#include "renamejob/placingnames.h"

#include <cerrno>
#include <vector>

// Undo: each placed item goes back, only while it is the item the job left.

using namespace placing;

Reverted FilePlacer::revert(const UndoRow& row, const std::optional<FileIdentity>& lookedAt) {
    Reverted reverted;
    revertSteps(row, reverted, lookedAt).finish();
    return reverted;
}

fw::Steps FilePlacer::revertSteps(UndoRow row, Reverted& reverted,
                                  std::optional<FileIdentity> lookedAt) {
    if (row.skipped) {
        reverted = {true, {}};
        co_return;
    }
    FileIdentity now;
    if (!stillTheJobsItem(row, now, reverted, lookedAt))
        co_return;
    if (row.placement == Placement::Copy) {
        if (!now.unchangedSince(row.identity)) {
            reverted = {false,
                        fw::Result::failure(
                            ESTALE, row.newPath + QStringLiteral(": changed since the "
                                                                 "job copied it, and stays"))};
            co_return;
        }
        fw::Result r;
        fw::Steps removing = removeMadeSteps(row.newPath, now, row.madeItems, r);
        while (removing.next())
            co_yield fw::Step{};
        reverted = {r.ok, r};
        co_return;
    }
    if (row.newPath != row.oldPath) {
        const fw::Result r = renameBack(row, &now);
        if (!r && r.errorCode == EXDEV && row.placement == Placement::Move &&
            !row.identity.isDirectory()) {
            fw::Steps moving = moveBackAcrossDevicesSteps(row, reverted);
            while (moving.next())
                co_yield fw::Step{};
            co_return;
        }
        if (!r) {
            reverted = {false, r};
            co_return;
        }
    }
    reverted = {true, restoreDate(row, row.oldPath)};
}

// What every row's Undo asks before its item is touched: whether the item
// where the job left it is still the one the job placed. False, with the
// row's outcome, when it is not, or cannot be looked at. A look that found
// it so already (lookedAt) is not taken again.
bool FilePlacer::stillTheJobsItem(const UndoRow& row, FileIdentity& now, Reverted& reverted,
                                  const std::optional<FileIdentity>& lookedAt) {
    // A renamed or moved item goes back only into the folder it came from.
    if (row.placement != Placement::Copy) {
        fw::FolderId folder;
        if (fw::Result r = ops_.holdFolder(folderOf(row.oldPath), row.oldFolder, folder); !r) {
            reverted = {false, r};
            return false;
        }
    }
    if (lookedAt) {
        now = *lookedAt;
        return true;
    }
    if (fw::Result r = ops_.identity(row.newPath, now); !r) {
        reverted = {false, r};
        return false;
    }
    if (!now.sameItem(row.identity)) {
        reverted = {false, notTheSameItem(row.newPath)};
        return false;
    }
    return true;
}

// The item is known as the job recorded it; the look that found it still
// that item (now), where there is one, tells the mount it lies on now (a
// card mounted again since the job is another mount), so that the rename
// takes no look of its own to tell its volume.
fw::Result FilePlacer::renameBack(const UndoRow& row, const FileIdentity* now) {
    if (!now)
        return renameWithinFolder(row.newPath, row.oldPath, row.identity, false);
    FileIdentity item = row.identity;
    item.mount = now->mount;
    item.volume = now->volume;
    return renameWithinFolder(row.newPath, row.oldPath, item, true);
}

// A renamed item with no date to give back: the rename back is its last
// touch of the file.
bool FilePlacer::revertsInHalves(const UndoRow& row) {
    return !row.skipped && row.placement == Placement::InPlace &&
           !fw::isFileTime(row.oldModificationDate);
}

FilePlacer::InPlaceStart FilePlacer::startRevert(const UndoRow& row, fw::ItemAt& from,
                                                 fw::ItemAt& to, Reverted& reverted,
                                                 std::optional<FileIdentity>& lookedAt) {
    if (!revertsInHalves(row))
        return InPlaceStart::Place;
    FileIdentity now;
    if (!stillTheJobsItem(row, now, reverted))
        return InPlaceStart::Done;
    if (row.newPath == row.oldPath) {
        reverted = {true, {}};
        return InPlaceStart::Done;
    }
    // A volume that makes its numbers up (FUSE, FAT) is one that may refuse
    // the kernel's no-replace rename, which is all the queue would try: the
    // row is renamed by a rename of its own, which asks the volume once per
    // Undo what it refuses.
    if (now.volume.numbersMadeUp || !ops_.renameEnds(row.newPath, row.oldPath, from, to)) {
        lookedAt = now;
        return InPlaceStart::Place;
    }
    return InPlaceStart::RenameLater;
}

void FilePlacer::finishRevert(const UndoRow& row, bool renamed, Reverted& reverted) {
    const fw::Result r = renamed ? fw::Result::success() : renameBack(row, nullptr);
    reverted = {r.ok, r};
}

// The moved file goes back the way it came: a complete, flushed copy takes
// the old name, and only then is the moved item removed.
fw::Steps FilePlacer::moveBackAcrossDevicesSteps(UndoRow row, Reverted& reverted) {
    // Its copy, under a hidden name until it is whole, is nobody's leftover.
    fw::LeftoverFolder held(fw::encodeFileName(folderOf(row.oldPath)));
    if (heldFolders_.stillBusy(held, folderOf(row.oldPath), folderWait)) {
        reverted = {false, heldByAnother(folderOf(row.oldPath))};
        co_return;
    }
    FileIdentity copy;
    std::shared_ptr<const MadeItems> copyItems;
    fw::Result r;
    fw::Steps copying = copyToFreeNameSteps(row.newPath, row.identity, row.oldPath, fw::NoFileTime,
                                            copy, copyItems, r);
    while (copying.next())
        co_yield fw::Step{};
    if (!r) {
        reverted = {false, r};
        co_return;
    }
    fw::Steps removing = removeCopiedSteps(row.newPath, row.identity, r);
    while (removing.next())
        co_yield fw::Step{};
    if (!r) {
        removeOwned(row.oldPath, copy, copyItems);
        reverted = {false, r};
        co_return;
    }
    reverted = {true, restoreDate(row, row.oldPath)};
}

fw::Result FilePlacer::restoreDate(const UndoRow& row, const QString& path) {
    if (!fw::isFileTime(row.oldModificationDate))
        return fw::Result::success();
    return ops_.setModificationDate(path, row.oldModificationDate);
}
