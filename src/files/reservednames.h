#pragma once

#include "files/leftovernotes.h"
#include "files/openfolders.h"
#include "files/result.h"
#include "framework/core/steps.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace fw {

// Renames that never replace, on volumes that cannot promise it themselves,
// and the items such a rename makes on the way: a placeholder that reserves
// the new name, an extra link. Every step of them lives here, for the job,
// Undo, the sweep and the recovery of a killed run alike, and every call it
// makes on a volume goes through ItemOps.

// The calls on a volume that these renames make: one seam, so that a test
// can make any of them fail or end the process there. Each answers 0 or the
// errno; items are never followed when they are links.
class ItemOps {
public:
    virtual ~ItemOps() = default;
    virtual int lookAt(const ItemAt& item, MadeState& out);
    // The kernel's rename that never replaces (RENAME_NOREPLACE), alone.
    virtual int renameExclusiveAt(const ItemAt& from, const ItemAt& to);
    // An empty folder, or an empty file under a name that must be free
    // (EEXIST when it is taken), closed again at once: a volume through FUSE
    // hides a file still open when a rename takes its name. made is what
    // a look at it found.
    virtual int makeEmptyAt(const ItemAt& item, bool folder, MadeState& made);
    // Renames from over the placeholder at `to`, at once after a look that
    // finds it still ours (isOurPlaceholder()), and EEXIST when anything else
    // has the name. No volume that needs a placeholder lets more be promised:
    // what another program saves under that name between the look and the
    // rename is replaced.
    virtual int renameOverAt(const ItemAt& from, const ItemAt& to, const PlaceholderMark& ours);
    // A hard link; never replaces (EEXIST).
    virtual int linkAt(const ItemAt& from, const ItemAt& to);
    virtual int removeAt(const ItemAt& item, bool folder);

    // The system's own calls.
    static ItemOps& system();
};

// Whether error, what the volume answered a rename of item that must not
// replace (RENAME_NOREPLACE, or the hard link tried in its stead), says that
// it cannot promise such a rename at all, so that the new name has to be
// reserved first: EINVAL, ENOSYS and EOPNOTSUPP; EPERM only on a volume of a
// kind known to refuse both (fw::refusesLinksAt()). Any other EPERM refuses
// permission (an append-only folder, say), which a placeholder would not get
// round: it could only be left behind.
bool cannotPromiseNoReplace(const ItemAt& item, int error);

// Whether an item, looked at now under the name a placeholder was noted by,
// is still that placeholder, by what its volume keeps for sure: of the kind
// noted, empty (a folder that is not would not be removed anyway), and
// made, modified and changed no earlier than the note was written (made by
// the time the volume keeps of it, where it keeps one); where it was
// noted only as about to be made, also no later than the coarsest time
// grain of a volume (FAT's two seconds) after the note, unless it may have
// been made late (PlaceholderMark::madeLate). Where the
// volume keeps its numbers and the placeholder is known as made, it is also
// that very item, unchanged since. Never by a number that a volume makes up
// anew (FUSE, once it lets the item go or the card is mounted again).
bool isOurPlaceholder(const MadeState& now, const PlaceholderMark& ours);

// Removes a placeholder while it is still ours: 0 once removed, ENOENT when
// it is gone already, ESTALE when something else has its name now (which
// stays), or the error.
int removePlaceholderAt(ItemOps& ops, const ItemAt& item, const PlaceholderMark& ours);
// Whether what removePlaceholderAt() answered leaves no placeholder of ours.
bool placeholderGone(int removal);

// Where a rename through a placeholder stopped, and why.
struct Reserved {
    enum Step { Noting, Making, NotingMade, Renaming, Done };
    Step step = Done;
    int error = 0;
    // The placeholder could not be removed after a failure; it stays noted,
    // for the next start to remove.
    bool placeholderLeft = false;
};
// Renames from to `to` in its folder (folderPath names that folder, name
// the new name, both for the note) by reserving the name first: an
// exclusive create of an empty item of the source's kind, noted before it is
// made and, unless numbersMadeUp (the volume's numbers say nothing of an
// item), noted again as made, then the rename over it after a look that
// finds it still ours. A failure after the making removes the placeholder
// again while it is ours.
Reserved renameThroughPlaceholder(ItemOps& ops, const ItemAt& from, const ItemAt& to,
                                  QByteArrayView folderPath, QByteArrayView name, bool asFolder,
                                  bool numbersMadeUp);

// Renames without ever replacing: the kernel's no-replace rename, else (where
// the volume lacks the flag) a hard link and the removal of the old name,
// noted before the link so that a lost connection or a kill between the two
// leaves no file under both names for good. EEXIST when the new name is
// taken; EOPNOTSUPP where the volume can do neither (see
// cannotPromiseNoReplace()), or where the paths, which name the items in
// errors and in the note, are not whole. Given flagRefused, the kernel's
// no-replace rename is tried only while it is false, and it is set once the
// volume refuses that rename, so that a caller who keeps what a volume
// answered asks it once.
Result renameNoReplaceAt(const ItemAt& from, const ItemAt& to, const QString& fromPath,
                         const QString& toPath, ItemOps& ops = ItemOps::system(),
                         bool* flagRefused = nullptr);

// Renames name to newName in an open folder (folderPath names it, for the
// notes) without ever replacing anything: renameNoReplaceAt(), else through
// a placeholder (renameThroughPlaceholder()). 0, EEXIST when the name is
// taken, or the error.
int renameNeverReplacingAt(ItemOps& ops, int folder, QByteArrayView folderPath,
                           const QByteArray& name, const QByteArray& newName);

// Puts an item that was set aside under a hidden name of ours (name) back
// under its own name, in an open folder (folderPath names it, for the
// notes): where that is free, or held by nothing but an empty item of the
// set-aside item's kind, which it then takes over. On a volume that takes
// two cases of a name as one, the empty item may bear either. Nothing that
// holds data is ever replaced: 0, EEXIST when the own name holds data (the
// item stays), or the error.
int putBackAt(ItemOps& ops, int folder, QByteArrayView folderPath, const QByteArray& name,
              const QByteArray& ownName);

// Puts right what a rename by link left where it was cut short between the
// link and the removal of the old name: the link goes while it and the item
// are still one item with no other name where the volume keeps its numbers
// (the same number, two links). Where it makes them up, and may not count
// links either (sshfs), the two go for one file where they are files of the
// same size and times and the very same bytes: removing one name then loses
// nothing, whichever they are. 0,
// ENOENT when one of the names is gone (nothing left to put right), ESTALE
// when they are not that one item now (both stay), EAGAIN when either was
// written to while the bytes were compared (both stay, to be compared at a
// later look), or the error.
int undoExtraLinkAt(ItemOps& ops, const ItemAt& link, const ItemAt& item);
// The same in steps, for a caller that gives way to the event loop between
// them: bytes that must be compared are read a slice at each step, so that
// a file of any size on a slow volume holds nothing up. result says what
// undoExtraLinkAt() would once the steps are done.
Steps undoExtraLinkSteps(ItemOps& ops, ItemAt link, ItemAt item, int& result);

// Puts right, in steps, what a move to another volume left where it was cut
// short between its copy and the removal of its source, whose size and
// modification time noted says: where the source is still so and the copy
// holds its very same bytes, the source goes (0). ENOENT when either is gone
// (nothing left to put right), ESTALE when they are anything else (both
// stay), EAGAIN when either was written to while the bytes were compared
// (both stay, to be compared at a later look), or the error.
Steps finishMoveSteps(ItemOps& ops, ItemAt copy, ItemAt source, MadeState noted, int& result);

} // namespace fw
