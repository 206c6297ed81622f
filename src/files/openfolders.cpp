#include "files/openfolders.h"

#include "files/reservednames.h"
#include "files/trailwalk.h"
#include "files/volumes.h"
#include "framework/core/clock.h"
#include "framework/core/filenames.h"

#include <QStringView>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fw {

namespace {

// A job's items lie in a folder or two (the sources', the target, the
// hidden work folder); a few more are kept for batches gathered from many.
constexpr size_t KeptFolders = 8;

// O_PATH: the folder is only a place to name items from; its own
// permissions are checked as a path lookup would check them.
int openFolder(QStringView path) {
    return ::open(encodeFileName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// How many trees are looked up level by level: those of the item a job
// works on now, its copy, and a few before.
constexpr size_t Trees = 4;

void closeKeepingErrno(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
}

QStringView parentOf(QStringView path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringView(u"/") : path.left(slash);
}

bool isBelowOrAt(QStringView path, const QString& top) {
    return path.startsWith(top) && (path.size() == top.size() || path[top.size()] == u'/');
}

} // namespace

SharedFd sharedFd(int fd) {
    return SharedFd(new int(fd), [](const int* owned) {
        ::close(*owned);
        delete owned;
    });
}

FolderTrail::Level::~Level() {
    // Only a level no other trail holds goes with this one; the next one
    // up is then let go here, in this loop, rather than in its own
    // destructor. The fence makes whatever another thread did with a level
    // before letting it go happen before it is taken apart here.
    std::shared_ptr<const Level> next = std::move(up);
    while (next && next.use_count() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);
        std::shared_ptr<const Level> after = std::move(const_cast<Level*>(next.get())->up);
        next = std::move(after);
    }
}

FolderTrail::FolderTrail(const FolderId& folder)
    : last_(std::make_shared<Level>(folder, nullptr, 1)) {}

FolderTrail::FolderTrail(const std::optional<FolderId>& folder) {
    if (folder)
        *this = FolderTrail(*folder);
}

FolderTrail FolderTrail::below(const FolderId& level) const {
    FolderTrail longer;
    longer.last_ = std::make_shared<Level>(level, last_, levels() + 1);
    return longer;
}

FolderTrail FolderTrail::first(qsizetype levels) const {
    FolderTrail shorter;
    if (levels <= 0)
        return shorter;
    const Level* at = last_.get();
    if (!at || at->levels <= levels)
        return *this;
    while (at->up->levels > levels)
        at = at->up.get();
    shorter.last_ = at->up;
    return shorter;
}

const FolderId& FolderTrail::level(qsizetype i) const {
    const Level* at = last_.get();
    while (at->levels > i + 1)
        at = at->up.get();
    return at->id;
}

std::vector<FolderId> FolderTrail::fromTop(qsizetype first) const {
    first = std::max<qsizetype>(first, 0);
    std::vector<FolderId> all(static_cast<std::size_t>(std::max<qsizetype>(levels() - first, 0)));
    for (const Level* at = last_.get(); at && at->levels > first; at = at->up.get())
        all[std::size_t(at->levels - 1 - first)] = at->id;
    return all;
}

qsizetype FolderTrail::levelsInCommon(const FolderTrail& other) const {
    const Level* a = last_.get();
    const Level* b = other.last_.get();
    while (a && b && a->levels > b->levels)
        a = a->up.get();
    while (a && b && b->levels > a->levels)
        b = b->up.get();
    if (!a || !b)
        return 0;
    qsizetype common = a->levels;
    for (; a != b; a = a->up.get(), b = b->up.get()) {
        if (!a->id.sameFolder(b->id))
            common = a->levels - 1;
    }
    return common;
}

bool FolderTrail::sameTrail(const FolderTrail& other) const {
    return eachLevelAlike(other,
                          [](const FolderId& a, const FolderId& b) { return a.sameFolder(b); });
}

int openLevels(int from, const QStringList& names, const std::vector<FolderId>* expected) {
    int fd = ::fcntl(from, F_DUPFD_CLOEXEC, 0);
    for (qsizetype i = 0; fd >= 0 && i < names.size(); ++i) {
        const QByteArray name = encodeFileName(names[i]);
        if (name.isEmpty() || name == "." || name == "..") {
            ::close(fd);
            errno = EINVAL;
            return -1;
        }
        // O_NOFOLLOW with O_PATH would open a link itself: O_DIRECTORY
        // refuses it then.
        const int next =
            ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        closeKeepingErrno(fd);
        fd = next;
        if (fd < 0 || !expected)
            continue;
        FolderId id;
        const bool looked = folderIdOf(fd, id);
        if (!looked || !id.isStill((*expected)[std::size_t(i)])) {
            const int error = looked ? ESTALE : errno;
            ::close(fd);
            errno = error;
            return -1;
        }
    }
    return fd;
}

int openFolderByTrail(const QString& folder, const FolderTrail& trail) {
    // The folder given to the walk lies as many levels up the path as the
    // trail has levels below it.
    QStringList names;
    QStringView top(folder);
    for (qsizetype i = 1; i < trail.levels(); ++i) {
        const qsizetype slash = top.lastIndexOf(u'/');
        if (slash <= 0 || slash == top.size() - 1) {
            errno = ESTALE;
            return -1;
        }
        names.prepend(top.mid(slash + 1).toString());
        top = top.left(slash);
    }
    const int topFd = openFolder(top);
    if (topFd < 0 || !trail.known())
        return topFd;
    // The trail's levels are taken once, not looked up from its end level
    // by level.
    std::vector<FolderId> levels = trail.fromTop();
    FolderId id;
    if (!folderIdOf(topFd, id) || !id.isStill(levels.front())) {
        const int error = id.inode == 0 ? errno : ESTALE;
        ::close(topFd);
        errno = error;
        return -1;
    }
    levels.erase(levels.begin());
    const int fd = openLevels(topFd, names, &levels);
    closeKeepingErrno(topFd);
    return fd;
}

bool folderIdOf(int fd, FolderId& out) {
    struct statx stx;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &stx) != 0)
        return false;
    out.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    out.inode = stx.stx_ino;
    out.birthNs = birthNsOf(stx);
    const VolumeKind kind = volumeKindAt(fd);
    if (kind.changesIdentity)
        out.birthNs = 0;
    out.numbersMadeUp = kind.numbersMadeUp;
    return true;
}

