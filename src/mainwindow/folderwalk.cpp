#include "mainwindow/folderwalk.h"

#include "framework/core/clock.h"
#include "framework/core/filenames.h"
#include "framework/core/pagearray.h"
#include "framework/core/volumes.h"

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

class Levels;

// A folder of a walk, as the walk reaches it again: its name in the folder
// above it (the whole path for the folder the walk was given), its identity
// once read, and its descriptor while it is open. A folder is kept while a
// folder inside it still waits to be read.
struct Level {
    Level(Levels& levels, std::shared_ptr<Level> above, QByteArray name)
        : levels(levels), above(std::move(above)), name(std::move(name)) {}
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    Levels& levels;
    const std::shared_ptr<Level> above;
    const QByteArray name;
    fw::FolderId id;
    int fd = -1;
};
using LevelRef = std::shared_ptr<Level>;

// How many folders of a walk stay open at most: enough that a walk of an
// ordinary tree never opens a folder twice, few enough that no depth of
// folders comes near the limit of open files.
constexpr size_t OpenLevels = 16;

// The open folders of a walk: only the few used last stay open. A folder
// let go is opened again when a folder inside it is to be read: from the
// folder above it (itself opened again the same way), never through a
// link, and it must be the very folder it was; the folder the walk was
// given is opened again by its path.
class Levels {
public:
    Levels() = default;
    Levels(const Levels&) = delete;
    Levels& operator=(const Levels&) = delete;

    // The level's folder, open; -1 (errno says why) when it cannot be opened
    // again, ESTALE when another folder stands in its place.
    int open(Level& level);
    // Opens an item of a level's open folder (or, without one, the item of
    // that whole path) with those flags. When no more files may be opened,
    // the folders kept open but that one are let go and the open is tried
    // once more.
    int openIn(Level* folder, const char* name, int flags);
    // The level's folder is open on fd from now on.
    void opened(Level& level, int fd);
    // The level goes: its folder is closed.
    void closed(Level& level);

private:
    void use(Level& level);
    bool letGoAllBut(const Level* kept);

    std::vector<Level*> open_; // the least recently used first
};

Level::~Level() {
    levels.closed(*this);
}

