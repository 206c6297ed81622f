#include "mainwindow/folderwalk.h"

#include "files/levelstack.h"
#include "files/mounttable.h"
#include "files/volumes.h"
#include "framework/core/clock.h"
#include "framework/core/filenames.h"
#include "framework/core/pagearray.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace FolderWalk {

namespace {

// A folder's entries as a walk read them, one after another in one buffer:
// a byte for the kind, the inode number the listing gave, the name's bytes, a
// NUL. No string is made per entry, and the one buffer serves every folder of
// a walk.
class Listing {
public:
    struct Entry {
        QByteArrayView name;
        bool directory;
        ino_t inode;
    };
    class Iterator {
    public:
        explicit Iterator(const char* at) : at_(at) {}
        Entry operator*() const {
            ino_t inode;
            std::memcpy(&inode, at_ + 1, sizeof inode);
            return {QByteArrayView(at_ + NameAt), at_[0] == 'd', inode};
        }
        Iterator& operator++() {
            at_ += NameAt + std::strlen(at_ + NameAt) + 1;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

    private:
        const char* at_;
    };

    void clear() {
        bytes_.truncate(0);
        count_ = 0;
    }
    void add(const char* name, bool directory, ino_t inode) {
        const size_t length = std::strlen(name);
        char* const at = bytes_.grow(qsizetype(NameAt + length + 1));
        at[0] = directory ? 'd' : 'f';
        std::memcpy(at + 1, &inode, sizeof inode);
        std::memcpy(at + NameAt, name, length + 1);
        ++count_;
    }
    qsizetype count() const { return count_; }
    Iterator begin() const { return Iterator(bytes_.begin()); }
    Iterator end() const { return Iterator(bytes_.end()); }

private:
    static constexpr size_t NameAt = 1 + sizeof(ino_t);

    fw::PageArray<char> bytes_;
    qsizetype count_ = 0;
};

// Which folders a walk has been in.
using Visited = std::set<std::pair<dev_t, ino_t>>;

bool firstVisit(Visited& visited, const fw::FolderId& id) {
    return visited.insert({id.device, id.inode}).second;
}

bool isDotName(QByteArrayView name) {
    return name.startsWith('.');
}

// How many entries a step of a walk reads or hands on: a few hundred
// microseconds of work, so a walk that gives way between steps keeps the
// event loop turning whatever the size of a folder.
constexpr int EntriesPerStep = 1024;

// What one read of a folder's entries may fill: as much as the C library's
// own folder reading uses.
constexpr size_t ReadBytes = 32 * 1024;

// Room for a folder's raw entries, made once per walk and used for every
// folder of it: a tree of many small folders would otherwise make and free
// it once for each.
class ReadBuffer {
public:
    ReadBuffer() : bytes_(new char[ReadBytes]) {}
    char* data() const { return bytes_.get(); }

private:
    std::unique_ptr<char[]> bytes_;
};

// Where a walk is: the levels from the folder it was given down to the one
// it reads now (the folder given is the first level, named by its path),
// that folder's path, and its trail, made only for a folder that hands on
// items. Going down or back up a level costs the same whatever the depth.
class Place {
public:
    explicit Place(const QString& top) : top_(top) {}

