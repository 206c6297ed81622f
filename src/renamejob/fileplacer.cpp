#include "renamejob/fileplacer.h"
#include "renamejob/notedleftovers.h"
#include "renamejob/placingnames.h"

#include "files/folderitem.h"
#include "files/leftovernotes.h"
#include "files/leftovers.h"
#include "files/testpoints.h"
#include "files/volumes.h"
#include "framework/core/filenames.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

using namespace placing;

QString FilePlacer::destinationOf(const PlaceRequest& request) {
    if (request.placement != Placement::InPlace)
        return joined(request.targetFolder, request.newName);
    // In place, the new name (checked already, so never one that leaves the
    // folder) takes the old one's place in the path, in one string.
    const QString& source = request.sourcePath;
    const qsizetype slash = source.lastIndexOf(u'/');
    if (slash <= 0 || slash == source.size() - 1)
        return joined(folderOf(source), request.newName);
    QString dest;
    dest.reserve(slash + 1 + request.newName.size());
    dest.append(QStringView(source).left(slash + 1));
    dest.append(request.newName);
    return dest;
}

// Every operation of a row names its source in the folder the source was
// found in, looked up once: a folder replaced since the intake saw it, by a
// link to another folder say, fails the row before anything is touched.
fw::Result FilePlacer::holdSourceFolder(const PlaceRequest& request, fw::FolderId& seen) {
    return ops_.holdFolder(folderOf(request.sourcePath), request.sourceFolder, seen);
}

Conflict FilePlacer::conflictAt(const PlaceRequest& request) {
    Conflict conflict;
    fw::FolderId folder;
    if (const fw::Result held = holdSourceFolder(request, folder); !held) {
        conflict.kind = Conflict::NotReplaceable;
        conflict.error = held;
        return conflict;
    }
    const QString dest = destinationOf(request);
    const fw::Result there = ops_.identity(dest, conflict.existing);
    if (!there) {
        if (there.errorCode != ENOENT) {
            conflict.kind = Conflict::NotReplaceable;
            conflict.error = there;
        }
        return conflict;
    }
    FileIdentity source;
    if (ops_.identity(request.sourcePath, source) && source.sameItem(conflict.existing)) {
        conflict.kind = Conflict::SourceItself;
    } else if (conflict.existing.isRegularFile() || conflict.existing.isSymLink()) {
        conflict.kind = Conflict::Replaceable;
    } else {
        conflict.kind = Conflict::NotReplaceable;
        conflict.error = fw::Result::failure(
            EEXIST, dest + QStringLiteral(": a folder of that name is in the way"));
    }
    return conflict;
}

// A file renamed in place, with no date to set, is known by what its
// folder's listing said of it, vouched for by the walk that read it: its
// folder's device (the folder held is that very one) and its listed inode
// number. The rename is then the row's only call. Undo, which looks at the
// item anyway, refuses one made since the listing began, which is another
// item under the same number (FileIdentity). Any other row looks at its
// source, as a copy or a move needs its kind and state, and a dated row
// its dates.
bool FilePlacer::identityFromListing(const PlaceRequest& request, FileIdentity& out) {
    if (request.placement != Placement::InPlace || fw::isFileTime(request.jobDate) ||
        request.listedInode == 0 || !request.sourceFolder.known() ||
        request.sourceFolder.folder().listedNs == 0)
        return false;
    const fw::FolderId& folder = request.sourceFolder.folder();
    out = {};
    out.device = folder.device;
    out.inode = request.listedInode;
    out.listedNs = folder.listedNs;
    return true;
}

Placed FilePlacer::place(const PlaceRequest& request, const Conflict* approved) {
    Placed placed;
    if (request.placement == Placement::InPlace)
        placeInPlace(request, placed);
    else
        placeSteps(request, approved, placed).finish();
    return placed;
}

