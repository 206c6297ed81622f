#include "framework/core/atomicfile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

constexpr AtomicWriteCalls SystemCalls{::write, ::fsync, ::close, ::renameat};
const AtomicWriteCalls* activeCalls = &SystemCalls;

// As many links as the kernel itself follows in one path.
constexpr int MaxLinkHops = 40;
constexpr int MaxNameAttempts = 100;

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// A name of our own beside the file, hidden from the program's listings.
QByteArray temporaryName() {
    static std::atomic<unsigned> counter{0};
    return ".quindle-save-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++counter);
}

int writeAll(int fd, QByteArrayView bytes) {
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = activeCalls->write(fd, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A device that takes nothing without saying why is full.
        if (written == 0)
            return ENOSPC;
        next += written;
        left -= written;
    }
    return 0;
}

int openTemporary(int folder, QByteArray& name) {
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        name = temporaryName();
        const int fd = ::openat(folder, name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Everything up to and including the rename; the temporary is gone again
// whenever a step fails.
int replaceInFolder(int folder, const QByteArray& name, QByteArrayView bytes) {
    struct stat old {};
    const bool exists = ::fstatat(folder, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return errno;
    if (exists && S_ISDIR(old.st_mode))
        return EISDIR;
    QByteArray temporary;
    const int fd = openTemporary(folder, temporary);
    if (fd < 0)
        return errno;
    int error = 0;
    if (exists && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;
    if (!error)
        error = writeAll(fd, bytes);
    if (!error && activeCalls->fsync(fd) != 0)
        error = errno;
    // Closed exactly once, whatever happened before; a file system may report
    // a lost write only here.
    if (activeCalls->close(fd) != 0 && !error)
        error = errno;
    if (!error &&
        activeCalls->renameat(folder, temporary.constData(), folder, name.constData()) != 0)
        error = errno;
    if (error)
        ::unlinkat(folder, temporary.constData(), 0);
    return error;
}

} // namespace

int followLinks(const QByteArray& path, QByteArray& target) {
    target = path;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(target.constData(), &st) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode))
            return 0;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(target.constData(), buffer, sizeof buffer);
        if (length < 0)
            return errno;
        if (size_t(length) == sizeof buffer)
            return ENAMETOOLONG;
        const QByteArray next(buffer, length);
        target = next.startsWith('/') ? next : folderOf(target) + '/' + next;
    }
    return ELOOP;
}

int replaceFileAtomically(const QByteArray& path, QByteArrayView bytes) {
    QByteArray target;
    if (const int error = followLinks(path, target))
        return error;
    const QByteArray name = nameOf(target);
    if (name.isEmpty())
        return EISDIR;
    // Reading the folder is needed only to flush it; a folder that may be
    // entered but not read can still take the file.
    int folder = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 && errno == EACCES)
        folder = ::open(folderOf(target).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno;
    const int error = replaceInFolder(folder, name, bytes);
    // The new name is in place: flushing the folder makes it outlast a
    // crash, and its failure could not bring the old file back.
    if (!error)
        ::fsync(folder);
    ::close(folder);
    return error;
}

void setAtomicWriteCallsForTesting(const AtomicWriteCalls* calls) {
    activeCalls = calls ? calls : &SystemCalls;
}

} // namespace fw
