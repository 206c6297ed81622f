#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <sys/types.h>

namespace fw {

// Replaces the content of the file at path (in the file system's own bytes)
// so that it holds either all of its old bytes or all of the new ones, never
// a part: the bytes go to a new hidden file in the same folder, reach the disk,
// and only then take the file's name. A path that is a symbolic link is
// followed to the file it leads to, which is replaced while the link stays. An
// existing file keeps its permissions; a new one is made as open() would.
// Returns 0, or the errno of the first step that failed; a failure leaves the
// old file as it was and no temporary behind.
int replaceFileAtomically(const QByteArray& path, QByteArrayView bytes);

// The path that a chain of symbolic links leads to, the path itself when it is
// no link. The last link's target need not exist; ELOOP for a chain that never
// ends, or the error of the step that could not be taken.
int followLinks(const QByteArray& path, QByteArray& target);

// The system calls of the writer that can fail for want of room or of a disk,
// replaceable by tests to make any one of them fail.
struct AtomicWriteCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
};
// Test hook: nullptr puts the system's own calls back.
void setAtomicWriteCallsForTesting(const AtomicWriteCalls* calls);

} // namespace fw