// What every row does before its file is touched: hold the source's folder,
// take the source's identity, and note where the item is and goes. A row
// that sets the job's date keeps the old dates for Undo, from the same look
// that takes the identity. False, with the failure in `placed`, when the row
// fails here.
bool FilePlacer::startRecord(const PlaceRequest& request, FileIdentity& source, UndoRow& record,
                             Placed& placed) {
    fw::FolderId folder;
    if (const fw::Result held = holdSourceFolder(request, folder); !held) {
        placed = {held, {}};
        return false;
    }
    record.oldFolder = request.sourceFolder.known() ? request.sourceFolder : folder;
    const fw::Result looked =
        identityFromListing(request, source) ? fw::Result::success()
        : fw::isFileTime(request.jobDate)
            ? ops_.identityAndDates(request.sourcePath, source, record.oldCreationDate,
                                    record.oldModificationDate)
            : ops_.identity(request.sourcePath, source);
    if (!looked) {
        placed = {looked, {}};
        return false;
    }
    record.placement = request.placement;
    record.newName = request.newName;
    record.oldPath = request.sourcePath;
    record.newPath = destinationOf(request);
    return true;
}

// A row in place never waits: its only step is a rename within its folder.
void FilePlacer::placeInPlace(const PlaceRequest& request, Placed& placed) {
    FileIdentity source;
    UndoRow record;
    if (!startRecord(request, source, record, placed))
        return;
    bool acrossDevices = false;
    placeByRename(request, source, std::move(record), placed, acrossDevices);
}

// Only a row known by its folder's listing, with no date to set, is started
// here: it looks at nothing of its own file before the rename, so whatever
// the renames given before it do, it starts as it would after them.
FilePlacer::InPlaceStart FilePlacer::startInPlace(const PlaceRequest& request, fw::ItemAt& from,
                                                  fw::ItemAt& to, LaterRename& later,
                                                  Placed& placed) {
    FileIdentity listed;
    if (request.placement != Placement::InPlace || !identityFromListing(request, listed))
        return InPlaceStart::Place;
    if (!startRecord(request, later.source, later.record, placed))
        return InPlaceStart::Done;
    if (later.record.newPath == request.sourcePath) {
        finishInPlace(request, std::move(later), true, placed);
        return InPlaceStart::Done;
    }
    if (!ops_.renameEnds(request.sourcePath, later.record.newPath, from, to))
        return InPlaceStart::Place;
    return InPlaceStart::RenameLater;
}

void FilePlacer::finishInPlace(const PlaceRequest& request, LaterRename later, bool renamed,
                               Placed& placed) {
    bool acrossDevices = false;
    if (renamed)
        finishRename(request, later.source, std::move(later.record), fw::Result::success(), placed,
                     acrossDevices);
    else
        placeByRename(request, later.source, std::move(later.record), placed, acrossDevices);
}

fw::Steps FilePlacer::placeSteps(PlaceRequest request, const Conflict* approved, Placed& placed) {
    if (request.placement == Placement::InPlace) {
        placeInPlace(request, placed);
        co_return;
    }
    FileIdentity source;
    UndoRow record;
    if (!startRecord(request, source, record, placed))
        co_return;
    if (const fw::Result outside = outsideItself(request, source); !outside) {
        placed = {outside, {}};
        co_return;
    }
    const QString dest = record.newPath;
    if (approved && approved->kind != Conflict::Replaceable)
        approved = nullptr;
    if (request.placement != Placement::Copy) {
        bool acrossDevices = false;
        if (approved) {
            fw::Steps renaming = replaceByRenameSteps(request, source, *approved, std::move(record),
                                                      placed, acrossDevices);
            while (renaming.next())
                co_yield fw::Step{};
        } else {
            placeByRename(request, source, std::move(record), placed, acrossDevices);
        }
        // A move to another file system is a copy after all.
        if (!acrossDevices)
            co_return;
        record = std::move(placed.record);
    }
    fw::Steps copying =
        placeByCopySteps(request, dest, source, approved, std::move(record), placed);
    while (copying.next())
        co_yield fw::Step{};
}

