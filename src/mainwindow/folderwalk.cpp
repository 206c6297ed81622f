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

// An open folder, closed with the last copy: a folder stays open while a
// folder inside it still waits to be read, so that each level is opened
// from the level above it, never by a path.
using Fd = fw::SharedFd;

// Reads one folder's entries with their kind as the folder itself records
// it; a link is never looked through. The folder is the one of that name in
// the open folder `in` (or AT_FDCWD and its whole path); opened gives it
// open, for the folders inside it. Also gives the folder's identity, so a
// walk can tell a folder it has already been in. The entries are complete
// only once result is a success. The entries are read straight from the
// descriptor into buffer, with none of a directory stream's setting up per
// folder. name is the file system's bytes; path names the folder in errors.
// The folder's identity carries the file clock as the reading began
// (FolderId::listedNs).
fw::Steps readFolderSteps(Fd in, QByteArray name, QString path, Listing& entries, fw::FolderId& id,
                          fw::Result& result, const ReadBuffer& buffer, Fd& opened) {
    entries.clear();
    opened.reset();
    // O_NOFOLLOW: a folder swapped for a link since it was listed is refused,
    // not entered; and no level above it is looked up again.
    const int fd = ::openat(in ? *in : AT_FDCWD, name.constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        result = fw::Result::fromErrno(errno, path);
        co_return;
    }
    opened = fw::sharedFd(fd);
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

fw::Result readFolder(const Fd& in, const QByteArray& name, const QString& path, Listing& entries,
                      fw::FolderId& id, const ReadBuffer& buffer, Fd& opened) {
    fw::Result result;
    readFolderSteps(in, name, path, entries, id, result, buffer, opened).finish();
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

fw::Steps visibleEntrySteps(fw::FolderItem folder, Take take, bool& read, Expect expect) {
    read = false;
    if (!folder.isDirectory())
        co_return;
    fw::waitForFileClockTick();
    Listing entries;
    fw::FolderId id;
    fw::Result result;
    const ReadBuffer buffer;
    Fd opened;
    fw::Steps reading = readFolderSteps({}, fw::encodeFileName(folder.path()), folder.path(),
                                        entries, id, result, buffer, opened);
    while (reading.next())
        co_yield fw::Step{};
    if (!result)
        co_return;
    read = true;
    const bool vouched = vouchForListing(*opened, id, entries);
    const fw::FolderTrail trail(id);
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
    bool read = false;
    visibleEntrySteps(folder, take, read).finish();
    return read;
}

fw::Steps subfolderSteps(fw::FolderItem folder, Take take, bool& allRead, Expect expect) {
    allRead = true;
    if (!folder.isDirectory())
        co_return;
    fw::waitForFileClockTick();
    // A folder waiting to be read: its name in the open folder above it, and
    // how the walk reached that one.
    struct Pending {
        QString path;
        QByteArray name;
        Fd in;
        fw::FolderTrail above;
    };
    Visited visited;
    std::vector<Pending> pending{{folder.path(), fw::encodeFileName(folder.path()), {}, {}}};
    Listing entries;
    const ReadBuffer buffer;
    while (!pending.empty()) {
        const Pending next = std::move(pending.back());
        pending.pop_back();
        const QString& path = next.path;
        fw::FolderId id;
        fw::Result result;
        Fd opened;
        fw::Steps reading =
            readFolderSteps(next.in, next.name, path, entries, id, result, buffer, opened);
        while (reading.next())
            co_yield fw::Step{};
        if (!result) {
            allRead = false;
            continue;
        }
        if (!firstVisit(visited, id))
            continue;
        const bool vouched = vouchForListing(*opened, id, entries);
        const fw::FolderTrail trail =
            next.above.known() ? next.above.below(id) : fw::FolderTrail(id);
        if (expect)
            expect(entries.count());
        size_t handed = 0;
        for (const Listing::Entry entry : entries) {
            if (entry.directory && !isBundle(entry.name))
                pending.push_back({fw::joinedPath(path, fw::decodeFileName(entry.name)),
                                   entry.name.toByteArray(), opened, trail});
            else if (!isDotName(entry.name))
                take(Item{path, entry.name, entry.directory, trail, listedInode(entry, vouched)});
            if (++handed % EntriesPerStep == 0)
                co_yield fw::Step{};
        }
    }
}

bool SubfolderLoop(const fw::FolderItem& folder, const Take& take) {
    bool allRead = true;
    subfolderSteps(folder, take, allRead).finish();
    return allRead;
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
    // way back, after everything inside it. Each is named in the open
    // folder above it, never by a path.
    struct Step {
        QString path;
        QByteArray name;
        Fd in;
        bool emptied;
    };
    Visited visited;
    std::vector<Step> steps{{folder.path(), fw::encodeFileName(folder.path()), {}, false}};
    Listing entries;
    const ReadBuffer buffer;
    while (!steps.empty()) {
        Step step = std::move(steps.back());
        steps.pop_back();
        const bool isTop = !step.in;
        if (step.emptied) {
            if (::unlinkat(*step.in, step.name.constData(), AT_REMOVEDIR) != 0)
                note(fw::Result::fromErrno(errno, step.path));
            continue;
        }
        fw::FolderId id;
        Fd opened;
        const fw::Result read =
            readFolder(step.in, step.name, step.path, entries, id, buffer, opened);
        if (!read || !firstVisit(visited, id)) {
            note(read ? fw::Result::failure(ELOOP, step.path + QStringLiteral(": met twice"))
                      : read);
            if (!isTop)
                steps.push_back({step.path, step.name, step.in, true});
            continue;
        }
        if (!isTop)
            steps.push_back({step.path, step.name, step.in, true});
        for (const Listing::Entry entry : entries) {
            const auto path = [&] {
                return fw::joinedPath(step.path, fw::decodeFileName(entry.name));
            };
            if (entry.directory)
                steps.push_back({path(), entry.name.toByteArray(), opened, false});
            else if (::unlinkat(*opened, entry.name.data(), 0) != 0)
                note(fw::Result::fromErrno(errno, path()));
        }
    }
    return first;
}

} // namespace FolderWalk
