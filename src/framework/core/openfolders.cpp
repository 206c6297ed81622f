/*
 * Names items by an open folder's descriptor and their own name, and does renames and date changes
 * through such names. OpenFolders keeps its descriptors in order of last use, closing the oldest
 * one not held when a ninth folder is needed. hold checks that a path still leads to the expected
 * folder and pins it, so that later calls to at() for its items use that same folder. The free
 * functions at the end take the resulting ItemAt and do not follow a link that is the item itself.
 */
#include "framework/core/openfolders.h"

#include "framework/core/filenames.h"

#include <QStringView>

#include <algorithm>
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

} // namespace

bool folderIdOf(int fd, FolderId& out) {
    struct statx stx;
    // The empty path with AT_EMPTY_PATH asks about the descriptor itself, so nothing is looked up
    // by name and `out` describes the very folder that is open.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &stx) != 0)
        return false;
    out.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    out.inode = stx.stx_ino;
    out.birthNs = birthNsOf(stx);
    return true;
}

OpenFolders::~OpenFolders() {
    closeAll();
}

void OpenFolders::keep(bool keeping) {
    keeping_ = keeping;
    if (!keeping)
        closeAll();
}

void OpenFolders::closeAll() {
    for (const Folder& folder : folders_)
        ::close(folder.fd);
    folders_.clear();
}

// "/a/b.txt" gives the descriptor of "/a" and the name "b.txt". The descriptor still belongs to
// folders_, so the caller must not close it. A path with no slash, or ending in one, has no own
// name to split off and is passed whole.
std::optional<ItemAt> OpenFolders::at(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (!keeping_ || slash < 0 || slash == path.size() - 1)
        return ItemAt{AT_FDCWD, encodeFileName(path)};
    // For "/b.txt" the part before the slash is empty, so the root is named outright.
    const QStringView folder = slash == 0 ? QStringView(u"/") : QStringView(path).left(slash);
    const Folder* kept = open(folder);
    if (!kept)
        return std::nullopt;
    return ItemAt{kept->fd, encodeFileName(QStringView(path).mid(slash + 1))};
}

// The returned pointer is good only until folders_ changes again.
OpenFolders::Folder* OpenFolders::open(QStringView folder) {
    const auto kept = std::find_if(folders_.begin(), folders_.end(),
                                   [&](const Folder& f) { return f.path == folder; });
    if (kept != folders_.end()) {
        // Moves the folder to the front and keeps the others in order: A B C becomes C A B when C
        // is used.
        std::rotate(folders_.begin(), kept, kept + 1);
        return &folders_.front();
    }
    const int fd = openFolder(folder);
    if (fd < 0)
        return nullptr;
    // Room is made only once the new folder is open, so a failed open costs no kept folder.
    if (folders_.size() == KeptFolders) {
        // The held folder stays whatever else is used meanwhile.
        const auto last = std::find_if(folders_.rbegin(), folders_.rend(),
                                       [](const Folder& f) { return !f.held; });
        // base() of a reverse iterator points one past its element, hence the step back. One is
        // always found, since hold leaves at most one folder held.
        forget(std::prev(last.base()));
    }
    folders_.insert(folders_.begin(), Folder{folder.toString(), fd});
    return &folders_.front();
}

void OpenFolders::forget(std::vector<Folder>::iterator folder) {
    ::close(folder->fd);
    folders_.erase(folder);
}

