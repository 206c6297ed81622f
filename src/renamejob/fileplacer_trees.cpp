#include "renamejob/fileplacer.h"
#include "renamejob/placingnames.h"

#include "files/levelstack.h"
#include "framework/core/filenames.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <vector>

// Folder trees: copied into a hidden name level by level, and taken apart
// again, only ever what the copy made.

using namespace placing;

// The hidden name is noted before anything has it; one found taken was
// never ours.
fw::Steps FilePlacer::buildHiddenCopySteps(QString source, QString folder, QString& built,
                                           std::shared_ptr<MadeItems>& made, noted::PartMade& note,
                                           fw::Result& r) {
    for (int i = 0; i < HiddenNameTries; ++i) {
        built = joined(folder, partMadeName());
        if (r = note.take(built); !r)
            co_return;
        made = std::make_shared<MadeItems>();
        fw::Steps copying = copyTreeSteps(source, built, made, r);
        while (copying.next())
            co_yield fw::Step{};
        if (r || r.errorCode != EEXIST)
            co_return;
        note.drop();
    }
}

namespace {

// Whether the level just entered is the folder looked at under its name; on
// a volume that makes its numbers up, one on its device.
bool isLevel(const fw::FolderId& level, const FileIdentity& looked) {
    return level.device == looked.device && (level.numbersMadeUp || level.inode == looked.inode);
}

fw::Result keptItems(const QString& path) {
    return fw::Result::failure(ENOTEMPTY,
                               path + QStringLiteral(": holds items the job did not make, "
                                                     "which stay"));
}

// Goes down into the folder of that name in the deepest level (the first
// one: by its whole path), which must be `looked`, the folder found there.
fw::Result enterLevel(fw::LevelStack& levels, const QString& name, const FileIdentity& looked) {
    const TreeItem item{&levels, name};
    if (levels.enter(fw::encodeFileName(name), O_PATH) < 0)
        return fw::Result::fromErrno(errno, levels.empty() ? name : item.path());
    if (isLevel(levels.id(), looked))
        return fw::Result::success();
    levels.leave();
    return fw::Result::failure(ESTALE,
                               item.path() + QStringLiteral(": no longer the folder it was"));
}

// Goes back up from a level whose work is done; where `stillNamed`, that
// level must still be the folder of its name above it.
fw::Result leaveLevel(fw::LevelStack& levels, bool stillNamed) {
    if (stillNamed && !levels.deepestStillNamed()) {
        const fw::Result moved = fw::Result::fromErrno(errno, TreeItem{&levels, {}}.path());
        levels.leave();
        return moved;
    }
    if (levels.leave())
        return fw::Result::success();
    return fw::Result::fromErrno(errno, TreeItem{&levels, {}}.path());
}

// Whether work failed for want of descriptors, which letting go of the
// levels held open above the deepest gives back.
bool outOfDescriptors(const fw::Result& r) {
    return !r && (r.errorCode == EMFILE || r.errorCode == ENFILE);
}

// The trees a walk goes down: one, or a source and its copy.
using Walked = std::array<fw::LevelStack*, 2>;

void letGoAbove(const Walked& walked) {
    for (fw::LevelStack* levels : walked) {
        if (levels)
            levels->letGoAllButDeepest();
    }
}

// Runs an operation in the walked levels; one that runs out of descriptors
// runs once more with only the deepest levels open.
template <typename Operation> fw::Result withRoom(const Walked& walked, Operation operation) {
    fw::Result r = operation();
    if (!outOfDescriptors(r))
        return r;
    letGoAbove(walked);
    return operation();
}

// The names in a level, in the order it listed them when taken from the back.
fw::Result namesIn(FileOps& ops, const fw::LevelStack& levels, QStringList& names) {
    fw::Result r = ops.listFolderIn({&levels, {}}, names);
    std::reverse(names.begin(), names.end());
    return r;
}

} // namespace

