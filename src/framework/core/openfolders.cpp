#include "framework/core/openfolders.h"

#include "framework/core/filenames.h"

#include <QStringView>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

// A job's items lie in a folder or two (the sources', the target, the
// hidden work folder); a few more are kept for batches gathered from many.
constexpr size_t KeptFolders = 8;

} // namespace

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

std::optional<ItemAt> OpenFolders::at(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (!keeping_ || slash < 0 || slash == path.size() - 1)
        return ItemAt{AT_FDCWD, encodeFileName(path)};
    const QStringView folder = slash == 0 ? QStringView(u"/") : QStringView(path).left(slash);
    const QByteArray name = encodeFileName(QStringView(path).mid(slash + 1));
    const auto kept = std::find_if(folders_.begin(), folders_.end(),
                                   [&](const Folder& f) { return f.path == folder; });
    if (kept != folders_.end()) {
        std::rotate(folders_.begin(), kept, kept + 1);
        return ItemAt{folders_.front().fd, name};
    }
    // O_PATH: the folder is only a place to name items from; its own
    // permissions are checked as a path lookup would check them.
    const int fd = ::open(encodeFileName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    if (folders_.size() == KeptFolders) {
        ::close(folders_.back().fd);
        folders_.pop_back();
    }
    folders_.insert(folders_.begin(), Folder{folder.toString(), fd});
    return ItemAt{fd, name};
}

Result renameNoReplaceAt(const ItemAt& from, const ItemAt& to, const QString& fromPath,
                         const QString& toPath) {
    const char* a = from.name.constData();
    const char* b = to.name.constData();
    if (::renameat2(from.folder, a, to.folder, b, RENAME_NOREPLACE) == 0)
        return Result::success();
    if (const int error = errno; error != EINVAL && error != ENOSYS)
        return Result::fromErrno(error, toPath);
    // File systems without the flag: a hard link fails on a taken name just
    // as well, and only then is the old name let go.
    if (::linkat(from.folder, a, to.folder, b, 0) != 0)
        return Result::fromErrno(errno, toPath);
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
    const statx_timestamp& t = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_ctime;
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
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
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000;
    if (::utimensat(item.folder, item.name.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return Result::fromErrno(errno, path);
    return Result::success();
}

} // namespace fw
