#include "files/atomicfile.h"

#include "files/leftovers.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

constexpr AtomicWriteCalls SystemCalls{::write, ::fsync, ::close, ::renameat, openFileAt};
const AtomicWriteCalls* activeCalls = &SystemCalls;

// As many links as the kernel itself follows in one path.
constexpr int MaxLinkHops = 40;
constexpr int MaxNameAttempts = 100;
// Not an errno: the file system or the system offers no unnamed files.
constexpr int NoUnnamedFiles = -1;

// Set once unnamed files turn out to be unnameable here: without /proc and
// without the privilege AT_EMPTY_PATH asks for. Files are then built under a
// hidden name at once, not built unnamed first to find that out again only
// once they are complete.
std::atomic<bool> unnamedFilesUnnameable = false;

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// A name of our own beside the file, hidden from the program's listings; a
// writer killed before the rename leaves it for the next start to sweep.
QByteArray temporaryName() {
    return leftoverName(Leftover::Save);
}

// What stands at the name may be replaced: nothing, or a regular file, whose
// status then goes to old (when asked for). A device or a pipe is what people
// put in place of a file to keep nothing; replacing it would undo that, or, as
// root, replace the system's own.
int replaceable(int folder, const QByteArray& name, std::optional<struct stat>* old = nullptr) {
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return ENOTSUP;
    if (old)
        *old = st;
    return 0;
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

// The new bytes on disk, with the old file's permissions when there is one.
int fill(int fd, const std::optional<struct stat>& old, QByteArrayView bytes) {
    if (old && ::fchmod(fd, old->st_mode & 07777) != 0)
        return errno;
    if (const int error = writeAll(fd, bytes))
        return error;
    return activeCalls->fsync(fd) == 0 ? 0 : errno;
}

// Closed exactly once, whatever happened before; a file system may report a
// lost write only here.
int closeAfter(int fd, int error) {
    if (activeCalls->close(fd) != 0 && !error)
        return errno;
    return error;
}

// The complete new file takes the name, unless something other than a
// regular file has come to stand there meanwhile.
int takeName(int folder, const QByteArray& temporary, const QByteArray& name) {
    if (const int error = replaceable(folder, name))
        return error;
    return activeCalls->renameat(folder, temporary.constData(), folder, name.constData()) == 0
               ? 0
               : errno;
}

// A hidden name for an unnamed file, given only once it is complete.
int linkTemporary(int fd, int folder, QByteArray& temporary) {
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        temporary = temporaryName();
        const int error = linkUnnamed(fd, folder, temporary.constData());
        if (error != EEXIST) {
            if (error)
                temporary.clear();
            return error == EOPNOTSUPP ? NoUnnamedFiles : error;
        }
    }
    temporary.clear();
    return EEXIST;
}

// The new file is built without a name, so that a writer killed before it is
// complete leaves nothing: the kernel frees an unnamed file with its last
// descriptor.
int replaceUnnamed(int folder, const QByteArray& name, const std::optional<struct stat>& old,
                   QByteArrayView bytes) {
    if (!unnamedFilesCanBeNamed())
        return NoUnnamedFiles;
    const int fd = activeCalls->openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return makesNoUnnamedFiles(errno) ? NoUnnamedFiles : errno;
    QByteArray temporary;
    int error = fill(fd, old, bytes);
    if (!error)
        error = linkTemporary(fd, folder, temporary);
    error = closeAfter(fd, error);
    if (!error)
        error = takeName(folder, temporary, name);
    if (error && !temporary.isEmpty())
        ::unlinkat(folder, temporary.constData(), 0);
    return error;
}

int openTemporary(int folder, QByteArray& name) {
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        name = temporaryName();
        const int fd = activeCalls->openat(
            folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Where no unnamed file can be had, the new file is built under a hidden
// name, removed again whenever a step fails.
int replaceNamed(int folder, const QByteArray& name, const std::optional<struct stat>& old,
                 QByteArrayView bytes) {
    QByteArray temporary;
    const int fd = openTemporary(folder, temporary);
    if (fd < 0)
        return errno;
    int error = closeAfter(fd, fill(fd, old, bytes));
    if (!error)
        error = takeName(folder, temporary, name);
    if (error)
        ::unlinkat(folder, temporary.constData(), 0);
    return error;
}

int replaceInFolder(int folder, const QByteArray& name, QByteArrayView bytes) {
    std::optional<struct stat> old;
    if (const int error = replaceable(folder, name, &old))
        return error;
    const int error = replaceUnnamed(folder, name, old, bytes);
    return error == NoUnnamedFiles ? replaceNamed(folder, name, old, bytes) : error;
}

} // namespace

int openFileAt(int folder, const char* name, int flags, mode_t mode) {
    return ::openat(folder, name, flags, mode);
}

// Through /proc the link needs no privilege; without /proc, AT_EMPTY_PATH may
// still be allowed.
int linkUnnamed(int fd, int folder, const char* name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), folder, name, AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0)
        return errno;
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT && errno != EPERM)
        return errno;
    unnamedFilesUnnameable = true;
    return EOPNOTSUPP;
}

bool unnamedFilesCanBeNamed() {
    return !unnamedFilesUnnameable;
}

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
    // Held while the temporary may stand there, so that no sweep of another
    // process takes it for a killed writer's (one that cannot read the
    // folder cannot find it there either).
    LeftoverFolder held(folder);
    if (held.stillBusyAfter(BriefFolderWait)) {
        ::close(folder);
        return EWOULDBLOCK;
    }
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