    fw::LevelStack& levels() { return levels_; }
    const QString& path() const { return path_; }
    // Back up to a folder `depth` levels below the top one (0: above it).
    void upTo(std::size_t depth) {
        while (levels_.depth() > depth) {
            levels_.leave();
            lengths_.pop_back();
            path_.truncate(lengths_.empty() ? 0 : lengths_.back());
            made_ = std::min(made_, levels_.depth());
        }
    }
    // The path of the folder of that name in the deepest level, for what a
    // message says.
    QString pathBelow(QByteArrayView name) const {
        return levels_.empty() ? top_ : fw::joinedPath(path_, fw::decodeFileName(name));
    }
    // Goes down into the folder of that name in the deepest level (the top
    // one, by its path, where there is none), as LevelStack::enter().
    int enter(const QByteArray& name, int flags) {
        const int fd = levels_.enter(name, flags);
        if (fd < 0)
            return fd;
        if (levels_.depth() == 1) {
            path_ = top_;
        } else {
            if (path_ != u'/')
                path_ += u'/';
            path_ += fw::decodeFileName(name);
        }
        lengths_.push_back(path_.size());
        return fd;
    }
    // The trail of the deepest level: where a trail made before shares its
    // first levels, from there on.
    const fw::FolderTrail& trail() {
        const std::size_t depth = levels_.depth();
        if (made_ == depth && std::size_t(trail_.levels()) == depth)
            return trail_;
        fw::FolderTrail trail = trail_.first(qsizetype(made_));
        for (std::size_t i = made_; i < depth; ++i)
            trail = trail.known() ? trail.below(levels_.id(i)) : fw::FolderTrail(levels_.id(i));
        trail_ = std::move(trail);
        made_ = depth;
        return trail_;
    }

private:
    const QString top_;
    fw::LevelStack levels_{AT_FDCWD};
    QString path_;
    std::vector<qsizetype> lengths_; // of the path, per level
    fw::FolderTrail trail_;
    std::size_t made_ = 0; // the levels trail_ shares with the walk's levels now
};

// A folder the user may not read, or one that went or became something else
// while the walk ran, gives nothing, as an empty one does; any other failure
// (no more files may be opened, memory ran short, the volume failed) leaves
// the walk's listing unfinished.
bool leavesListingWhole(int error) {
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR ||
           error == ELOOP || error == ESTALE;
}

void noteUnread(const fw::Result& result, WalkEnd& end) {
    end.allRead = false;
    if (end.listed && !leavesListingWhole(result.errorCode))
        end.listed = result;
}

// Reads one folder's entries with their kind as the folder itself records
// it; a link is never looked through. The folder is the one of that name in
// the walk's deepest level (or the folder the walk was given), entered as
// the deepest level and left open there, for the folders inside it. Its
// identity lets a walk tell a folder it has already been in, and carries
// the file clock as the reading began (FolderId::listedNs). The entries are
// complete only once result is a success; a folder that cannot be opened
// is no level.
// The entries are read straight from the descriptor into buffer, with none
// of a directory stream's setting up per folder.
fw::Steps readFolderSteps(Place& place, QByteArray name, Listing& entries, fw::Result& result,
                          const ReadBuffer& buffer) {
    entries.clear();
    // O_NOFOLLOW: a folder swapped for a link since it was listed is refused,
    // not entered; and no level above it is looked up again.
    const int fd = place.enter(name, O_RDONLY);
    if (fd < 0) {
        result = fw::Result::fromErrno(errno, place.pathBelow(name));
        co_return;
    }
    place.levels().id().listedNs = fw::fileClockNs();
    for (;;) {
        const ssize_t filled = ::getdents64(fd, buffer.data(), ReadBytes);
        if (filled < 0) {
            result = fw::Result::fromErrno(errno, place.path());
            co_return;
        }
        if (filled == 0)
            break;
        for (ssize_t at = 0; at < filled;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            const char* n = entry->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            bool directory = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat st;
                directory = ::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            }
            entries.add(n, directory, ino_t(entry->d_ino));
            if (entries.count() % EntriesPerStep == 0)
                co_yield fw::Step{};
        }
    }
    result = fw::Result::success();
}

fw::Result readFolder(Place& place, const QByteArray& name, Listing& entries,
                      const ReadBuffer& buffer) {
    fw::Result result;
    readFolderSteps(place, name, entries, result, buffer).finish();
    return result;
}

bool isBundle(QByteArrayView name) {
    return name.endsWith(".app");
}

// Local file systems whose listings give each item its own inode number,
// stable while it lives, and whose birth times come from this machine's
// clock (fw::VolumeKind). Elsewhere a listing may give other numbers (FUSE,
// overlay, FAT's made-up ones), or times come from another machine's clock
// (network volumes).
bool listsOwnNumbers(int folder) {
    const fw::VolumeKind kind = fw::volumeKindAt(folder);
    return !kind.changesIdentity && !kind.numbersMadeUp;
}

// Whether the walk vouches for the inode numbers a folder's listing gave its
// items, so that the job may know an item by its folder's device and that
// number without looking at it: only on a volume that lists items' own
// numbers, and only while one item of the folder, looked at itself, bears
// the number listed for it on the folder's device. Otherwise the folder's
// listedNs is taken back. Folders (a mount's or a subvolume's trap door
// among them) are never known by their listing.
bool vouchForListing(int folder, fw::FolderId& id, const Listing& entries) {
    std::optional<Listing::Entry> file;
    for (const Listing::Entry entry : entries) {
        if (!entry.directory) {
            file = entry;
            break;
        }
    }
    const bool vouched = file && listsOwnNumbers(folder) &&
                         listsItsOwnNumber(folder, id, file->name.toByteArray(), file->inode);
    if (!vouched)
        id.listedNs = 0;
    return vouched;
}

ino_t listedInode(const Listing::Entry& entry, bool vouched) {
    return vouched && !entry.directory ? entry.inode : 0;
}

} // namespace

bool listsItsOwnNumber(int folder, const fw::FolderId& id, const QByteArray& name, ino_t listed) {
    struct statx stx;
    return listed != 0 &&
           ::statx(folder, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &stx) ==
               0 &&
           stx.stx_ino == listed && makedev(stx.stx_dev_major, stx.stx_dev_minor) == id.device &&
           fw::birthNsOf(stx) != 0;
}