// Without an expected id, whichever folder is at the path will do. Failure leaves the reason in
// errno, ESTALE meaning that another folder is there.
bool OpenFolders::hold(const QString& folder, const std::optional<FolderId>& expected,
                       FolderId& seen) {
    const auto isExpected = [&](const FolderId& id) {
        return !expected || expected->sameFolder(id);
    };
    if (!keeping_) {
        const int fd = openFolder(folder);
        if (fd < 0)
            return false;
        const bool looked = folderIdOf(fd, seen);
        // Saved before close, which may change errno.
        const int error = looked ? ESTALE : errno;
        ::close(fd);
        if (looked && isExpected(seen))
            return true;
        errno = error;
        return false;
    }
    Folder* const first = folders_.empty() ? nullptr : &folders_.front();
    // A folder already held in front was checked when it was pinned, so its stored id answers
    // without a system call.
    if (first && first->held && first->path == folder && isExpected(*first->id)) {
        seen = *first->id;
        return true;
    }
    // A folder kept from before may have left its path since: the path is
    // then looked up once more.
    const bool wasKept = std::any_of(folders_.begin(), folders_.end(),
                                     [&](const Folder& f) { return f.path == folder; });
    // The first look may use the kept descriptor; if its id does not match, it is dropped and the
    // second look opens the path afresh. A folder not kept before is fresh already and gets one
    // look.
    for (int looks = wasKept ? 2 : 1; looks > 0; --looks) {
        Folder* const found = open(folder);
        if (!found)
            return false;
        if (!found->id) {
            FolderId id;
            if (!folderIdOf(found->fd, id))
                return false;
            found->id = id;
        }
        if (isExpected(*found->id)) {
            // The hold passes from one folder to the next, which leaves the others free to be
            // closed.
            for (Folder& f : folders_)
                f.held = false;
            found->held = true;
            seen = *found->id;
            return true;
        }
        // open() put the rejected folder in front, so this is the one that goes, along with any
        // hold on it.
        forget(folders_.begin());
    }
    errno = ESTALE;
    return false;
}

Result renameNoReplaceAt(const ItemAt& from, const ItemAt& to, const QString& fromPath,
                         const QString& toPath) {
    const char* a = from.name.constData();
    const char* b = to.name.constData();
    if (::renameat2(from.folder, a, to.folder, b, RENAME_NOREPLACE) == 0)
        return Result::success();
    // Just these two errors lead to the fallback; others, such as EEXIST for a taken name, are
    // final.
    if (const int error = errno; error != EINVAL && error != ENOSYS)
        return Result::fromErrno(error, toPath);
    // File systems without the flag: a hard link fails on a taken name just
    // as well, and only then is the old name let go.
    if (::linkat(from.folder, a, to.folder, b, 0) != 0)
        return Result::fromErrno(errno, toPath);
    // If the old name cannot be removed, the new link is taken away again, so that the item does
    // not stay under two names. The first error is the one reported.
    if (::unlinkat(from.folder, a, 0) != 0) {
        const int error = errno;
        ::unlinkat(to.folder, b, 0);
        return Result::fromErrno(error, fromPath);
    }
    return Result::success();
}

QDateTime creationDateAt(const ItemAt& item) {
    struct statx stx;
    if (::statx(item.folder, item.name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_CTIME,
                &stx) != 0)
        return {};
    return creationDateOf(stx);
}

QDateTime creationDateOf(const struct ::statx& stx) {
    // The mask tells whether the file system gave a birth time; without one, the time of the last
    // status change stands in.
    const statx_timestamp& t = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_ctime;
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

// 0 stands for a birth time that is not known.
qint64 birthNsOf(const struct ::statx& stx) {
    return (stx.stx_mask & STATX_BTIME)
               ? qint64(stx.stx_btime.tv_sec) * 1000000000 + stx.stx_btime.tv_nsec
               : 0;
}

QDateTime modificationDateOf(const struct ::statx& stx) {
    return QDateTime::fromMSecsSinceEpoch(qint64(stx.stx_mtime.tv_sec) * 1000 +
                                          stx.stx_mtime.tv_nsec / 1000000);
}

QDateTime modificationDateAt(const ItemAt& item) {
    struct stat st;
    if (::fstatat(item.folder, item.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 +
                                          st.st_mtim.tv_nsec / 1000000);
}

Result setModificationDateAt(const ItemAt& item, const QDateTime& when, const QString& path) {
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timespec times[2];
    // UTIME_OMIT leaves the access time as it is.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000;
    if (::utimensat(item.folder, item.name.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return Result::fromErrno(errno, path);
    return Result::success();
}

} // namespace fw