// Copies an item as it is: a folder with everything inside it, a link as a
// link, each item made going into `made`. What was made of a failed copy is
// removed again, and only that. The two trees are walked level by level, each
// level kept open while the walk is below it (fw::LevelStack), so that a
// level costs the same at any depth, and with a list of names per level, so
// that no depth of folders can exhaust the call stack. A copy that comes upon
// its own top folder inside what it copies (a target inside the source that
// no look from the target up could tell, such as one reached through a bind
// mount) fails there, before it would copy itself into itself.
fw::Steps FilePlacer::copyTreeSteps(QString from, QString to, std::shared_ptr<MadeItems> made,
                                    fw::Result& r) {
    ops_.enterTree(from);
    ops_.enterTree(to);
    // What was made is removed again when the copy fails, and as well when
    // the work that runs it ends before the copy is whole.
    struct MadeTop {
        FilePlacer& placer;
        const QString& to;
        const std::shared_ptr<MadeItems>& items;
        bool made = false;
        bool whole = false;
        ~MadeTop() {
            if (made && !whole)
                placer.removeOwned(to, std::nullopt, items);
        }
    } madeTop{*this, to, made};
    FileIdentity source;
    FileIdentity madeItem;
    if (r = ops_.identity(from, source); !r)
        co_return;
    if (!source.isDirectory()) {
        fw::Steps copying = ops_.copyFileSteps(from, to, madeItem, r);
        while (copying.next())
            co_yield fw::Step{};
        if (!r)
            co_return;
        made->add(madeItem);
        madeTop.made = true;
        r = ops_.syncFile(to);
        madeTop.whole = r.ok;
        co_return;
    }
    if (r = ops_.makeFolder(to, madeItem); !r)
        co_return;
    made->add(madeItem);
    madeTop.made = true;
    const FileIdentity topFolder = madeItem;
    fw::LevelStack sources(AT_FDCWD);
    fw::LevelStack copies(AT_FDCWD);
    // The names of each level still to be copied, the deepest last.
    std::vector<QStringList> left;
    const Walked both{&sources, &copies};
    // Goes down into a folder of both trees and lists the source's.
    const auto enterBoth = [&](const QString& fromName, const FileIdentity& fromId,
                               const QString& toName, const FileIdentity& toId) {
        fw::Result entered = withRoom(both, [&] { return enterLevel(sources, fromName, fromId); });
        if (entered)
            entered = withRoom(both, [&] { return enterLevel(copies, toName, toId); });
        left.emplace_back();
        if (entered)
            entered = withRoom(both, [&] { return namesIn(ops_, sources, left.back()); });
        return entered;
    };
    r = enterBoth(from, source, to, topFolder);
    while (r && !left.empty()) {
        if (left.back().isEmpty()) {
            // The level is whole: on disk before the folder above counts it.
            r = withRoom(both, [&] { return ops_.syncFileIn({&copies, {}}); });
            // A level moved away or swapped meanwhile fails the copy.
            if (r)
                r = leaveLevel(sources, true);
            if (r)
                r = leaveLevel(copies, true);
            left.pop_back();
            continue;
        }
        const QString name = left.back().takeLast();
        const TreeItem item{&sources, name};
        const TreeItem copy{&copies, name};
        FileIdentity id;
        if (r = withRoom(both, [&] { return ops_.identityIn(item, id); }); !r)
            break;
        if (!id.isDirectory()) {
            for (int tries = 0; tries < 2; ++tries) {
                fw::Steps copying = ops_.copyFileStepsIn(item, copy, madeItem, r);
                while (copying.next())
                    co_yield fw::Step{};
                if (!outOfDescriptors(r))
                    break;
                letGoAbove(both);
            }
            if (!r)
                break;
            made->add(madeItem);
            r = withRoom(both, [&] { return ops_.syncFileIn(copy); });
            continue;
        }
        if (id.sameItem(topFolder)) {
            r = intoItself(from, false);
            break;
        }
        if (r = withRoom(both, [&] { return ops_.makeFolderIn(copy, madeItem); }); !r)
            break;
        made->add(madeItem);
        r = enterBoth(name, id, name, madeItem);
        co_yield fw::Step{};
    }
    madeTop.whole = r.ok;
}

// Removes a copy this job made, and nothing else: of a folder, each item
// inside whose identity is among `made`, and each folder among them once
// that has left it empty. Whatever else is found there, a file saved into
// the copy or over a copied file, stays with the folders that hold it, and
// the result says that the copy is not all gone. Without `made` (the copy of
// a single item) the item alone goes, a folder only when empty. The caller
// has just found the item at `path` to be the copy, as `top`, which is not
// looked at again before it goes. Links are removed as links, never
// followed. The tree is walked level by level as a copy is (fw::LevelStack),
// with a list of names per level, so that a level costs the same at any
// depth and no depth exhausts the call stack; every item is looked at once,
// so the walk always ends.
fw::Result FilePlacer::removeMade(const QString& path, const FileIdentity& top,
                                  std::shared_ptr<const MadeItems> made) {
    fw::Result r;
    removeMadeSteps(path, top, std::move(made), r).finish();
    return r;
}