namespace {

bool mayStop(const std::optional<fw::VolumeKind>& kind) {
    return kind && kind->changesIdentity;
}

} // namespace

bool mayStopAnswering(const QString& path) {
    return fw::MountTable().mayStopAnswering(0, path);
}

bool treeMayStopAnswering(const QString& folder) {
    const fw::MountTable mounts;
    const QString resolved = mounts.resolved(folder);
    return mayStop(mounts.kindAtResolved(resolved)) || mounts.mountsBelowMayStop(resolved);
}

bool FoldersThatMayStop::holds(const QString& itemPath) {
    const qsizetype slash = itemPath.lastIndexOf(u'/');
    const QStringView folder = slash <= 0 ? QStringView(u"/") : QStringView(itemPath).left(slash);
    if (!mounts_)
        mounts_.emplace();
    if (!asked_ || folder != folder_) {
        folder_ = folder.toString();
        resolvedFolder_ = mounts_->resolved(folder_);
        mayStop_ = mayStop(mounts_->kindAtResolved(resolvedFolder_));
        mountsBelow_ = !mayStop_ && mounts_->mountsBelowMayStop(resolvedFolder_);
        asked_ = true;
    }
    // An item may be a volume of its own, mounted on it.
    if (mayStop_ || !mountsBelow_)
        return mayStop_;
    const QString item = fw::joinedPath(resolvedFolder_, QStringView(itemPath).sliced(slash + 1));
    return mounts_->isMountPoint(item) && mayStop(mounts_->kindAtResolved(item));
}

QString Item::name() const {
    return fw::decodeFileName(nameBytes);
}

QString Item::path() const {
    return fw::joinedPath(folderPath, name());
}

namespace {

// A walk's first look at its folder, whether it is a real folder: a call
// made aside where the walk's are.
fw::Steps firstLookSteps(const fw::FolderItem& folder, bool aside, CallsAside* calls,
                         bool& isFolder) {
    if (aside)
        calls->noteVolumeMayStop();
    const auto look = [&] { isFolder = folder.isDirectory(); };
    if (!aside)
        look();
    else if (calls->keep(look))
        co_yield fw::Step{};
}

} // namespace

fw::Steps visibleEntrySteps(fw::FolderItem folder, Take take, WalkEnd& end, Expect expect,
                            CallsAside* calls) {
    end = {.allRead = false};
    const bool aside = calls && mayStopAnswering(folder.path());
    bool isFolder = false;
    fw::Steps looking = firstLookSteps(folder, aside, calls, isFolder);
    while (looking.next())
        co_yield fw::Step{};
    if (!isFolder)
        co_return;
    fw::waitForFileClockTick();
    Listing entries;
    fw::Result result;
    const ReadBuffer buffer;
    Place place(folder.path());
    bool vouched = false;
    fw::FolderTrail trail;
    if (aside) {
        // The reading and the letting go are one call.
        const auto read = [&] {
            result = readFolder(place, fw::encodeFileName(folder.path()), entries, buffer);
            if (result) {
                vouched = vouchForListing(place.levels().fd(), place.levels().id(), entries);
                trail = place.trail();
            }
            // What a failed read left open there goes here too.
            place.upTo(0);
        };
        if (calls->keep(read))
            co_yield fw::Step{};
    } else {
        fw::Steps reading =
            readFolderSteps(place, fw::encodeFileName(folder.path()), entries, result, buffer);
        while (reading.next())
            co_yield fw::Step{};
        if (result) {
            vouched = vouchForListing(place.levels().fd(), place.levels().id(), entries);
            trail = place.trail();
        }
    }
    if (!result) {
        noteUnread(result, end);
        co_return;
    }
    end.allRead = true;
    if (expect)
        expect(entries.count());
    size_t handed = 0;
    for (const Listing::Entry entry : entries) {
        if (!isDotName(entry.name))
            take(Item{folder.path(), entry.name, entry.directory, trail,
                      listedInode(entry, vouched)});
        if (++handed % EntriesPerStep == 0)
            co_yield fw::Step{};
    }
}

bool visibleEntries(const fw::FolderItem& folder, const Take& take) {
    WalkEnd end;
    visibleEntrySteps(folder, take, end).finish();
    return end.allRead;
}

