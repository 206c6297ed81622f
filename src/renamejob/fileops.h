#pragma once

#include "files/levelstack.h"
#include "files/openfolders.h"
#include "files/renamequeue.h"
#include "files/reservednames.h"
#include "files/result.h"
#include "files/volumes.h"
#include "framework/core/clock.h"
#include "framework/core/steps.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <vector>

// How a later look tells an item from another one that took its place
// under its name.
enum class KnownBy : uint8_t {
    // Device and inode, and the birth time, the file handle or the listing
    // where there is one.
    Number,
    // Device and inode, and the change time the job's own operation gave
    // the item: a volume that keeps neither birth times nor file handles.
    ChangeTime,
    // What a volume that makes its numbers up keeps (VolumeKind): the name
    // (the item is looked for under the name the job gave it), the device,
    // the kind and, for anything but a folder, the size and modification
    // time, and the birth time where kept.
    WhatIsKept,
};

// Identity of an item on disk as lstat sees it: the link itself, never what
// it points to. Two paths name the same item when device and inode agree and,
// where the file system records it, so does the birth time: a file deleted
// and made anew may get the old inode number back, and then differs in its
// birth time unless both were made within the same tick of the kernel's
// clock. Where the volume keeps no birth times, the item's file handle,
// which carries its inode's generation, tells the two apart instead.
//
// An identity may also come from the listing of the item's folder rather
// than from the item itself: its folder's device and the inode number listed
// for its name, and the file clock as the listing began (listedNs); mode,
// birth time and state are unknown then. The listed item was there when the
// listing began, so an item made at or after that reading is another one
// that took its number, and never the same item; and an item without a
// birth time cannot show that it was not.
//
// What a rename job records for Undo goes by knownBy: taken after the job's
// operation where the volume may change identities (see recordedAfter()).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    qint64 birthNs = 0; // 0 where the file system keeps no birth time
    // The item's state when it was looked at.
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    qint64 listedNs = 0; // 0 unless the identity comes from a listing
    // Where no birth time is kept: a digest of the item's file handle; 0
    // where there is none.
    quint64 handle = 0;
    // The mount the look found the item on (statx's mount id): a volume
    // mounted again is another mount, even where its device number comes
    // back. 0 where unknown (an identity from a listing).
    quint64 mount = 0;
    // What the item's volume keeps, as the look found it.
    fw::VolumeKind volume;
    KnownBy knownBy = KnownBy::Number;

    bool sameItem(const FileIdentity& other) const;
    // The same item, and as it was then: anything but a folder (whose dates
    // follow what it holds) with the same size and the same modification
    // and change times, which every write, even one that puts the old
    // modification date back, moves on.
    bool unchangedSince(const FileIdentity& then) const;
    bool isDirectory() const;
    bool isRegularFile() const;
    bool isSymLink() const;
    // Whether what Undo goes by must be taken after the job's operation on
    // the item: where the volume may change it, and where only the change
    // time that operation gives tells the item from another. Never for an
    // identity from a listing, which the walk vouches for only on volumes
    // that keep identities and birth times.
    bool looksAgainAfterOperation() const;
    // This look, taken after the job's operation, as Undo is to go by it.
    FileIdentity recordedAfter() const;

private:
    // Whether this item, as looked at, may have been made since the listing
    // that gave `listed` began.
    bool madeSinceListing(const FileIdentity& listed) const;
    bool sameByNumber(const FileIdentity& other) const;
    bool sameByWhatIsKept(const FileIdentity& other) const;
};

// An item inside a tree that a copy, or the removal of one, walks level by
// level (fw::LevelStack, whose first level is named by its whole path): the
// item of that name in the deepest level, or without a name that level
// itself. Operations on it find it in that level's open folder, so that each
// costs the same at any depth.
struct TreeItem {
    const fw::LevelStack* levels = nullptr;
    QString name;

    // Where it lies, for what a message says and for operations that go by
    // paths; its length, and the cost of making it, grow with the depth.
    QString path() const;
    fw::ItemAt at() const;
};

