#include "renamejob/posixfileops.h"

#include "framework/core/filenames.h"
#include "framework/core/folderitem.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

bool FileIdentity::isDirectory() const {
    return S_ISDIR(mode);
}
bool FileIdentity::isRegularFile() const {
    return S_ISREG(mode);
}
bool FileIdentity::isSymLink() const {
    return S_ISLNK(mode);
}

namespace {

QByteArray encoded(const QString& path) {
    return fw::encodeFileName(path);
}

fw::Result failed(const QString& path) {
    return fw::Result::fromErrno(errno, path);
}

fw::Result check(int rc, const QString& path) {
    return rc == 0 ? fw::Result::success() : failed(path);
}

// Closes a descriptor once; a failed close of a file we wrote is an error,
// because the kernel may report a lost write only there.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

bool copyBytes(int from, int to) {
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
        if (n == 0)
            return true;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return false;
            done += w;
        }
    }
}

// The user's own extended attributes travel with the copy (the Mac type and
// creator among them); a target file system without them is no error.
bool copyUserAttributes(int from, int to) {
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return size == 0 || errno == ENOTSUP;
    QByteArray names(size, '\0');
    const ssize_t got = ::flistxattr(from, names.data(), size_t(names.size()));
    if (got < 0)
        return errno == ENOTSUP;
    for (const QByteArray& name : names.left(got).split('\0')) {
        if (!name.startsWith("user."))
            continue;
        const ssize_t valueSize = ::fgetxattr(from, name.constData(), nullptr, 0);
        if (valueSize < 0)
            return false;
        QByteArray value(valueSize, '\0');
        const ssize_t read = ::fgetxattr(from, name.constData(), value.data(), size_t(valueSize));
        if (read < 0)
            return false;
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(read), 0) != 0 &&
            errno != ENOTSUP)
            return false;
    }
    return true;
}

// Fills a new file with the source's bytes, its user attributes, its
// permissions and its modification date (or the one given).
bool fillCopy(int from, int to, const struct stat& st, const QDateTime& modified) {
    struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    if (modified.isValid()) {
        const qint64 ms = modified.toMSecsSinceEpoch();
        times[1] = {time_t(ms / 1000), long(ms % 1000) * 1000000};
    }
    return copyBytes(from, to) && copyUserAttributes(from, to) &&
           ::fchmod(to, st.st_mode & 07777) == 0 && ::futimens(to, times) == 0;
}

fw::Result copyRegularFile(const fw::ItemAt& from, const fw::ItemAt& to, const struct stat& st,
                           const QString& fromPath, const QString& toPath) {
    Descriptor in(::openat(from.folder, from.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.valid())
        return failed(fromPath);
    Descriptor out(::openat(to.folder, to.name.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.valid())
        return failed(toPath);
    const bool copied = fillCopy(in.get(), out.get(), st, QDateTime());
    int error = copied ? 0 : (errno ? errno : EIO);
    if (out.close() != 0 && error == 0)
        error = errno ? errno : EIO;
    if (error == 0)
        return fw::Result::success();
    // O_EXCL made the file ours, so a half-written copy is removed.
    ::unlinkat(to.folder, to.name.constData(), 0);
    return fw::Result::fromErrno(error, toPath);
}

// statx, leaving errno as the call left it.
bool identityOf(int fd, const char* path, int flags, FileIdentity& out) {
    struct statx stx;
    if (::statx(fd, path, flags, STATX_TYPE | STATX_MODE | STATX_INO | STATX_BTIME, &stx) != 0)
        return false;
    out.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    out.inode = stx.stx_ino;
    out.mode = stx.stx_mode;
    out.birthNs = (stx.stx_mask & STATX_BTIME)
                      ? qint64(stx.stx_btime.tv_sec) * 1000000000 + stx.stx_btime.tv_nsec
                      : 0;
    return true;
}

// Set once unnamed files turn out to be unnameable here: without /proc and
// without the privilege AT_EMPTY_PATH asks for. Copies are then built under
// a hidden name, and no copy is made twice to find that out again.
bool unnamedFilesCannotBeLinked = false;

// Gives an unnamed file its name. Through /proc the link needs no privilege;
// without /proc, AT_EMPTY_PATH may still be allowed.
int linkUnnamed(int fd, const fw::ItemAt& to) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), to.folder, to.name.constData(), AT_SYMLINK_FOLLOW) ==
        0)
        return 0;
    if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0)
        return -1;
    if (::linkat(fd, "", to.folder, to.name.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno == ENOENT || errno == EPERM) {
        unnamedFilesCannotBeLinked = true;
        errno = EOPNOTSUPP;
    }
    return -1;
}

fw::Result copyLink(const fw::ItemAt& from, const fw::ItemAt& to, const struct stat& st,
                    const QString& fromPath, const QString& toPath) {
    QByteArray linkTarget(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
    const ssize_t n = ::readlinkat(from.folder, from.name.constData(), linkTarget.data(),
                                   size_t(linkTarget.size()));
    if (n < 0)
        return failed(fromPath);
    linkTarget.truncate(n);
    return check(::symlinkat(linkTarget.constData(), to.folder, to.name.constData()), toPath);
}

} // namespace

void PosixFileOps::keepFoldersOpen(bool keep) {
    folders_.keep(keep);
}

fw::Result PosixFileOps::identity(const QString& path, FileIdentity& out) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    if (!item || !identityOf(item->folder, item->name.constData(), AT_SYMLINK_NOFOLLOW, out))
        return failed(path);
    return fw::Result::success();
}

fw::Result PosixFileOps::renameNoReplace(const QString& from, const QString& to) {
    const std::optional<fw::ItemAt> a = folders_.at(from);
    if (!a)
        return failed(from);
    const std::optional<fw::ItemAt> b = folders_.at(to);
    if (!b)
        return failed(to);
    return fw::renameNoReplaceAt(*a, *b, from, to);
}