OpenFolders::OpenFolders() : walk_(std::make_unique<TrailWalk>()) {}

OpenFolders::~OpenFolders() {
    closeAll();
}

void OpenFolders::keep(bool keeping) {
    keeping_ = keeping;
    if (!keeping) {
        closeAll();
        trees_.clear();
        walk_->reset();
    }
}

int OpenFolders::openByTrail(const QString& folder, const FolderTrail& trail) {
    return keeping_ ? walk_->open(folder, trail) : openFolderByTrail(folder, trail);
}

void OpenFolders::enterTree(const QString& top) {
    if (top.size() < 2 || !top.startsWith(u'/'))
        return;
    std::erase(trees_, top);
    trees_.insert(trees_.begin(), top);
    if (trees_.size() > Trees)
        trees_.pop_back();
}

const QString* OpenFolders::treeOf(QStringView folder) const {
    // The widest tree that holds it: the more levels are checked, the better.
    const QString* widest = nullptr;
    for (const QString& top : trees_) {
        if (isBelowOrAt(folder, top) && (!widest || top.size() < widest->size()))
            widest = &top;
    }
    return widest;
}

void OpenFolders::closeAll() {
    folders_.clear();
}

std::optional<ItemAt> OpenFolders::at(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || slash == path.size() - 1)
        return ItemAt{AT_FDCWD, encodeFileName(path)};
    const QStringView folder = slash == 0 ? QStringView(u"/") : QStringView(path).left(slash);
    const QByteArray name = encodeFileName(QStringView(path).mid(slash + 1));
    if (const QString* tree = treeOf(folder)) {
        // Every level from the tree's own folder down, at every use: a level
        // found once is no promise that the name still leads to it.
        const QStringView base = parentOf(*tree);
        const QStringList levels =
            folder.mid(base.size() == 1 ? 1 : base.size() + 1).toString().split(u'/');
        const Folder* kept = keeping_ ? open(base) : nullptr;
        const int baseFd = kept ? *kept->fd : keeping_ ? -1 : openFolder(base);
        if (baseFd < 0)
            return std::nullopt;
        const int fd = openLevels(baseFd, levels);
        if (!kept)
            closeKeepingErrno(baseFd);
        if (fd < 0)
            return std::nullopt;
        return ItemAt{fd, name, sharedFd(fd)};
    }
    if (!keeping_)
        return ItemAt{AT_FDCWD, encodeFileName(path)};
    const Folder* kept = open(folder);
    if (!kept)
        return std::nullopt;
    return ItemAt{*kept->fd, name, kept->fd};
}

std::optional<ItemAt> OpenFolders::at(const QString& path, const ItemAt& neighbour,
                                      const QString& neighbourPath) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (neighbour.folder == AT_FDCWD || slash <= 0 || slash == path.size() - 1 ||
        neighbourPath.lastIndexOf(u'/') != slash ||
        QStringView(path).left(slash) != QStringView(neighbourPath).left(slash))
        return at(path);
    return ItemAt{neighbour.folder, encodeFileName(QStringView(path).mid(slash + 1)),
                  neighbour.owned};
}

OpenFolders::Folder* OpenFolders::open(QStringView folder) {
    const auto kept = std::find_if(folders_.begin(), folders_.end(),
                                   [&](const Folder& f) { return f.path == folder; });
    if (kept != folders_.end()) {
        std::rotate(folders_.begin(), kept, kept + 1);
        return &folders_.front();
    }
    const int fd = openFolder(folder);
    if (fd < 0)
        return nullptr;
    return keepOpened(folder, fd);
}