// A folder never goes into itself: not when the target folder is that folder,
// or lies anywhere inside it, however the target's path reaches it. Which
// folder is which is told by identity, the target's and that of each folder
// above it, never by the text of paths.
fw::Result FilePlacer::outsideItself(const PlaceRequest& request, const FileIdentity& source) {
    if (!source.isDirectory())
        return fw::Result::success();
    std::vector<FileIdentity> above;
    if (const fw::Result r = ops_.folderAndAbove(request.targetFolder, above); !r)
        return r;
    for (const FileIdentity& folder : above) {
        if (folder.sameItem(source))
            return intoItself(request.sourcePath, request.placement == Placement::Move);
    }
    return fw::Result::success();
}

// In place, and moves within one file system: the file itself changes its
// name (and folder). Its date is set first and given back if the rename
// fails, so a failed row leaves the file exactly as it was. A move whose
// rename would cross file systems says so, and keeps its record for the copy.
void FilePlacer::placeByRename(const PlaceRequest& request, const FileIdentity& source,
                               UndoRow record, Placed& placed, bool& acrossDevices) {
    acrossDevices = false;
    if (!stampForRename(request, placed))
        return;
    const fw::Result r = record.newPath == request.sourcePath
                             ? fw::Result::success()
                             : renameWithinFolder(request.sourcePath, record.newPath, source, true);
    finishRename(request, source, std::move(record), r, placed, acrossDevices);
}

// A move onto a file the user agreed to replace, dated and given its date
// back as any rename. It runs inside placeSteps(), whose frame holds what it
// is given by reference.
fw::Steps FilePlacer::replaceByRenameSteps(const PlaceRequest& request, const FileIdentity& source,
                                           const Conflict& approved, UndoRow record, Placed& placed,
                                           bool& acrossDevices) {
    acrossDevices = false;
    if (!stampForRename(request, placed))
        co_return;
    fw::Result r;
    if (record.newPath == request.sourcePath) {
        r = fw::Result::success();
    } else {
        fw::Steps moving = moveOverApprovedSteps(request.sourcePath, record.newPath, approved, r);
        while (moving.next())
            co_yield fw::Step{};
    }
    finishRename(request, source, std::move(record), r, placed, acrossDevices);
}

bool FilePlacer::stampForRename(const PlaceRequest& request, Placed& placed) {
    if (!fw::isFileTime(request.jobDate))
        return true;
    if (fw::Result r = ops_.setModificationDate(request.sourcePath, request.jobDate); !r) {
        r.dateNotSet = true;
        placed = {r, {}};
        return false;
    }
    return true;
}

void FilePlacer::finishRename(const PlaceRequest& request, const FileIdentity& source,
                              UndoRow record, const fw::Result& r, Placed& placed,
                              bool& acrossDevices) {
    if (!r) {
        if (fw::isFileTime(request.jobDate))
            ops_.setModificationDate(request.sourcePath, record.oldModificationDate);
        acrossDevices = r.errorCode == EXDEV && request.placement == Placement::Move;
        placed = {r, acrossDevices ? std::move(record) : UndoRow()};
        return;
    }
    record.identity =
        source.looksAgainAfterOperation() ? identityAfter(record.newPath, source) : source;
    placed = {fw::Result::success(), std::move(record)};
}

// The item as the job's rename left it, as Undo is to know it: looked at
// again where the volume may have changed its identity, or where only the
// change time the rename gave it tells it from another. The look must find
// an item of the kind and size the rename took; should it not (another
// took the name at once, or the item is still being written), what was
// known before stays, gone by as a look after the rename would be: the
// change time that the rename has since moved on, or what the volume keeps.
// That may make Undo refuse the row but never take another item for it.
FileIdentity FilePlacer::identityAfter(const QString& path, const FileIdentity& before) {
    FileIdentity now;
    if (!ops_.identity(path, now) || (now.mode & S_IFMT) != (before.mode & S_IFMT) ||
        (!before.isDirectory() && now.size != before.size))
        return before.recordedAfter();
    return now.recordedAfter();
}

