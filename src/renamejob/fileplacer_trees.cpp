#include "renamejob/fileplacer.h"
#include "renamejob/placingnames.h"

#include <cerrno>
#include <optional>
#include <vector>

// Folder trees: copied into a hidden name level by level, and taken apart
// again, only ever what the copy made.

using namespace placing;

fw::Steps FilePlacer::buildHiddenCopySteps(QString source, QString folder, QString& built,
                                           std::shared_ptr<MadeItems>& made, fw::Result& r) {
    for (int i = 0; i < HiddenNameTries; ++i) {
        built = joined(folder, partMadeName());
        made = std::make_shared<MadeItems>();
        fw::Steps copying = copyTreeSteps(source, built, made, r);
        while (copying.next())
            co_yield fw::Step{};
        if (r || r.errorCode != EEXIST)
            co_return;
    }
}

// Copies an item as it is: a folder with everything inside it, a link as a
// link, each item made going into `made`. What was made of a failed copy is
// removed again, and only that. The tree is walked with a stack of its own,
// so no depth of folders can exhaust the call stack. A copy that comes upon
// its own top folder inside what it copies (a target inside the source that
// no look from the target up could tell, such as one reached through a bind
// mount) fails there, before it would copy itself into itself.
fw::Steps FilePlacer::copyTreeSteps(QString from, QString to, std::shared_ptr<MadeItems> made,
                                    fw::Result& r) {
    struct Pending {
        QString from;
        QString to;
        bool entered; // a folder made and listed: only its flush is left
    };
    std::vector<Pending> stack{{from, to, false}};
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
    FileIdentity madeItem;
    std::optional<FileIdentity> topFolder;
    r = fw::Result::success();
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
            fw::Steps copying = ops_.copyFileSteps(item.from, item.to, madeItem, r);
            while (copying.next())
                co_yield fw::Step{};
            if (!r)
                break;
            made->add(madeItem);
            madeTop.made = madeTop.made || isTop;
            r = ops_.syncFile(item.to);
            continue;
        }
        if (topFolder && id.sameItem(*topFolder)) {
            r = intoItself(from, false);
            break;
        }
        if (r = ops_.makeFolder(item.to, madeItem); !r)
            break;
        if (isTop)
            topFolder = madeItem;
        made->add(madeItem);
        madeTop.made = madeTop.made || isTop;
        stack.back().entered = true;
        QStringList names;
        if (r = ops_.listFolder(item.from, names); !r)
            break;
        for (qsizetype i = names.size(); i-- > 0;)
            stack.push_back({joined(item.from, names[i]), joined(item.to, names[i]), false});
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
// looked at again before it goes. Links are removed as links,
// never followed; a stack of its own keeps deep trees safe, and every item
// is looked at once, so the walk always ends.
fw::Result FilePlacer::removeMade(const QString& path, const FileIdentity& top,
                                  std::shared_ptr<const MadeItems> made) {
    fw::Result r;
    removeMadeSteps(path, top, std::move(made), r).finish();
    return r;
}

fw::Steps FilePlacer::removeMadeSteps(QString path, FileIdentity top,
                                      std::shared_ptr<const MadeItems> made, fw::Result& r) {
    struct Pending {
        QString path;
        // The top's as the caller found it; a folder's, once its entries are
        // on the stack.
        FileIdentity identity;
        bool listed; // a folder whose entries are dealt with once it is on top again
        bool seen;   // identity is what stands at path now: the top, as the caller found it
    };
    std::vector<Pending> stack{{path, top, false, true}};
    ops_.enterTree(path);
    bool keptSome = false;
    while (!stack.empty()) {
        const Pending item = stack.back();
        const bool isTop = stack.size() == 1;
        FileIdentity id = item.identity;
        if (!item.seen) {
            r = ops_.identity(item.path, id);
            // What went meanwhile need not go; only the copy itself must be there.
            if (!r && r.errorCode == ENOENT && !isTop) {
                stack.pop_back();
                continue;
            }
            if (!r)
                co_return;
        }
        if (item.listed) {
            stack.pop_back();
            // A folder put in the place of the copy's own is not the copy's.
            if (!id.sameItem(item.identity)) {
                keptSome = true;
                continue;
            }
            r = ops_.removeFolder(item.path);
            if (r)
                continue;
            // Not empty: it holds what stays.
            if (r.errorCode != ENOTEMPTY && r.errorCode != EEXIST)
                co_return;
            keptSome = true;
            continue;
        }
        // Below the top, what the user has changed since the copy stays.
        if (!(made ? (isTop ? made->contains(id) : made->unchanged(id)) : isTop)) {
            stack.pop_back();
            keptSome = true;
            continue;
        }
        if (!id.isDirectory()) {
            stack.pop_back();
            fw::Steps removing = ops_.removeFileSteps(item.path, r);
            while (removing.next())
                co_yield fw::Step{};
            if (!r)
                co_return;
            continue;
        }
        QStringList names;
        if (made) {
            if (r = ops_.listFolder(item.path, names); !r)
                co_return;
        }
        stack.back().listed = true;
        stack.back().seen = false;
        stack.back().identity = id;
        for (qsizetype i = names.size(); i-- > 0;)
            stack.push_back({joined(item.path, names[i]), {}, false, false});
    }
    r = keptSome ? fw::Result::failure(ENOTEMPTY,
                                       path + QStringLiteral(": holds items the job did not make, "
                                                             "which stay"))
                 : fw::Result::success();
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