fw::Result PosixFileOps::exchange(const QString& a, const QString& b) {
    const std::optional<fw::ItemAt> first = folders_.at(a);
    if (!first)
        return failed(a);
    const std::optional<fw::ItemAt> second = folders_.at(b);
    if (!second)
        return failed(b);
    return check(::renameat2(first->folder, first->name.constData(), second->folder,
                             second->name.constData(), RENAME_EXCHANGE),
                 b);
}

fw::Result PosixFileOps::renameReplacing(const QString& from, const QString& to) {
    const std::optional<fw::ItemAt> a = folders_.at(from);
    if (!a)
        return failed(from);
    const std::optional<fw::ItemAt> b = folders_.at(to);
    if (!b)
        return failed(to);
    return check(::renameat(a->folder, a->name.constData(), b->folder, b->name.constData()), to);
}

fw::Result PosixFileOps::copyFile(const QString& from, const QString& to) {
    const std::optional<fw::ItemAt> a = folders_.at(from);
    struct stat st;
    if (!a || ::fstatat(a->folder, a->name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failed(from);
    const std::optional<fw::ItemAt> b = folders_.at(to);
    if (!b)
        return failed(to);
    if (S_ISREG(st.st_mode))
        return copyRegularFile(*a, *b, st, from, to);
    if (S_ISLNK(st.st_mode))
        return copyLink(*a, *b, st, from, to);
    return fw::Result::failure(ENOTSUP, from + QStringLiteral(": not a file"));
}

fw::Result PosixFileOps::copyFileUnnamed(const QString& from, const QString& to,
                                         const QDateTime& modified, FileIdentity& made) {
    const std::optional<fw::ItemAt> a = folders_.at(from);
    if (!a)
        return failed(from);
    Descriptor in(::openat(a->folder, a->name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.valid())
        return failed(from);
    struct stat st;
    if (::fstat(in.get(), &st) != 0)
        return failed(from);
    if (!S_ISREG(st.st_mode))
        return fw::Result::failure(ENOTSUP, from + QStringLiteral(": not a file"));
    if (unnamedFilesCannotBeLinked)
        return fw::Result::failure(EOPNOTSUPP, to + QStringLiteral(": no unnamed files here"));
    const std::optional<fw::ItemAt> target = folders_.at(to);
    if (!target)
        return failed(to);
    // The unnamed file is made in the folder that will hold its name.
    Descriptor out(target->folder == AT_FDCWD
                       ? ::open(encoded(fw::FolderItem(to).parent().path()).constData(),
                                O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
                       : ::openat(target->folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!out.valid()) {
        // Kernels that predate unnamed files see a folder opened for writing.
        if (errno == EOPNOTSUPP || errno == EISDIR)
            return fw::Result::failure(EOPNOTSUPP, to + QStringLiteral(": no unnamed files here"));
        return failed(to);
    }
    // Until the link, a failure or a crash leaves nothing: the kernel frees
    // an unnamed file with its last descriptor.
    if (!fillCopy(in.get(), out.get(), st, modified) || ::fsync(out.get()) != 0)
        return failed(to);
    if (!identityOf(out.get(), "", AT_EMPTY_PATH, made) || linkUnnamed(out.get(), *target) != 0)
        return failed(to);
    if (out.close() != 0) {
        const int error = errno;
        FileIdentity there;
        if (identityOf(target->folder, target->name.constData(), AT_SYMLINK_NOFOLLOW, there) &&
            there.sameItem(made))
            ::unlinkat(target->folder, target->name.constData(), 0);
        return fw::Result::fromErrno(error, to);
    }
    return fw::Result::success();
}

fw::Result PosixFileOps::syncFile(const QString& path) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    struct stat st;
    if (!item || ::fstatat(item->folder, item->name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failed(path);
    if (S_ISLNK(st.st_mode))
        return fw::Result::success();
    const int flags = S_ISDIR(st.st_mode) ? O_RDONLY | O_DIRECTORY : O_RDONLY;
    Descriptor fd(::openat(item->folder, item->name.constData(), flags | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return failed(path);
    if (::fsync(fd.get()) != 0)
        return failed(path);
    return check(fd.close(), path);
}

fw::Result PosixFileOps::makeFolder(const QString& path) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    return item ? check(::mkdirat(item->folder, item->name.constData(), 0777), path) : failed(path);
}

fw::Result PosixFileOps::removeFolder(const QString& path) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    return item ? check(::unlinkat(item->folder, item->name.constData(), AT_REMOVEDIR), path)
                : failed(path);
}

fw::Result PosixFileOps::removeFile(const QString& path) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    return item ? check(::unlinkat(item->folder, item->name.constData(), 0), path) : failed(path);
}

fw::Result PosixFileOps::listFolder(const QString& path, QStringList& names) {
    names.clear();
    const std::optional<fw::ItemAt> item = folders_.at(path);
    if (!item)
        return failed(path);
    const int fd = ::openat(item->folder, item->name.constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failed(path);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return fw::Result::fromErrno(error, path);
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        if (!(n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))))
            names.append(fw::decodeFileName(n));
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error ? fw::Result::fromErrno(error, path) : fw::Result::success();
}

fw::Result PosixFileOps::setModificationDate(const QString& path, const QDateTime& when) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    return item ? fw::setModificationDateAt(*item, when, path) : failed(path);
}

QDateTime PosixFileOps::creationDate(const QString& path) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    return item ? fw::creationDateAt(*item) : QDateTime();
}

QDateTime PosixFileOps::modificationDate(const QString& path) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    return item ? fw::modificationDateAt(*item) : QDateTime();
}