// Copies, and moves to another file system: the new item takes a name only
// once it is complete and flushed, and a moved source is removed only once
// its copy stands in place. An agreed replace swaps the copy in from a hidden
// name.
fw::Steps FilePlacer::placeByCopySteps(PlaceRequest request, QString dest, FileIdentity source,
                                       const Conflict* approved, UndoRow record, Placed& placed) {
    const bool moving = request.placement == Placement::Move;
    if (moving && source.isDirectory()) {
        placed = {fw::Result::failure(EXDEV, request.sourcePath +
                                                 QStringLiteral(": a folder is not moved to "
                                                                "another file system")),
                  {}};
        co_return;
    }
    FileIdentity made;
    std::shared_ptr<const MadeItems> madeItems;
    QString built;
    fw::Result r;
    // Noted before the copy is made, from the source as the row found it:
    // the next start lets the source go only where the new name holds its
    // very bytes, whenever the kill came.
    noted::Move moveNote(ops_);
    if (moving)
        moveNote.take(request.sourcePath, source, dest);
    noted::PartMade partMade(ops_);
    for (int i = 0; i < (approved ? HiddenNameTries : 1); ++i) {
        built = approved ? joined(folderOf(dest), partMadeName()) : dest;
        if (approved && (r = partMade.take(built), !r))
            break;
        fw::Steps copying = copyToFreeNameSteps(request.sourcePath, source, built, request.jobDate,
                                                made, madeItems, r);
        while (copying.next())
            co_yield fw::Step{};
        if (r || r.errorCode != EEXIST)
            break;
        partMade.drop();
    }
    if (!r) {
        placed = {r, {}};
        co_return;
    }
    bool replaced = false;
    noted::SetAside asideNote(ops_);
    if (approved) {
        // The swap leaves the user's file under the copy's hidden name: the
        // complete copy takes a set-aside name first.
        r = renameToSetAside(built, dest, asideNote);
        if (r)
            partMade.drop();
        if (r)
            r = swapIn(built, dest, *approved, replaced);
        if (!r) {
            removeOwned(built, made, madeItems);
            placed = {r, {}};
            co_return;
        }
    }
    // From here `dest` is our new item, and after a swap `built` holds the
    // item it replaced.
    if (moving) {
        fw::killPointForTests("copied");
        fw::Steps removing = removeCopiedSteps(request.sourcePath, source, r);
        while (removing.next())
            co_yield fw::Step{};
        if (!r) {
            if (replaced)
                r = failedPuttingBack(r, built, dest, made, madeItems);
            else
                removeOwned(dest, made, madeItems);
            placed = {r, {}};
            co_return;
        }
    }
    if (replaced) {
        // The file it replaced goes. One that cannot go never stays hidden
        // behind a copy's row that reads as done: the row fails, and the file
        // goes back under its own name. A moved file, whose source is gone
        // already, keeps that name, and the job's end tries again.
        if (stillThere(built, approved->existing)) {
            fw::Steps removing = ops_.removeFileSteps(built, r);
            while (removing.next())
                co_yield fw::Step{};
        } else {
            r = notTheSameItem(built);
        }
        if (!r && moving) {
            leftovers_.push_back({built, approved->existing, nullptr});
        } else if (!r) {
            placed = {failedPuttingBack(r, built, dest, made, madeItems), {}};
            co_return;
        }
    }
    // The copy as the job leaves it, which its own renames and swaps have
    // touched since it was made: Undo removes it only while it is so.
    if (FileIdentity now; ops_.identity(dest, now) && now.sameItem(made))
        made = now;
    record.identity = made.recordedAfter();
    if (made.isDirectory())
        record.madeItems = std::move(madeItems);
    placed = {fw::Result::success(), std::move(record)};
}