// Every file-system call the rename job and Undo make, behind one seam so that
// tests can make any of them fail. Paths are absolute. No operation replaces
// an existing item unless its name says so. The renames that a job gives to
// its queue (fw::RenameQueue) go through here too: renameQueued() carries
// out one that renameEnds() made ready, and startQueueThread() starts the
// queue's thread. The steps of a rename that reserves its new name first,
// and of a rename by link, make their calls through fw::ItemOps, on the
// items that itemsAt() finds.
class FileOps : public fw::QueueRenamer, public fw::ItemOps {
public:
    virtual ~FileOps() = default;

    // While a job runs (see KeptFolders), each item's folder may be opened
    // once and kept open, the item named relative to it: the path to the
    // folder is then looked up once, not at every call, and a folder is the
    // one that was there when the job first used it. Otherwise every call
    // looks its path up anew.
    virtual void keepFoldersOpen(bool keep) { (void)keep; }
    // Holds the folder that the items worked on next (a row's) lie in: every
    // operation that follows names them in that very folder, looked up once,
    // until another folder is held. When expected is known, the folder at
    // that path must be that one, the folder the batch's intake saw, reached
    // from the folder given to the intake level by level as the intake did:
    // one replaced since, or below a level replaced since, by a link to
    // another say, fails with ESTALE (or ELOOP, ENOTDIR) and is not held.
    // seen is the folder held.
    virtual fw::Result holdFolder(const QString& folder, const fw::FolderTrail& expected,
                                  fw::FolderId& seen) = 0;
    // A descriptor of its own (O_PATH) of the folder at that path, reached
    // as the trail says it was (fw::openFolderByTrail()); -1 with errno.
    // While a job keeps its folders open, each folder so opened is reached
    // from the nearest level that the one before it left open, and
    // holdFolder() goes the same way (fw::TrailWalk).
    virtual int openFolderByTrail(const QString& folder, const fw::FolderTrail& trail) {
        return fw::openFolderByTrail(folder, trail);
    }
    // The item at top is a tree that the next operations walk (a folder
    // copied or removed): every level below top's folder, top included, is
    // from now on opened from the level above it at every use, never through
    // a link, so that a level swapped for a link fails its operation instead
    // of leading outside the tree; until the next holdFolder().
    virtual void enterTree(const QString& top) { (void)top; }