fw::Steps subfolderSteps(fw::FolderItem folder, Take take, WalkEnd& end, Expect expect,
                         CallsAside* calls) {
    end = {};
    // On a volume that may stop answering, every call of the walk is made
    // aside: the first look at the folder, a folder's going up to, reading
    // and vouching for, and the letting go of the folders held open at the
    // end are one call each. So are they where such a volume is mounted
    // anywhere in the tree: the walk is on its way there.
    const bool aside = calls && treeMayStopAnswering(folder.path());
    bool isFolder = false;
    fw::Steps looking = firstLookSteps(folder, aside, calls, isFolder);
    while (looking.next())
        co_yield fw::Step{};
    if (!isFolder)
        co_return;
    fw::waitForFileClockTick();
    // A folder waiting to be read: its name in the folder that many levels
    // below the top one (0: the top one itself, by its path).
    struct Pending {
        QByteArray name;
        std::size_t depth;
    };
    Place place(folder.path());
    Visited visited;
    std::vector<Pending> pending{{fw::encodeFileName(folder.path()), 0}};
    Listing entries;
    const ReadBuffer buffer;
    while (!pending.empty()) {
        const Pending next = std::move(pending.back());
        pending.pop_back();
        fw::Result result;
        bool vouched = false;
        if (aside) {
            const auto read = [&] {
                place.upTo(next.depth);
                result = readFolder(place, next.name, entries, buffer);
                if (result)
                    vouched = vouchForListing(place.levels().fd(), place.levels().id(), entries);
            };
            if (calls->keep(read))
                co_yield fw::Step{};
        } else {
            place.upTo(next.depth);
            fw::Steps reading = readFolderSteps(place, next.name, entries, result, buffer);
            while (reading.next())
                co_yield fw::Step{};
        }
        if (!result) {
            noteUnread(result, end);
            // A listing that cannot be whole is not taken at all: the rest
            // of the tree need not be read.
            if (!end.listed)
                break;
            continue;
        }
        fw::FolderId& id = place.levels().id();
        if (!firstVisit(visited, id))
            continue;
        if (!aside)
            vouched = vouchForListing(place.levels().fd(), id, entries);
        if (expect)
            expect(entries.count());
        const std::size_t depth = place.levels().depth();
        size_t handed = 0;
        for (const Listing::Entry entry : entries) {
            if (entry.directory && !isBundle(entry.name))
                pending.push_back({entry.name.toByteArray(), depth});
            else if (!isDotName(entry.name))
                take(Item{place.path(), entry.name, entry.directory, place.trail(),
                          listedInode(entry, vouched)});
            if (++handed % EntriesPerStep == 0)
                co_yield fw::Step{};
        }
    }
    if (aside && calls->keep([&] { place.upTo(0); }))
        co_yield fw::Step{};
}

bool SubfolderLoop(const fw::FolderItem& folder, const Take& take) {
    WalkEnd end;
    subfolderSteps(folder, take, end).finish();
    return end.allRead;
}

fw::Result SubfolderDeleteLoop(const fw::FolderItem& folder) {
    if (!folder.isDirectory())
        return fw::Result::success();
    fw::Result first = fw::Result::success();
    const auto note = [&first](int error, const auto& path) {
        if (first)
            first = fw::Result::fromErrno(error, path());
    };
    // A folder is emptied when first met and removed when met again on the
    // way back, after everything inside it, from the folder above it, whose
    // level is then the deepest. Each is named in the folder above it, never
    // by a path.
    struct Step {
        QByteArray name;
        std::size_t depth; // of the folder it is named in
        bool emptied;
    };
    Place place(folder.path());
    Visited visited;
    std::vector<Step> steps{{fw::encodeFileName(folder.path()), 0, false}};
    Listing entries;
    const ReadBuffer buffer;
    while (!steps.empty()) {
        const Step step = std::move(steps.back());
        steps.pop_back();
        place.upTo(step.depth);
        const auto path = [&] { return place.pathBelow(step.name); };
        if (step.emptied) {
            const int in = place.levels().fd();
            if (in < 0)
                note(ESTALE, path);
            else if (::unlinkat(in, step.name.constData(), AT_REMOVEDIR) != 0)
                note(errno, path);
            continue;
        }
        const fw::Result read = readFolder(place, step.name, entries, buffer);
        const bool firstTime = read && firstVisit(visited, place.levels().id());
        if (!firstTime && first)
            first = read ? fw::Result::failure(ELOOP, place.path() + QStringLiteral(": met twice"))
                         : read;
        if (step.depth > 0)
            steps.push_back({step.name, step.depth, true});
        if (!firstTime)
            continue;
        const int fd = place.levels().fd();
        const std::size_t depth = place.levels().depth();
        for (const Listing::Entry entry : entries) {
            if (entry.directory)
                steps.push_back({entry.name.toByteArray(), depth, false});
            else if (::unlinkat(fd, entry.name.data(), 0) != 0)
                note(errno, [&] { return place.pathBelow(entry.name); });
        }
    }
    return first;
}

} // namespace FolderWalk
