#pragma once

#include "files/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace fw {

// Whether two looks at the disk saw one item: device and inode agree and,
// where the file system keeps one, so does the birth time, so that an item
// made anew under an old inode number still differs.
template <class A, class B> constexpr bool SameItemOnDisk(const A& a, const B& b) {
    return a.device == b.device && a.inode == b.inode &&
           (a.birthNs == 0 || b.birthNs == 0 || a.birthNs == b.birthNs);
}

// Which folder is which.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 birthNs = 0; // 0 where the file system keeps no birth time
    // When a walk began to read the folder's entries, by the file clock
    // (fw::fileClockNs()), where the walk vouches for the inode numbers its
    // listing gave the items; 0 otherwise. Not part of which folder it is.
    qint64 listedNs = 0;
    // On a volume that makes inode numbers up (VolumeKind), a folder's number
    // changes once the kernel lets it go: a later look knows the folder by
    // its device and the names that lead to it (isStill()).
    bool numbersMadeUp = false;

    bool sameFolder(const FolderId& other) const { return SameItemOnDisk(*this, other); }
    // Whether this folder, found now by the names that led to `expected`,
    // is that folder: the same one or, where numbers are made up, one on
    // its device.
    bool isStill(const FolderId& expected) const {
        if (numbersMadeUp || expected.numbersMadeUp)
            return device == expected.device &&
                   (birthNs == 0 || expected.birthNs == 0 || birthNs == expected.birthNs);
        return sameFolder(expected);
    }
};

// How a folder was reached from a given one: the given folder first, then
// each level below it down to the folder itself, each the folder of that
// name in the one before. A trail of one is a folder as given, found by its
// path; an empty one knows nothing. A trail holds its own last level and
// shares the levels above it with the trail it was made from, so every
// item of a folder can carry its trail, and each folder of a tree its own,
// at the cost of one level whatever the depth or the shape of the tree.
class FolderTrail {
public:
    FolderTrail() = default;
    FolderTrail(std::nullopt_t) {}
    FolderTrail(const FolderId& folder);
    FolderTrail(const std::optional<FolderId>& folder);

    // This trail and one level more, the folder of that name in this one.
    FolderTrail below(const FolderId& level) const;
    // Its first `levels` levels, found from its end up.
    FolderTrail first(qsizetype levels) const;
    bool known() const { return last_ != nullptr; }
    qsizetype levels() const { return last_ ? last_->levels : 0; }
    // Level i, found from the trail's end up: what looks at every level
    // takes them all at once (fromTop()).
    const FolderId& level(qsizetype i) const;
    // The folder the trail ends in.
    const FolderId& folder() const { return last_->id; }
    // Every level from level `first` down, the given folder first: found
    // from the trail's end up, as far as level `first` alone.
    std::vector<FolderId> fromTop(qsizetype first = 0) const;
    bool sameTrail(const FolderTrail& other) const;
    // How many levels, from the given folder down, both trails have and
    // hold the same folder in (FolderId::sameFolder()). A level the two
    // share is the same: trails of a tree's folders, which share the levels
    // above their parting, are told apart at the cost of the levels below it.
    qsizetype levelsInCommon(const FolderTrail& other) const;
    // Whether both trails have as many levels and each level is alike in
    // both (same(a, b)). A level the two share is alike.
    template <class Same> bool eachLevelAlike(const FolderTrail& other, Same same) const {
        const Level* a = last_.get();
        const Level* b = other.last_.get();
        if (levels() != other.levels())
            return false;
        for (; a != b; a = a->up.get(), b = b->up.get()) {
            if (!same(a->id, b->id))
                return false;
        }
        return true;
    }

private:
    struct Level {
        Level(const FolderId& id, std::shared_ptr<const Level> up, qsizetype levels)
            : id(id), up(std::move(up)), levels(levels) {}
        FolderId id;
        std::shared_ptr<const Level> up;
        qsizetype levels;
        // A long trail lets go of its levels one after the other, never
        // by a recursion as deep as the trail.
        ~Level();
    };
    std::shared_ptr<const Level> last_;
};

class TrailWalk;

// Opens the folder that lies the given names below an open folder, one level
// at a time, never through a link (nor a mount's trap door: a level that is
// no folder, or a link, fails with ENOTDIR or ELOOP). With expected levels,
// the folder of names[i] must be expected[i]; ESTALE otherwise. The
// descriptor is an O_PATH one, or -1 with errno.
int openLevels(int from, const QStringList& names, const std::vector<FolderId>* expected = nullptr);

// Opens the folder of that absolute path as the trail says it was reached:
// the trail's given folder, that many levels up the path, by its path, and
// each level below it from the one above, never through a link, each the
// folder the trail names (ESTALE otherwise). Without a trail, the folder at
// the path. An O_PATH descriptor, or -1 with errno.
int openFolderByTrail(const QString& folder, const FolderTrail& trail);

// The folder an open descriptor names; false (errno says why) when it
// cannot be looked at. Where the volume may change an item's birth time
// (VolumeKind::changesIdentity: an overlay gives a folder of its lower layer
// a new one once anything in it changes), the folder is known without it.
bool folderIdOf(int fd, FolderId& out);

// An open descriptor that is closed with the last copy of it.
using SharedFd = std::shared_ptr<const int>;
SharedFd sharedFd(int fd);