int Levels::open(Level& level) {
    if (level.fd >= 0) {
        use(level);
        return level.fd;
    }
    // The levels let go from this one up to the nearest one still open, or
    // to the folder the walk was given; then each opened from the one above.
    std::vector<Level*> chain{&level};
    while (chain.back()->above && chain.back()->above->fd < 0)
        chain.push_back(chain.back()->above.get());
    for (auto next = chain.rbegin(); next != chain.rend(); ++next) {
        Level* const above = (*next)->above.get();
        if (above)
            use(*above);
        // O_NOFOLLOW with O_PATH would open a link itself: O_DIRECTORY
        // refuses it then.
        const int fd =
            openIn(above, (*next)->name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return -1;
        // Found again by the names that led to it: on a volume that makes
        // numbers up, its number may have changed meanwhile.
        fw::FolderId id;
        if (!fw::folderIdOf(fd, id) || !id.isStill((*next)->id)) {
            const int error = id.inode != 0 ? ESTALE : errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        opened(**next, fd);
    }
    return level.fd;
}

int Levels::openIn(Level* folder, const char* name, int flags) {
    const int in = folder ? folder->fd : AT_FDCWD;
    const int fd = ::openat(in, name, flags);
    if (fd >= 0 || (errno != EMFILE && errno != ENFILE) || !letGoAllBut(folder))
        return fd;
    return ::openat(in, name, flags);
}

void Levels::opened(Level& level, int fd) {
    closed(level);
    level.fd = fd;
    open_.push_back(&level);
    if (open_.size() > OpenLevels) {
        Level* const oldest = open_.front();
        open_.erase(open_.begin());
        ::close(oldest->fd);
        oldest->fd = -1;
    }
}

void Levels::closed(Level& level) {
    if (level.fd < 0)
        return;
    std::erase(open_, &level);
    ::close(level.fd);
    level.fd = -1;
}

void Levels::use(Level& level) {
    const auto at = std::find(open_.begin(), open_.end(), &level);
    if (at != open_.end())
        std::rotate(at, at + 1, open_.end());
}

bool Levels::letGoAllBut(const Level* kept) {
    bool letGo = false;
    for (Level* level : open_) {
        if (level == kept)
            continue;
        ::close(level->fd);
        level->fd = -1;
        letGo = true;
    }
    std::erase_if(open_, [](const Level* level) { return level->fd < 0; });
    return letGo;
}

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
// it; a link is never looked through. The folder is the level's, opened in
// the folder above it (or by its whole path) and left open in the level,
// for the folders inside it. Also gives the folder's identity, so a walk can
// tell a folder it has already been in. The entries are complete only once
// result is a success. The entries are read straight from the descriptor
// into buffer, with none of a directory stream's setting up per folder.
// path names the folder in errors. The folder's identity carries the file
// clock as the reading began (FolderId::listedNs).
fw::Steps readFolderSteps(Levels& levels, LevelRef folder, QString path, Listing& entries,
                          fw::Result& result, const ReadBuffer& buffer) {
    entries.clear();
    if (folder->above && levels.open(*folder->above) < 0) {
        result = fw::Result::fromErrno(errno, path);
        co_return;
    }
    // O_NOFOLLOW: a folder swapped for a link since it was listed is refused,
    // not entered; and no level above it is looked up again.
    const int fd = levels.openIn(folder->above.get(), folder->name.constData(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        result = fw::Result::fromErrno(errno, path);
        co_return;
    }
    levels.opened(*folder, fd);
    fw::FolderId& id = folder->id;
    if (!fw::folderIdOf(fd, id)) {
        result = fw::Result::fromErrno(errno, path);
        co_return;
    }
    id.listedNs = fw::fileClockNs();
    for (;;) {
        const ssize_t filled = ::getdents64(fd, buffer.data(), ReadBytes);
        if (filled < 0) {
            result = fw::Result::fromErrno(errno, path);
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

fw::Result readFolder(Levels& levels, const LevelRef& folder, const QString& path, Listing& entries,
                      const ReadBuffer& buffer) {
    fw::Result result;
    readFolderSteps(levels, folder, path, entries, result, buffer).finish();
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

QString Item::name() const {
    return fw::decodeFileName(nameBytes);
}

QString Item::path() const {
    return fw::joinedPath(folderPath, name());
}

fw::Steps visibleEntrySteps(fw::FolderItem folder, Take take, WalkEnd& end, Expect expect) {
    end = {.allRead = false};
    if (!folder.isDirectory())
        co_return;
    fw::waitForFileClockTick();
    Listing entries;
    fw::Result result;
    const ReadBuffer buffer;
    Levels levels;
    const LevelRef top =
        std::make_shared<Level>(levels, nullptr, fw::encodeFileName(folder.path()));
    fw::Steps reading = readFolderSteps(levels, top, folder.path(), entries, result, buffer);
    while (reading.next())
        co_yield fw::Step{};
    if (!result) {
        noteUnread(result, end);
        co_return;
    }
    end.allRead = true;
    const bool vouched = vouchForListing(top->fd, top->id, entries);
    const fw::FolderTrail trail(top->id);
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

fw::Steps subfolderSteps(fw::FolderItem folder, Take take, WalkEnd& end, Expect expect) {
    end = {};
    if (!folder.isDirectory())
        co_return;
    fw::waitForFileClockTick();
    // A folder waiting to be read, and how the walk reached the one above it.
    struct Pending {
        QString path;
        LevelRef folder;
        fw::FolderTrail above;
    };
    Levels levels;
    Visited visited;
    std::vector<Pending> pending{
        {folder.path(),
         std::make_shared<Level>(levels, nullptr, fw::encodeFileName(folder.path())),
         {}}};
    Listing entries;
    const ReadBuffer buffer;
    while (!pending.empty()) {
        const Pending next = std::move(pending.back());
        pending.pop_back();
        const QString& path = next.path;
        fw::Result result;
        fw::Steps reading = readFolderSteps(levels, next.folder, path, entries, result, buffer);
        while (reading.next())
            co_yield fw::Step{};
        if (!result) {
            noteUnread(result, end);
            // A listing that cannot be whole is not taken at all: the rest
            // of the tree need not be read.
            if (!end.listed)
                co_return;
            continue;
        }
        fw::FolderId& id = next.folder->id;
        if (!firstVisit(visited, id))
            continue;
        const bool vouched = vouchForListing(next.folder->fd, id, entries);
        const fw::FolderTrail trail =
            next.above.known() ? next.above.below(id) : fw::FolderTrail(id);
        if (expect)
            expect(entries.count());
        size_t handed = 0;
        for (const Listing::Entry entry : entries) {
            if (entry.directory && !isBundle(entry.name))
                pending.push_back(
                    {fw::joinedPath(path, fw::decodeFileName(entry.name)),
                     std::make_shared<Level>(levels, next.folder, entry.name.toByteArray()),
                     trail});
            else if (!isDotName(entry.name))
                take(Item{path, entry.name, entry.directory, trail, listedInode(entry, vouched)});
            if (++handed % EntriesPerStep == 0)
                co_yield fw::Step{};
        }
    }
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
    const auto note = [&first](const fw::Result& result) {
        if (first && !result)
            first = result;
    };
    // A folder is emptied when first met and removed when met again on the
    // way back, after everything inside it. Each is named in the folder
    // above it, never by a path.
    struct Step {
        QString path;
        LevelRef folder;
        bool emptied;
    };
    Levels levels;
    Visited visited;
    std::vector<Step> steps{
        {folder.path(), std::make_shared<Level>(levels, nullptr, fw::encodeFileName(folder.path())),
         false}};
    Listing entries;
    const ReadBuffer buffer;
    while (!steps.empty()) {
        Step step = std::move(steps.back());
        steps.pop_back();
        Level* const above = step.folder->above.get();
        if (step.emptied) {
            const int in = levels.open(*above);
            if (in < 0 || ::unlinkat(in, step.folder->name.constData(), AT_REMOVEDIR) != 0)
                note(fw::Result::fromErrno(errno, step.path));
            continue;
        }
        const fw::Result read = readFolder(levels, step.folder, step.path, entries, buffer);
        const bool firstTime = read && firstVisit(visited, step.folder->id);
        if (!firstTime)
            note(read ? fw::Result::failure(ELOOP, step.path + QStringLiteral(": met twice"))
                      : read);
        if (above)
            steps.push_back({step.path, step.folder, true});
        if (!firstTime)
            continue;
        const int fd = step.folder->fd;
        for (const Listing::Entry entry : entries) {
            const auto path = [&] {
                return fw::joinedPath(step.path, fw::decodeFileName(entry.name));
            };
            if (entry.directory)
                steps.push_back(
                    {path(), std::make_shared<Level>(levels, step.folder, entry.name.toByteArray()),
                     false});
            else if (::unlinkat(fd, entry.name.data(), 0) != 0)
                note(fw::Result::fromErrno(errno, path()));
        }
    }
    return first;
}

} // namespace FolderWalk