    // lstat: an ENOENT error means the item is not there.
    virtual fw::Result identity(const QString& path, FileIdentity& out) = 0;
    // The folder at that absolute path, every link on the way followed (the
    // last one too), then each folder above it as the kernel finds it by
    // "..", up to the root: what a folder put there would lie inside.
    virtual fw::Result folderAndAbove(const QString& folder, std::vector<FileIdentity>& chain) = 0;
    // Renames without ever replacing: EEXIST when the new name is taken. A
    // volume that cannot promise that (nor make a hard link instead) answers
    // EINVAL, ENOSYS or EOPNOTSUPP, and the caller reserves the name itself
    // (fw::renameThroughPlaceholder()). EPERM is a refusal of permission, as in an
    // append-only folder, and a placeholder would only be left behind.
    virtual fw::Result renameNoReplace(const QString& from, const QString& to) = 0;
    // Where the two items of such a rename lie, looked up now for a rename
    // carried out later by another thread (fw::RenameQueue), as
    // renameNoReplace() would look them up; false where the rename must go
    // through renameNoReplace() itself. renameQueued() then tries the
    // kernel's no-replace rename alone: a volume that refuses it fails that
    // rename, which the caller tries again through renameNoReplace().
    virtual bool renameEnds(const QString& from, const QString& to, fw::ItemAt& a, fw::ItemAt& b) {
        (void)from, (void)to, (void)a, (void)b;
        return false;
    }
    // Where the two items lie, as renameNoReplace() would look them up, for
    // the calls of fw::ItemOps; false (errno says why) where either cannot
    // be found.
    virtual bool itemsAt(const QString& from, const QString& to, fw::ItemAt& a, fw::ItemAt& b) = 0;
    // Swaps two existing items atomically; EINVAL where the file system
    // cannot.
    virtual fw::Result exchange(const QString& a, const QString& b) = 0;
    // Plain rename that replaces the item at `to`: only over a regular file
    // the user agreed to replace where exchange() is not available, or for a
    // folder on a volume that refuses to rename folders over any item.
    virtual fw::Result renameReplacing(const QString& from, const QString& to) = 0;
    // Copies a regular file (content, permissions, modification date and
    // extended attributes) or a symbolic link (as a link) to a new path that
    // must not exist yet; `made` is the new item's identity, as the copy
    // leaves it. In steps of a few
    // megabytes each, for a caller that gives way to the event loop between
    // them; result holds the outcome once the steps are done. Work ended
    // before its last step leaves no part of the copy.
    virtual fw::Steps copyFileSteps(QString from, QString to, FileIdentity& made,
                                    fw::Result& result) = 0;
    // Copies a regular file as copyFileSteps() does, so that no part of it is
    // ever seen under any name, not even after a crash: the copy is built
    // unnamed in the folder of `to`, given `modified` (when it is a time,
    // else the source's) as its date, flushed, and only then linked to `to`,
    // which is never replaced (EEXIST). `made` is the new file's identity.
    // EOPNOTSUPP where the file system cannot build an unnamed file.
    virtual fw::Steps copyFileUnnamedSteps(QString from, QString to, timespec modified,
                                           FileIdentity& made, fw::Result& result) = 0;
    // The unnamed copy at once.
    fw::Result copyFileUnnamed(const QString& from, const QString& to, const timespec& modified,
                               FileIdentity& made);
    // Flushes a file's data to disk (links and folders pass).
    virtual fw::Result syncFile(const QString& path) = 0;
    // Makes an empty folder; `made` is its identity.
    virtual fw::Result makeFolder(const QString& path, FileIdentity& made) = 0;
    virtual fw::Result removeFolder(const QString& path) = 0; // empty folders only
    virtual fw::Result removeFile(const QString& path) = 0;   // files and links
    // removeFile() in steps, for a caller that gives way to the event loop
    // between them: the kernel may take most of a second to free a file of
    // many gigabytes, and such a removal then runs on a thread of its own
    // while the steps wait for it. The caller uses no other operation
    // meanwhile. result holds the outcome once the steps are done.
    virtual fw::Steps removeFileSteps(QString path, fw::Result& result);
    // The names inside a folder, "." and ".." left out, in no set order.
    virtual fw::Result listFolder(const QString& path, QStringList& names) = 0;
    // Dates are file times (fw::NoFileTime), set and read exactly as the
    // volume keeps them.
    virtual fw::Result setModificationDate(const QString& path, const timespec& when) = 0;
    // Reading dates never fails: no time stands for "unknown".
    virtual timespec creationDate(const QString& path) = 0;
    virtual timespec modificationDate(const QString& path) = 0;
    // identity() and the two dates above in one look at the item.
    virtual fw::Result identityAndDates(const QString& path, FileIdentity& out, timespec& created,
                                        timespec& modified);

    // The operations of the same names on an item inside a tree walked level
    // by level. Here they go by the item's path; the real file system finds
    // the item in its level's open folder instead.
    virtual fw::Result identityIn(const TreeItem& item, FileIdentity& out);
    virtual fw::Result makeFolderIn(const TreeItem& item, FileIdentity& made);
    virtual fw::Steps copyFileStepsIn(TreeItem from, TreeItem to, FileIdentity& made,
                                      fw::Result& result);
    virtual fw::Result syncFileIn(const TreeItem& item);
    virtual fw::Result listFolderIn(const TreeItem& item, QStringList& names);
    virtual fw::Result removeFolderIn(const TreeItem& item);
    virtual fw::Steps removeFileStepsIn(TreeItem item, fw::Result& result);
};

// Keeps the folders of a job open for as long as it lives.
class KeptFolders {
public:
    explicit KeptFolders(FileOps& ops) : ops_(ops) { ops_.keepFoldersOpen(true); }
    ~KeptFolders() { ops_.keepFoldersOpen(false); }
    KeptFolders(const KeptFolders&) = delete;
    KeptFolders& operator=(const KeptFolders&) = delete;

private:
    FileOps& ops_;
};