// Copies an item to a free name, which it takes only once the copy is
// complete, so that nothing of a copy cut short is ever left, not even by a
// crash. A regular file is built unnamed and then linked to its name. Where
// the file system cannot do that, and for folders and links, the copy is
// built under a hidden name in the same folder, then renamed; a crash there
// leaves the hidden item. The name is never replaced (EEXIST).
fw::Steps FilePlacer::copyToFreeNameSteps(QString from, FileIdentity source, QString to,
                                          timespec date, FileIdentity& made,
                                          std::shared_ptr<const MadeItems>& madeItems,
                                          fw::Result& r) {
    madeItems.reset();
    if (source.isRegularFile()) {
        fw::Steps copying = ops_.copyFileUnnamedSteps(from, to, date, made, r);
        while (copying.next())
            co_yield fw::Step{};
        if (r || r.errorCode != EOPNOTSUPP)
            co_return;
    }
    QString built;
    std::shared_ptr<MadeItems> items;
    noted::PartMade partMade(ops_);
    fw::Steps building = buildHiddenCopySteps(from, folderOf(to), built, items, partMade, r);
    while (building.next())
        co_yield fw::Step{};
    if (!r)
        co_return;
    if (fw::isFileTime(date)) {
        r = ops_.setModificationDate(built, date);
        r.dateNotSet = !r;
    }
    if (r)
        r = ops_.identity(built, made);
    if (r && !items->contains(made))
        r = notTheSameItem(built);
    if (r)
        r = renameNeverReplacing(built, to);
    if (!r) {
        removeOwned(built, std::nullopt, items);
        co_return;
    }
    partMade.drop();
    madeItems = std::move(items);
}

// Removes the file a move has just copied elsewhere. The copy gave way to the
// event loop, for seconds when the file is large: a file that took the name
// meanwhile is no copy's source and stays, and the row fails.
fw::Steps FilePlacer::removeCopiedSteps(QString path, FileIdentity copied, fw::Result& r) {
    if (!stillThere(path, copied)) {
        r = notTheSameItem(path);
        co_return;
    }
    fw::Steps removing = ops_.removeFileSteps(path, r);
    while (removing.next())
        co_yield fw::Step{};
}

// A move onto a file the user agreed to replace: after the swap the old file
// lies at the source's name, and goes; if it cannot go, the swap is undone and
// the row fails with both files where they were.
fw::Steps FilePlacer::moveOverApprovedSteps(QString from, QString dest, Conflict approved,
                                            fw::Result& r) {
    bool swapped = false;
    r = swapIn(from, dest, approved, swapped);
    if (!r || !swapped)
        co_return;
    if (stillThere(from, approved.existing)) {
        fw::Steps removing = ops_.removeFileSteps(from, r);
        while (removing.next())
            co_yield fw::Step{};
        if (r)
            co_return;
    } else {
        r = notTheSameItem(from);
    }
    undoSwap(from, dest);
}

// Replaces the one file the user agreed to replace: swapped atomically where
// the file system can, so that the old file is never gone before the new one
// is in place; `swapped` says that the old file now lies at `from`. Anything
// else at that name fails the row.
fw::Result FilePlacer::swapIn(const QString& from, const QString& dest, const Conflict& approved,
                              bool& swapped) {
    swapped = false;
    FileIdentity now;
    fw::Result r = ops_.identity(dest, now);
    if (!r && r.errorCode == ENOENT)
        return renameNeverReplacing(from, dest);
    if (!r)
        return r;
    if (!now.sameItem(approved.existing) || !(now.isRegularFile() || now.isSymLink()))
        return taken(dest);
    r = ops_.exchange(from, dest);
    if (r) {
        swapped = true;
        return r;
    }
    if (r.errorCode != EINVAL)
        return r;
    // No atomic swap on this file system: the plain rename replaces the file
    // the user agreed to, and nothing else, as checked just above.
    return ops_.renameReplacing(from, dest);
}