// An item named relative to a folder: an open folder's descriptor and the
// item's own name, or AT_FDCWD and its whole path; names as the file
// system's bytes. An item in an open folder keeps that folder open
// (`owned`), whether it was opened for this item alone or kept by
// OpenFolders: it is closed once every copy of the item, and OpenFolders,
// have let it go.
struct ItemAt {
    int folder;
    QByteArray name;
    SharedFd owned = {};
};

// Folders opened once and kept open while a piece of work (a rename job)
// runs over many items in a few folders: each item is named relative to its
// folder, and the path to the folder is looked up once, not at every call. A
// kept folder is the one that was at its path when it was first used: should
// it be moved or replaced meanwhile, its items are still looked for in it.
// While nothing is kept, every item is named by its whole path.
//
// Inside a tree (see enterTree()) no path is trusted below the tree's own
// folder: every level is opened from the one above it, never through a
// link, at every use, so a level swapped for a link fails the item rather
// than lead outside the tree.
//
// One folder at a time may be held: the folder of the items worked on now,
// checked once to be the one that was expected there, and then kept open,
// never let go to make room for others, until another folder is held, so
// that every item named in it is looked for in that very folder.
class OpenFolders {
public:
    OpenFolders();
    ~OpenFolders();
    OpenFolders(const OpenFolders&) = delete;
    OpenFolders& operator=(const OpenFolders&) = delete;

    // Starts or ends keeping folders open; ending closes every one as soon
    // as no item found in it is held any more.
    void keep(bool keeping);
    // Where the item of that absolute path lies; nothing when its folder
    // cannot be opened (errno says why). The folder stays open at least until
    // six other folders have been used since, so an operation on two or
    // three items never loses one of its folders.
    std::optional<ItemAt> at(const QString& path);
    // The same for an item beside another one already found (`neighbour`,
    // the item at `neighbourPath`): in that very folder when both lie in
    // one, which is then looked up once for both.
    std::optional<ItemAt> at(const QString& path, const ItemAt& neighbour,
                             const QString& neighbourPath);
    // Holds the folder of that absolute path. When expected is known, the
    // folder found there must be its folder, reached as it says: a trail of
    // several levels is followed from its given folder (that many levels up
    // the path, looked up by path) one level at a time, each level the one
    // the trail names. Otherwise the folder is the one there now. seen is
    // the folder held. While nothing is kept, the folder is only looked at.
    // False when it cannot be opened, or is not the folder expected
    // (ESTALE); errno says why.
    bool hold(const QString& folder, const FolderTrail& expected, FolderId& seen);
    // A descriptor of its own of the folder of that absolute path, reached
    // as the trail says (openFolderByTrail()): while folders are kept, from
    // the nearest level that the folder opened so before it left open (see
    // TrailWalk), which hold() shares.
    int openByTrail(const QString& folder, const FolderTrail& trail);
    // Names below the item of that absolute path, and the item itself, are
    // from now on looked up from the item's folder one level at a time,
    // whether folders are kept or not, until a folder is held. The few
    // latest trees count.
    void enterTree(const QString& top);

private:
    struct Folder {
        QString path;
        // Shared with every item found in it: letting the folder go never
        // closes it under an item still to be used (a rename carried out
        // later by another thread), whose descriptor's number could
        // otherwise name another folder by then.
        SharedFd fd;
        std::optional<FolderId> id; // looked up when first held
        bool held = false;
        FolderTrail trail; // how it was reached when held with a trail of levels
    };
    void closeAll();
    // The kept folder of that path, opened and kept when it is not yet;
    // nullptr when it cannot be opened.
    Folder* open(QStringView folder);
    void forget(std::vector<Folder>::iterator folder);
    Folder* keepOpened(QStringView folder, int fd);
    // That folder becomes the held one, and no other is.
    void holdOnly(Folder& folder);
    bool holdByTrail(const QString& folder, const FolderTrail& expected, FolderId& seen);
    // The tree that holds that folder, if any.
    const QString* treeOf(QStringView folder) const;

    std::vector<Folder> folders_; // the most recently used first
    bool keeping_ = false;
    std::vector<QString> trees_; // the latest first
    std::unique_ptr<TrailWalk> walk_;
};

// What FolderItem does to an item, done to one named relative to a folder.
// The paths name the items in errors. (A rename that never replaces is
// renameNoReplaceAt(), in reservednames.h.)
// An item's dates as file times (see NoFileTime), exactly as the volume
// keeps them; no time where the item cannot be looked at.
timespec creationDateAt(const ItemAt& item);
timespec modificationDateAt(const ItemAt& item);
// The same two dates from what statx said of an item (asked for
// STATX_BTIME, STATX_CTIME and STATX_MTIME).
timespec creationDateOf(const struct ::statx& stx);
timespec modificationDateOf(const struct ::statx& stx);
// The item's birth time, in nanoseconds since the epoch, from what statx said
// of it (asked for STATX_BTIME); 0 where the file system keeps none.
qint64 birthNsOf(const struct ::statx& stx);
// EINVAL for no time, or one whose nanoseconds are out of their range.
Result setModificationDateAt(const ItemAt& item, const timespec& when, const QString& path);

} // namespace fw
