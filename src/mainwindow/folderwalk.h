#pragma once

#include "mainwindow/callsaside.h"

#include "files/folderitem.h"
#include "files/mounttable.h"
#include "files/openfolders.h"
#include "files/result.h"
#include "framework/core/steps.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

// The folder walks of the main window: what a dropped folder contributes to
// the batch, and the emptying of a folder. None of them follows a symbolic
// link: a link is an item of its own, never entered and never resolved.
// Walks keep their own stack, so no depth of folders exhausts the call stack,
// and no folder is entered twice, so a tree that loops back into itself (a
// bind mount) still ends.
namespace FolderWalk {

// One item a walk found: the path of the folder it lies in, the one the walk
// read; its name as the file system's bytes; whether it is a real folder (an
// ".app" bundle, say), not a link to one; and that folder with the levels the
// walk went down to it from the folder it was given: each level below that
// one is opened from the level above it, never by a path; and its inode
// number as the folder's listing gave it, where the walk vouches for it (the
// folder's listedNs is then known), 0 otherwise and for every folder. Valid
// only while it is being taken: the walk makes no string per item.
struct Item {
    const QString& folderPath;
    QByteArrayView nameBytes;
    bool isFolder;
    const fw::FolderTrail& folder;
    ino_t listedInode;

    QString name() const;
    QString path() const;
};

using Take = std::function<void(const Item& item)>;

// The top level of a folder: every entry whose name does not begin with ".",
// folders, bundles and links included, none of them entered. False when the
// folder cannot be read (it then gives nothing, like an empty one).
bool visibleEntries(const fw::FolderItem& folder, const Take& take);

// The whole tree of a folder: every file, link and ".app" bundle whose name
// does not begin with "."; every other folder is entered, hidden and
// dot-named ones too, and is no item itself; ".app" bundles are never
// entered. Nothing happens unless folder is a real directory. False when a
// folder of the tree could not be read.
bool SubfolderLoop(const fw::FolderItem& folder, const Take& take);

// Told, before a folder's items are taken, how many may come at most, so
// that room for them is made at once.
using Expect = std::function<void(qsizetype items)>;

// How a walk ended: allRead says what the walk's result says. A folder that
// the user may not read, or one that went or became something else while the
// walk ran, gives nothing, as an empty one does; a folder that could not be
// read for any other reason (no more files may be opened, memory ran short,
// the volume failed) leaves the listing unfinished: listed is then the first
// such failure, a success otherwise.
struct WalkEnd {
    bool allRead = true;
    fw::Result listed;
};

// The same two walks in steps of a bounded amount of work, for a caller that
// gives way to the event loop between them; end says at the end how the walk
// ended. A walk keeps only a few folders open whatever the depth of the tree:
// a folder let go is opened again from the one above it when a folder inside
// it is to be read, and must be the very folder it was.
//
// Where calls are given and the folder lies on a volume that may stop
// answering, every call of the walk there (a folder's reading, the letting
// go of what it held open) is handed to them, a folder's whole reading a
// call: its items are taken, and the next call handed over, once it is done.
fw::Steps visibleEntrySteps(fw::FolderItem folder, Take take, WalkEnd& end, Expect expect = {},
                            CallsAside* calls = nullptr);
fw::Steps subfolderSteps(fw::FolderItem folder, Take take, WalkEnd& end, Expect expect = {},
                         CallsAside* calls = nullptr);

// Whether the item of that name in an open folder, looked at itself, bears
// the inode number its listing gave it, on the folder's device, and a birth
// time: an item known by its listing is told from one that took its number
// later by its birth time alone. A walk asks it of one item in each folder
// before it vouches for the folder's listing.
bool listsItsOwnNumber(int folder, const fw::FolderId& id, const QByteArray& name, ino_t listed);

// Whether the item of that absolute path lies on a volume that may stop
// answering, as a card reader that hangs or a network or FUSE volume whose
// server goes quiet (fw::VolumeKind::changesIdentity), as the table of
// mounts tells without a question to the volume: its calls are then made
// aside, and those of a local disk where they stand, as are all where the
// table cannot be read.
bool mayStopAnswering(const QString& path);
// The same of a folder's whole tree: true where such a volume is mounted
// anywhere below the folder too.
bool treeMayStopAnswering(const QString& folder);

// The same, asked of many items in turn, most in the folder of the item
// before: the table is read once, when first asked, and a folder's links
// followed once.
class FoldersThatMayStop {
public:
    bool holds(const QString& itemPath);

private:
    std::optional<fw::MountTable> mounts_;
    QString folder_;
    QString resolvedFolder_;
    bool mayStop_ = false;
    // Whether a volume that may stop answering is mounted below the folder,
    // and so may be on one of its items.
    bool mountsBelow_ = false;
    bool asked_ = false;
};

// Deletes everything inside folder, hidden entries included, and keeps the
// folder itself. A folder that is missing or no directory (a link to one
// included) is left alone. An entry that cannot be deleted stays, the walk
// goes on with the others, and the first failure is reported.
fw::Result SubfolderDeleteLoop(const fw::FolderItem& folder);

} // namespace FolderWalk
