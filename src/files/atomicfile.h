#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cerrno>
#include <sys/types.h>

namespace fw {

// Replaces the content of the file at path (in the file system's own bytes)
// so that it holds either all of its old bytes or all of the new ones, never
// a part: the bytes go to a new file in the same folder that has no name until
// they have reached the disk, and only then does it take the file's name, so
// a writer killed midway leaves nothing behind (where the file system has no
// unnamed files, the new file is built under a hidden name instead, removed
// on every failure). A path that is a symbolic link is followed to the file
// it leads to, which is replaced while the link stays. Only a regular file
// is ever replaced: where the path leads to a folder, a device, a pipe or a
// socket, nothing is written and that item stays. An existing file keeps its
// permissions; a new one is made as open() would.
// Returns 0, or the errno of the first step that failed; a failure leaves the
// old file as it was and no temporary behind. EWOULDBLOCK where another
// process holds the folder for itself (LeftoverFolder) for longer than a
// brief wait: nothing is written then.
int replaceFileAtomically(const QByteArray& path, QByteArrayView bytes);

// Whether a writer's error says that its path led to something other than a
// regular file, which it left as it was: EISDIR for a folder, ENOTSUP for a
// device, a pipe or a socket.
inline bool leadsToNoFile(int error) {
    return error == EISDIR || error == ENOTSUP;
}

// Whether the error of opening a file without a name (O_TMPFILE) says that
// the file system makes no such files: kernels that predate them see a folder
// opened for writing.
inline bool makesNoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR;
}

// Gives a file opened without a name (O_TMPFILE) the name in folder; EEXIST
// when the name is taken. EOPNOTSUPP when this system lets no unnamed file be
// named: without /proc, and without the privilege AT_EMPTY_PATH asks for.
int linkUnnamed(int fd, int folder, const char* name);
// False once linkUnnamed() has found that no unnamed file can be named here,
// so that none need be built again to find that out.
bool unnamedFilesCanBeNamed();

// The path that a chain of symbolic links leads to, the path itself when it is
// no link. The last link's target need not exist; ELOOP for a chain that never
// ends, or the error of the step that could not be taken.
int followLinks(const QByteArray& path, QByteArray& target);

// openat() with its mode always given.
int openFileAt(int folder, const char* name, int flags, mode_t mode);

// The system calls of the writer that can fail for want of room or of a disk,
// replaceable by tests to make any one of them fail.
struct AtomicWriteCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    // Opening the new file; a test may refuse unnamed files (O_TMPFILE) here.
    int (*openat)(int folder, const char* name, int flags, mode_t mode) = openFileAt;
};
// Test hook: nullptr puts the system's own calls back.
void setAtomicWriteCallsForTesting(const AtomicWriteCalls* calls);

} // namespace fw
