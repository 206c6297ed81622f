#pragma once

#include "framework/core/leftovernotes.h"
#include "framework/core/openfolders.h"

#include <QByteArray>
#include <QByteArrayView>

namespace fw {

// Renames that never replace, on volumes that cannot promise it themselves.

// Whether error, what the volume answered a rename of item that must not
// replace (RENAME_NOREPLACE, or the hard link tried in its stead), says that
// it cannot promise such a rename at all, so that the new name has to be
// reserved first: EINVAL, ENOSYS and EOPNOTSUPP; EPERM only on a volume of a
// kind known to refuse both (fw::refusesLinksAt()). Any other EPERM refuses
// permission (an append-only folder, say), which a placeholder would not get
// round: it could only be left behind.
bool cannotPromiseNoReplace(const ItemAt& item, int error);

// An item's state as a look at it now finds it (an empty name looks at the
// open item itself); false (errno says why) when it cannot be looked at.
bool madeStateOf(int folder, const char* name, MadeState& out);
// Whether an item, looked at now, is still the empty placeholder that was
// made: of the same kind, empty (a folder that is not would not be removed
// anyway), unchanged since, and the same item where the volume can tell
// (its numbers are made up anew when a FUSE volume is mounted again).
bool stillPlaceholder(const MadeState& now, const MadeState& made);

// Makes an empty placeholder, a folder for a folder and else a file, under a
// name that must be free (EEXIST when it is taken), closed again at once: a
// volume through FUSE hides a file still open when a rename takes its name.
// 0 or the error.
int makePlaceholderAt(int folder, const char* name, bool asFolder, MadeState& made);
// Removes a placeholder while it is still as it was made: 0 once removed,
// ENOENT when it is gone already, ESTALE when something else has its name
// now (which stays), or the error.
int removePlaceholderAt(int folder, const char* name, const MadeState& made);
// Whether what removePlaceholderAt() answered leaves no placeholder of ours.
bool placeholderGone(int removal);
// Renames `from` over the placeholder made for it at `to`, at once after a
// look that finds it still as it was made, and EEXIST when something else
// has the name. No volume that needs a placeholder lets more be promised:
// what another program saves under that name between the look and the
// rename is replaced.
int renameOverPlaceholderAt(int folder, const char* from, const char* to, const MadeState& made);

// Renames name to newName in an open folder (folderPath names it, for the
// note) without ever replacing anything: where the volume cannot promise
// that, newName is reserved first by an exclusive create of a placeholder,
// noted before it is made (see notePlaceholder()), and the item renamed over
// it; a failed rename removes the placeholder again. 0, EEXIST when the name
// is taken, or the error.
int renameNeverReplacingAt(int folder, QByteArrayView folderPath, const QByteArray& name,
                           const QByteArray& newName);

} // namespace fw