fw::Steps FilePlacer::removeMadeSteps(QString path, FileIdentity top,
                                      std::shared_ptr<const MadeItems> made, fw::Result& r) {
    ops_.enterTree(path);
    r = fw::Result::success();
    if (made && !made->contains(top)) {
        r = keptItems(path);
        co_return;
    }
    if (!top.isDirectory()) {
        fw::Steps removing = ops_.removeFileSteps(path, r);
        while (removing.next())
            co_yield fw::Step{};
        co_return;
    }
    bool keptSome = false;
    fw::LevelStack levels(AT_FDCWD);
    // Each level's folder as entered, and the names in it still to be dealt
    // with, the deepest last.
    struct Level {
        QString name;
        FileIdentity folder;
        QStringList left;
    };
    std::vector<Level> open;
    const Walked walked{&levels, nullptr};
    // Goes down into a folder and lists it.
    const auto enter = [&](const QString& name, const FileIdentity& folder) {
        fw::Result entered = withRoom(walked, [&] { return enterLevel(levels, name, folder); });
        open.push_back({name, folder, {}});
        if (entered)
            entered = withRoom(walked, [&] { return namesIn(ops_, levels, open.back().left); });
        return entered;
    };
    if (made) {
        if (r = enter(path, top); !r)
            co_return;
    }
    while (!open.empty()) {
        if (open.back().left.isEmpty()) {
            const Level done = std::move(open.back());
            open.pop_back();
            if (r = leaveLevel(levels, false); !r)
                co_return;
            if (open.empty())
                break;
            const FileIdentity& folder = done.folder;
            // A folder put in the place of the copy's own is not the copy's.
            const TreeItem item{&levels, done.name};
            FileIdentity now;
            r = withRoom(walked, [&] { return ops_.identityIn(item, now); });
            if (!r && r.errorCode == ENOENT)
                continue;
            if (!r)
                co_return;
            if (!now.sameItem(folder)) {
                keptSome = true;
                continue;
            }
            r = withRoom(walked, [&] { return ops_.removeFolderIn(item); });
            if (r)
                continue;
            // Not empty: it holds what stays.
            if (r.errorCode != ENOTEMPTY && r.errorCode != EEXIST)
                co_return;
            keptSome = true;
            continue;
        }
        const TreeItem item{&levels, open.back().left.takeLast()};
        FileIdentity id;
        r = withRoom(walked, [&] { return ops_.identityIn(item, id); });
        // What went meanwhile need not go.
        if (!r && r.errorCode == ENOENT)
            continue;
        if (!r)
            co_return;
        // What the user has changed since the copy stays.
        if (!made->unchanged(id)) {
            keptSome = true;
            continue;
        }
        if (!id.isDirectory()) {
            for (int tries = 0; tries < 2; ++tries) {
                fw::Steps removing = ops_.removeFileStepsIn(item, r);
                while (removing.next())
                    co_yield fw::Step{};
                if (!outOfDescriptors(r))
                    break;
                letGoAbove(walked);
            }
            if (!r)
                co_return;
            continue;
        }
        if (r = enter(item.name, id); !r)
            co_return;
        co_yield fw::Step{};
    }
    // The top itself, last, while it is still the copy.
    FileIdentity now;
    if (r = ops_.identity(path, now); !r)
        co_return;
    if (!now.sameItem(top)) {
        keptSome = true;
    } else if (r = ops_.removeFolder(path); !r) {
        if (r.errorCode != ENOTEMPTY && r.errorCode != EEXIST)
            co_return;
        keptSome = true;
    }
    r = keptSome ? keptItems(path) : fw::Result::success();
}

// Removes an item this job made, of a folder only what `made` holds (see
// removeMade()). What cannot be removed, or be seen, now is kept in mind for
// the job's end; without a known identity that is only ever one of our own
// hidden names, which nobody else uses.
fw::Result FilePlacer::removeOwned(const QString& path, std::optional<FileIdentity> known,
                                   std::shared_ptr<const MadeItems> made) {
    fw::Result r;
    removeOwnedSteps(path, known, std::move(made), r).finish();
    return r;
}

fw::Steps FilePlacer::removeOwnedSteps(QString path, std::optional<FileIdentity> known,
                                       std::shared_ptr<const MadeItems> made, fw::Result& r) {
    FileIdentity id;
    r = ops_.identity(path, id);
    if (!r) {
        // Looked at again at the job's end, even when it seems gone already.
        leftovers_.push_back({path, known, made});
        if (r.errorCode == ENOENT)
            r = fw::Result::success();
        co_return;
    }
    if (known && !id.sameItem(*known)) {
        r = notTheSameItem(path);
        co_return;
    }
    fw::Steps removing = removeMadeSteps(path, id, made, r);
    while (removing.next())
        co_yield fw::Step{};
    if (!r)
        leftovers_.push_back({path, id, made});
}