// Gives the hidden item `built` a set-aside name that carries the name of
// `dest`, the file it is about to be swapped with.
fw::Result FilePlacer::renameToSetAside(QString& built, const QString& dest,
                                        noted::SetAside& note) {
    fw::Result r;
    for (int i = 0; i < HiddenNameTries; ++i) {
        const QString aside = joined(folderOf(built), setAsideName(dest));
        if (r = note.take(aside, dest); !r)
            break;
        r = renameNeverReplacing(built, aside);
        if (r)
            built = aside;
        if (r || r.errorCode != EEXIST)
            break;
        note.drop();
    }
    return r;
}

fw::Result FilePlacer::undoSwap(const QString& built, const QString& dest) {
    return ops_.exchange(built, dest);
}

// Puts a replaced file, set aside under a hidden name, back under its own
// name, where the copy that replaced it stands: swapped back, or else the
// copy goes first and the file is renamed back. The copy is removed either
// way. What cannot be put back says where it stays.
fw::Result FilePlacer::putBack(const QString& aside, const QString& dest, const FileIdentity& copy,
                               std::shared_ptr<const MadeItems> copyItems) {
    if (undoSwap(aside, dest)) {
        removeOwned(aside, copy, std::move(copyItems));
        return fw::Result::success();
    }
    fw::Result r = removeOwned(dest, copy, std::move(copyItems));
    if (r)
        r = renameNeverReplacing(aside, dest);
    if (r)
        return r;
    return fw::Result::failure(
        r.errorCode, r.error + QStringLiteral("; the replaced file was left as ") + aside);
}

// A row that fails after its copy replaced a file: the file goes back (see
// putBack()), and what cannot go back adds to the row's failure where it stays.
fw::Result FilePlacer::failedPuttingBack(const fw::Result& failure, const QString& aside,
                                         const QString& dest, const FileIdentity& copy,
                                         std::shared_ptr<const MadeItems> copyItems) {
    const fw::Result back = putBack(aside, dest, copy, std::move(copyItems));
    if (back)
        return failure;
    return fw::Result::failure(failure.errorCode,
                               failure.error + QStringLiteral("; ") + back.error);
}

// A rename that finds the file itself under the new name (a case-only change
// on a file system that ignores case) steps aside under a hidden name first.
// Any other item of that name fails the rename.
fw::Result FilePlacer::renameWithinFolder(const QString& from, const QString& to,
                                          const FileIdentity& id, bool idIsFresh) {
    fw::Result r = renameNeverReplacing(from, to, idIsFresh ? &id : nullptr);
    if (r || r.errorCode != EEXIST)
        return r;
    FileIdentity there;
    if (!ops_.identity(to, there) || !(there.sameItem(id) || takesAsOne(from, to)))
        return taken(to);
    // While the item stands aside, it is nobody's leftover (Undo holds no
    // folder otherwise).
    fw::LeftoverFolder held(fw::encodeFileName(folderOf(from)));
    if (heldFolders_.stillBusy(held, folderOf(from), folderWait))
        return heldByAnother(folderOf(from));
    QString aside;
    noted::SetAside note(ops_);
    for (int i = 0; i < HiddenNameTries; ++i) {
        aside = joined(folderOf(from), setAsideName(from));
        if (r = note.take(aside, from); !r)
            return r;
        r = renameNeverReplacing(from, aside);
        if (r || r.errorCode != EEXIST)
            break;
        note.drop();
    }
    if (!r)
        return r;
    fw::killPointForTests("set-aside");
    r = renameNeverReplacing(aside, to);
    if (r)
        return r;
    if (!renameNeverReplacing(aside, from))
        return fw::Result::failure(r.errorCode,
                                   r.error + QStringLiteral("; the file was left as ") + aside);
    return r.errorCode == EEXIST ? taken(to) : r;
}

