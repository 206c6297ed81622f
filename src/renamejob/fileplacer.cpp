#include "renamejob/fileplacer.h"

#include "framework/core/folderitem.h"

#include <QCoreApplication>

#include <cerrno>
#include <vector>

namespace {

constexpr int HiddenNameTries = 100;

QString folderOf(const QString& path) {
    return fw::FolderItem(path).parent().path();
}

QString joined(const QString& folder, const QString& name) {
    return fw::FolderItem(folder).child(name).path();
}

// A name of our own beside the user's files, hidden from listings and from
// the program's own folder walks.
QString hiddenName() {
    static quint64 counter = 0;
    return QStringLiteral(".quindle-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

fw::Result taken(const QString& path) {
    return fw::Result::failure(EEXIST, path + QStringLiteral(": the name is taken"));
}

fw::Result notTheSameItem(const QString& path) {
    return fw::Result::failure(ESTALE,
                               path + QStringLiteral(": no longer the item the job placed there"));
}

} // namespace

QString FilePlacer::destinationOf(const PlaceRequest& request) {
    const QString folder = request.placement == Placement::InPlace ? folderOf(request.sourcePath)
                                                                   : request.targetFolder;
    return joined(folder, request.newName);
}

Conflict FilePlacer::conflictAt(const PlaceRequest& request) {
    Conflict conflict;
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

Placed FilePlacer::place(const PlaceRequest& request, const Conflict* approved) {
    const QString dest = destinationOf(request);
    FileIdentity source;
    if (fw::Result r = ops_.identity(request.sourcePath, source); !r)
        return {r, {}};
    if (approved &&
        (approved->kind != Conflict::Replaceable || request.placement == Placement::InPlace))
        approved = nullptr;
    UndoRow record;
    record.placement = request.placement;
    record.newName = request.newName;
    record.oldPath = request.sourcePath;
    record.newPath = dest;
    if (request.placement == Placement::Copy)
        return placeByCopy(request, dest, source, approved, record);
    return placeByRename(request, dest, source, approved, record);
}

// In place, and moves within one file system: the file itself changes its
// name (and folder). Its date is set first and given back if the rename
// fails, so a failed row leaves the file exactly as it was.
Placed FilePlacer::placeByRename(const PlaceRequest& request, const QString& dest,
                                 const FileIdentity& source, const Conflict* approved,
                                 UndoRow record) {
    const QString& from = request.sourcePath;
    const bool stamp = request.jobDate.isValid();
    if (stamp) {
        record.oldCreationDate = ops_.creationDate(from);
        record.oldModificationDate = ops_.modificationDate(from);
        if (fw::Result r = ops_.setModificationDate(from, request.jobDate); !r)
            return {r, {}};
    }
    fw::Result r;
    if (dest == from)
        r = fw::Result::success();
    else if (approved)
        r = moveOverApproved(from, dest, *approved);
    else
        r = renameWithinFolder(from, dest, source);
    if (!r) {
        if (stamp)
            ops_.setModificationDate(from, record.oldModificationDate);
        if (r.errorCode == EXDEV && request.placement == Placement::Move)
            return placeByCopy(request, dest, source, approved, std::move(record));
        return {r, {}};
    }
    record.identity = source;
    return {fw::Result::success(), std::move(record)};
}

// Copies, and moves to another file system: the new item takes a name only
// once it is complete and flushed, and a moved source is removed only once
// its copy stands in place. An agreed replace swaps the copy in from a hidden
// name.
Placed FilePlacer::placeByCopy(const PlaceRequest& request, const QString& dest,
                               const FileIdentity& source, const Conflict* approved,
                               UndoRow record) {
    const bool moving = request.placement == Placement::Move;
    if (moving && source.isDirectory())
        return {fw::Result::failure(EXDEV, request.sourcePath +
                                               QStringLiteral(": a folder is not moved to "
                                                              "another file system")),
                {}};
    if (request.jobDate.isValid()) {
        record.oldCreationDate = ops_.creationDate(request.sourcePath);
        record.oldModificationDate = ops_.modificationDate(request.sourcePath);
    }
    FileIdentity placed;
    QString built;
    fw::Result r;
    if (approved) {
        for (int i = 0; i < HiddenNameTries; ++i) {
            built = joined(folderOf(dest), hiddenName());
            r = copyToFreeName(request.sourcePath, source, built, request.jobDate, placed);
            if (r || r.errorCode != EEXIST)
                break;
        }
    } else {
        r = copyToFreeName(request.sourcePath, source, dest, request.jobDate, placed);
    }
    if (!r)
        return {r, {}};
    bool replaced = false;
    if (approved) {
        if (r = swapIn(built, dest, *approved, replaced); !r) {
            removeOwned(built, placed);
            return {r, {}};
        }
    }
    // From here `dest` is our new item, and after a swap `built` holds the
    // item it replaced.
    if (moving) {
        if (r = ops_.removeFile(request.sourcePath); !r) {
            if (replaced && undoSwap(built, dest))
                removeOwned(built);
            else if (!replaced)
                removeOwned(dest, placed);
            return {r, {}};
        }
    }
    if (replaced)
        removeOwned(built);
    record.identity = placed;
    return {fw::Result::success(), std::move(record)};
}

// Copies an item to a free name, which it takes only once the copy is
// complete, so that nothing of a copy cut short is ever left, not even by a
// crash. A regular file is built unnamed and then linked to its name. Where
// the file system cannot do that, and for folders and links, the copy is
// built under a hidden name in the same folder, then renamed; a crash there
// leaves the hidden item. The name is never replaced (EEXIST).
fw::Result FilePlacer::copyToFreeName(const QString& from, const FileIdentity& source,
                                      const QString& to, const QDateTime& date,
                                      FileIdentity& made) {
    if (source.isRegularFile()) {
        const fw::Result r = ops_.copyFileUnnamed(from, to, date, made);
        if (r || r.errorCode != EOPNOTSUPP)
            return r;
    }
    QString built;
    fw::Result r = buildHiddenCopy(from, folderOf(to), built);
    if (!r)
        return r;
    if (date.isValid())
        r = ops_.setModificationDate(built, date);
    if (r)
        r = ops_.identity(built, made);
    if (r)
        r = ops_.renameNoReplace(built, to);
    if (!r)
        removeOwned(built);
    return r;
}

// A move onto a file the user agreed to replace: after the swap the old file
// lies at the source's name, and goes; if it cannot go, the swap is undone and
// the row fails with both files where they were.
fw::Result FilePlacer::moveOverApproved(const QString& from, const QString& dest,
                                        const Conflict& approved) {
    bool swapped = false;
    fw::Result r = swapIn(from, dest, approved, swapped);
    if (!r || !swapped)
        return r;
    if (stillThere(from, approved.existing)) {
        r = removeTree(from);
        if (r)
            return r;
    } else {
        r = notTheSameItem(from);
    }
    undoSwap(from, dest);
    return r;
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
        return ops_.renameNoReplace(from, dest);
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

fw::Result FilePlacer::undoSwap(const QString& built, const QString& dest) {
    return ops_.exchange(built, dest);
}

// A rename that finds the file itself under the new name (a case-only change
// on a file system that ignores case) steps aside under a hidden name first.
// Any other item of that name fails the rename.
fw::Result FilePlacer::renameWithinFolder(const QString& from, const QString& to,
                                          const FileIdentity& id) {
    fw::Result r = ops_.renameNoReplace(from, to);
    if (r || r.errorCode != EEXIST)
        return r;
    FileIdentity there;
    if (!ops_.identity(to, there) || !there.sameItem(id))
        return taken(to);
    QString aside;
    for (int i = 0; i < HiddenNameTries; ++i) {
        aside = joined(folderOf(from), hiddenName());
        r = ops_.renameNoReplace(from, aside);
        if (r || r.errorCode != EEXIST)
            break;
    }
    if (!r)
        return r;
    r = ops_.renameNoReplace(aside, to);
    if (r)
        return r;
    if (!ops_.renameNoReplace(aside, from))
        return fw::Result::failure(r.errorCode,
                                   r.error + QStringLiteral("; the file was left as ") + aside);
    return r.errorCode == EEXIST ? taken(to) : r;
}

fw::Result FilePlacer::buildHiddenCopy(const QString& source, const QString& folder,
                                       QString& built) {
    fw::Result r;
    for (int i = 0; i < HiddenNameTries; ++i) {
        built = joined(folder, hiddenName());
        r = copyTree(source, built);
        if (r || r.errorCode != EEXIST)
            return r;
    }
    return r;
}

// Copies an item as it is: a folder with everything inside it, a link as a
// link. What was made of a failed copy is removed again. The tree is walked
// with a stack of its own, so no depth of folders can exhaust the call stack.
fw::Result FilePlacer::copyTree(const QString& from, const QString& to) {
    struct Pending {
        QString from;
        QString to;
        bool entered; // a folder made and listed: only its flush is left
    };
    std::vector<Pending> stack{{from, to, false}};
    bool madeTop = false;
    fw::Result r;
    while (r && !stack.empty()) {
        if (stack.back().entered) {
            r = ops_.syncFile(stack.back().to);
            stack.pop_back();
            continue;
        }
        const Pending item = stack.back();
        const bool isTop = stack.size() == 1;
        FileIdentity id;
        if (r = ops_.identity(item.from, id); !r)
            break;
        if (!id.isDirectory()) {
            stack.pop_back();
            if (r = ops_.copyFile(item.from, item.to); !r)
                break;
            madeTop = madeTop || isTop;
            r = ops_.syncFile(item.to);
            continue;
        }
        if (r = ops_.makeFolder(item.to); !r)
            break;
        madeTop = madeTop || isTop;
        stack.back().entered = true;
        QStringList names;
        if (r = ops_.listFolder(item.from, names); !r)
            break;
        for (qsizetype i = names.size(); i-- > 0;)
            stack.push_back({joined(item.from, names[i]), joined(item.to, names[i]), false});
    }
    if (!r && madeTop)
        removeOwned(to);
    return r;
}

// Removes an item and, for a folder, everything inside it; links are removed
// as links, never followed. A stack of its own keeps deep trees safe.
fw::Result FilePlacer::removeTree(const QString& path) {
    struct Pending {
        QString path;
        bool listed; // a folder whose entries are gone once it is on top again
    };
    std::vector<Pending> stack{{path, false}};
    while (!stack.empty()) {
        const Pending item = stack.back();
        if (item.listed) {
            stack.pop_back();
            if (fw::Result r = ops_.removeFolder(item.path); !r)
                return r;
            continue;
        }
        FileIdentity id;
        if (fw::Result r = ops_.identity(item.path, id); !r)
            return r;
        if (!id.isDirectory()) {
            stack.pop_back();
            if (fw::Result r = ops_.removeFile(item.path); !r)
                return r;
            continue;
        }
        QStringList names;
        if (fw::Result r = ops_.listFolder(item.path, names); !r)
            return r;
        stack.back().listed = true;
        for (qsizetype i = names.size(); i-- > 0;)
            stack.push_back({joined(item.path, names[i]), false});
    }
    return fw::Result::success();
}

// Removes an item this job made. What cannot be removed, or be seen, now is
// kept in mind for the job's end; without a known identity that is only ever
// one of our own hidden names, which nobody else uses.
fw::Result FilePlacer::removeOwned(const QString& path, std::optional<FileIdentity> known) {
    FileIdentity id;
    fw::Result r = ops_.identity(path, id);
    if (!r) {
        // Looked at again at the job's end, even when it seems gone already.
        leftovers_.push_back({path, known});
        return r.errorCode == ENOENT ? fw::Result::success() : r;
    }
    if (known && !id.sameItem(*known))
        return notTheSameItem(path);
    r = removeTree(path);
    if (!r)
        leftovers_.push_back({path, id});
    return r;
}

void FilePlacer::removeLeftovers() {
    std::erase_if(leftovers_, [this](const Leftover& item) {
        FileIdentity now;
        const fw::Result there = ops_.identity(item.path, now);
        if (!there)
            return there.errorCode == ENOENT;
        if (item.identity && !now.sameItem(*item.identity))
            return true; // something else took the name: not ours to remove
        return removeTree(item.path).ok;
    });
}

bool FilePlacer::stillThere(const QString& path, const FileIdentity& id) {
    FileIdentity now;
    return ops_.identity(path, now) && now.sameItem(id);
}

Reverted FilePlacer::revert(const UndoRow& row) {
    if (row.skipped)
        return {true, {}};
    FileIdentity now;
    if (fw::Result r = ops_.identity(row.newPath, now); !r)
        return {false, r};
    if (!now.sameItem(row.identity))
        return {false, notTheSameItem(row.newPath)};
    if (row.placement == Placement::Copy) {
        const fw::Result r = removeTree(row.newPath);
        return {r.ok, r};
    }
    return revertByRename(row);
}

Reverted FilePlacer::revertByRename(const UndoRow& row) {
    if (row.newPath != row.oldPath) {
        const fw::Result r = renameWithinFolder(row.newPath, row.oldPath, row.identity);
        if (!r && r.errorCode == EXDEV && row.placement == Placement::Move &&
            !row.identity.isDirectory())
            return moveBackAcrossDevices(row);
        if (!r)
            return {false, r};
    }
    return {true, restoreDate(row, row.oldPath)};
}

// The moved file goes back the way it came: a complete, flushed copy takes
// the old name, and only then is the moved item removed.
Reverted FilePlacer::moveBackAcrossDevices(const UndoRow& row) {
    FileIdentity copy;
    if (fw::Result r = copyToFreeName(row.newPath, row.identity, row.oldPath, {}, copy); !r)
        return {false, r};
    if (fw::Result r = ops_.removeFile(row.newPath); !r) {
        removeOwned(row.oldPath, copy);
        return {false, r};
    }
    return {true, restoreDate(row, row.oldPath)};
}

fw::Result FilePlacer::restoreDate(const UndoRow& row, const QString& path) {
    if (!row.oldModificationDate.isValid())
        return fw::Result::success();
    return ops_.setModificationDate(path, row.oldModificationDate);
}