OpenFolders::Folder* OpenFolders::keepOpened(QStringView folder, int fd) {
    if (folders_.size() == KeptFolders) {
        // The held folder stays whatever else is used meanwhile.
        const auto last = std::find_if(folders_.rbegin(), folders_.rend(),
                                       [](const Folder& f) { return !f.held; });
        forget(std::prev(last.base()));
    }
    folders_.insert(folders_.begin(), Folder{folder.toString(), sharedFd(fd)});
    return &folders_.front();
}

void OpenFolders::forget(std::vector<Folder>::iterator folder) {
    folders_.erase(folder);
}

void OpenFolders::holdOnly(Folder& folder) {
    for (Folder& f : folders_)
        f.held = false;
    folder.held = true;
}

bool OpenFolders::hold(const QString& folder, const FolderTrail& trail, FolderId& seen) {
    // A tree belongs to the work on the items of the folder held before.
    trees_.clear();
    if (trail.levels() > 1)
        return holdByTrail(folder, trail, seen);
    const FolderId* const expected = trail.known() ? &trail.folder() : nullptr;
    const auto isExpected = [&](const FolderId& id) { return !expected || id.isStill(*expected); };
    if (!keeping_) {
        const int fd = openFolder(folder);
        if (fd < 0)
            return false;
        const bool looked = folderIdOf(fd, seen);
        const int error = looked ? ESTALE : errno;
        ::close(fd);
        if (looked && isExpected(seen))
            return true;
        errno = error;
        return false;
    }
    Folder* const first = folders_.empty() ? nullptr : &folders_.front();
    if (first && first->held && first->path == folder && isExpected(*first->id)) {
        seen = *first->id;
        return true;
    }
    // A folder kept from before may have left its path since: the path is
    // then looked up once more.
    const bool wasKept = std::any_of(folders_.begin(), folders_.end(),
                                     [&](const Folder& f) { return f.path == folder; });
    for (int looks = wasKept ? 2 : 1; looks > 0; --looks) {
        Folder* const found = open(folder);
        if (!found)
            return false;
        if (!found->id) {
            FolderId id;
            if (!folderIdOf(*found->fd, id))
                return false;
            found->id = id;
        }
        if (isExpected(*found->id)) {
            holdOnly(*found);
            seen = *found->id;
            return true;
        }
        forget(folders_.begin());
    }
    errno = ESTALE;
    return false;
}

bool OpenFolders::holdByTrail(const QString& folder, const FolderTrail& trail, FolderId& seen) {
    const auto sameWay = [&](const Folder& f) {
        return f.path == folder && f.trail.sameTrail(trail);
    };
    if (keeping_) {
        const auto kept = std::find_if(folders_.begin(), folders_.end(),
                                       [&](const Folder& f) { return f.path == folder; });
        if (kept != folders_.end() && sameWay(*kept)) {
            std::rotate(folders_.begin(), kept, kept + 1);
            holdOnly(folders_.front());
            seen = *folders_.front().id;
            return true;
        }
        // Kept by its path alone, or reached another way: not to be trusted.
        if (kept != folders_.end())
            forget(kept);
    }
    const int fd = openByTrail(folder, trail);
    if (fd < 0)
        return false;
    if (!folderIdOf(fd, seen)) {
        closeKeepingErrno(fd);
        return false;
    }
    if (!keeping_) {
        ::close(fd);
        return true;
    }
    for (Folder& f : folders_)
        f.held = false;
    Folder* const held = keepOpened(folder, fd);
    held->id = seen;
    held->trail = trail;
    held->held = true;
    return true;
}

timespec creationDateAt(const ItemAt& item) {
    struct statx stx;
    if (::statx(item.folder, item.name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_CTIME,
                &stx) != 0)
        return NoFileTime;
    return creationDateOf(stx);
}

namespace {
timespec fileTimeOf(const statx_timestamp& t) {
    return {time_t(t.tv_sec), long(t.tv_nsec)};
}
} // namespace

timespec creationDateOf(const struct ::statx& stx) {
    return fileTimeOf((stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_ctime);
}

qint64 birthNsOf(const struct ::statx& stx) {
    return (stx.stx_mask & STATX_BTIME)
               ? qint64(stx.stx_btime.tv_sec) * 1000000000 + stx.stx_btime.tv_nsec
               : 0;
}

timespec modificationDateOf(const struct ::statx& stx) {
    return fileTimeOf(stx.stx_mtime);
}

timespec modificationDateAt(const ItemAt& item) {
    struct stat st;
    if (::fstatat(item.folder, item.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return NoFileTime;
    return st.st_mtim;
}

// The kernel would take UTIME_OMIT or UTIME_NOW for a time: neither is one.
Result setModificationDateAt(const ItemAt& item, const timespec& when, const QString& path) {
    if (!isFileTime(when))
        return Result::fromErrno(EINVAL, path);
    const struct timespec times[2] = {{0, UTIME_OMIT}, when};
    if (::utimensat(item.folder, item.name.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return Result::fromErrno(errno, path);
    return Result::success();
}

} // namespace fw