// Whether the folder takes two names of one item, differing only in letter
// case, as one: the new name finds an item, yet no item of the folder bears
// it. A volume through FUSE may give one item a number for each name it was
// looked up by, so its identity cannot tell. Should the item found be
// another after all, the new name is still never taken from it.
bool FilePlacer::takesAsOne(const QString& from, const QString& to) {
    if (!alikeButForCase(from, to))
        return false;
    QStringList names;
    return ops_.listFolder(folderOf(to), names) && !names.contains(fw::FolderItem(to).name());
}

// Renames without ever replacing. A volume that refuses both the kernel's
// no-replace rename and hard links (FAT and exFAT through FUSE, many network
// volumes) has the new name reserved first by a placeholder, which the
// rename then takes over (fw::renameThroughPlaceholder()); when the rename
// fails, the placeholder goes again, and a kill at any instant leaves it
// noted for the next start. A volume that refused is not asked again during
// the job (fw::refusedBefore()): the item's own look tells which volume it
// lies on, the look the caller has just taken (lookedAt) or one taken here.
fw::Result FilePlacer::renameNeverReplacing(const QString& from, const QString& to,
                                            const FileIdentity* lookedAt) {
    FileIdentity source;
    bool looked = lookedAt && lookedAt->mount != 0;
    if (looked)
        source = *lookedAt;
    fw::Result r;
    if (!looked && fw::anyRefusedBefore(fw::Refusal::NoReplaceRename)) {
        if (r = ops_.identity(from, source); !r)
            return r;
        looked = true;
    }
    if (!looked || !needsPlaceholder(source)) {
        if (r = ops_.renameNoReplace(from, to); r || !refusesNoReplace(r.errorCode))
            return r;
        if (!looked && (r = ops_.identity(from, source), !r))
            return r;
        fw::noteRefusal({source.device, source.mount}, fw::Refusal::NoReplaceRename);
    }
    fw::ItemAt a{-1, {}}, b{-1, {}};
    if (!ops_.itemsAt(from, to, a, b))
        return fw::Result::fromErrno(errno, to);
    const fw::Reserved done = fw::renameThroughPlaceholder(
        ops_, a, b, fw::encodeFileName(folderOf(to)), fw::encodeFileName(nameIn(to)),
        source.isDirectory(), source.volume.numbersMadeUp);
    switch (done.step) {
    case fw::Reserved::Done:
        return fw::Result::success();
    case fw::Reserved::Noting:
    case fw::Reserved::NotingMade:
        r = noted::notNoted(to, done.error);
        break;
    case fw::Reserved::Making:
        return fw::Result::fromErrno(done.error, to);
    case fw::Reserved::Renaming:
        r = done.error == EEXIST ? taken(to) : fw::Result::fromErrno(done.error, to);
        break;
    }
    if (done.placeholderLeft)
        return fw::Result::failure(r.errorCode, r.error +
                                                    QStringLiteral("; the empty placeholder ") +
                                                    to + QStringLiteral(" could not be removed"));
    // A volume that will not rename a folder over the empty folder reserved
    // for it will not rename it over any other item either; and a folder's
    // rename could replace nothing but an empty folder anyway.
    if (done.step == fw::Reserved::Renaming && source.isDirectory() && r.errorCode == EPERM)
        return ops_.renameReplacing(from, to);
    return r;
}

bool FilePlacer::needsPlaceholder(const FileIdentity& item) {
    return fw::refusedBefore({item.device, item.mount}, fw::Refusal::NoReplaceRename);
}

void FilePlacer::removeLeftovers() {
    std::erase_if(leftovers_, [this](const Leftover& item) {
        FileIdentity now;
        const fw::Result there = ops_.identity(item.path, now);
        if (!there)
            return there.errorCode == ENOENT;
        if (item.identity && !now.sameItem(*item.identity))
            return true; // something else took the name: not ours to remove
        return removeMade(item.path, now, item.made).ok;
    });
}

bool FilePlacer::stillThere(const QString& path, const FileIdentity& id) {
    FileIdentity now;
    return ops_.identity(path, now) && now.sameItem(id);
}
