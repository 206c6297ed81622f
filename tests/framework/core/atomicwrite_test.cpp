/*
 * Checks that FolderItem::writeTextAtomically puts the whole new text in place or leaves the
 * folder as it was. Two tests run into real limits, a file size limit and a full tmpfs, within a
 * forked child, so that the limit ends with that process and its exit code brings the verdict
 * back. A table of faults then replaces single system calls inside the test process, to fail the
 * write at one step after another. The last test looks at the permission bits when nothing fails.
 */
#include "framework/core/atomicfile.h"
#include "framework/core/folderitem.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using fw::FolderItem;

namespace {

const QByteArray OldBytes = "<plist>the user's own settings</plist>\n";

QString bigText(int bytes) {
    return QString(bytes, u'x');
}

// What a child process found, as its exit code: checks made where the fault
// is in force, read by the parent after it has gone.
enum ChildVerdict : int {
    Passed = 0,
    ReportedSuccess = 1,
    WrongError = 2,
    OldFileChanged = 3,
    LeftoverFile = 4,
    NoFileSystem = 77,
};

// The reported result is judged before the state on disk, and the exit code names the first check
// that failed. The file must be the only entry of its folder, so a caller may lay nothing else
// beside it.
int verdict(const FolderItem& file, const fw::Result& result, int expectedError) {
    if (result.ok)
        return ReportedSuccess;
    if (result.errorCode != expectedError)
        return WrongError;
    if (readBytes(file.path()) != OldBytes)
        return OldFileChanged;
    if (file.parent().entryNames() != QStringList{file.name()})
        return LeftoverFile;
    return Passed;
}

// A child killed by a signal comes back as 128 plus the signal's number, apart from the verdicts,
// and -1 means that no child could be made or waited for. A body that returns -1 arrives as 255,
// since an exit status keeps eight bits. _exit skips the exit handlers and stdio buffers inherited
// from the parent, which would otherwise run or be written twice.
int runInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A small file system of our own in a private mount namespace, as an
// unprivileged user may make one. False where the system allows none.
bool mountSmallFileSystem(const QString& where) {
    const bool privateMounts =
        ::unshare(CLONE_NEWNS) == 0 ||
        (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
         writeBytes("/proc/self/setgroups", "deny") &&
         writeBytes("/proc/self/uid_map",
                    QByteArray::number(::getuid()) + " " + QByteArray::number(::getuid()) + " 1") &&
         writeBytes("/proc/self/gid_map",
                    QByteArray::number(::getgid()) + " " + QByteArray::number(::getgid()) + " 1"));
    // Mounts are made private first, or the tmpfs could spread to the namespace this one was
    // copied from.
    return privateMounts && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0, "size=64k") == 0;
}

} // namespace

TEST(AtomicWrite, AWriteLimitKeepsTheOldFileAndIsReported) {
    QTemporaryDir dir;
    const FolderItem file(dir.filePath("Default Set.plist"));
    ASSERT_TRUE(writeBytes(file.path(), OldBytes));
    const int code = runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Of the 4096 bytes only 1024 fit under the limit. With SIGXFSZ ignored the write fails
        // with EFBIG; by default the signal would kill the child before it could judge anything.
        const rlimit limit{1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return -1;
        return verdict(file, file.writeTextAtomically(bigText(4096)), EFBIG);
    });
    EXPECT_EQ(code, Passed);
    EXPECT_EQ(readBytes(file.path()), OldBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{file.name()});
}

TEST(AtomicWrite, AFullFileSystemKeepsTheOldFileAndIsReported) {
    QTemporaryDir dir;
    const int code = runInChild([&] {
        if (!mountSmallFileSystem(dir.path()))
            return int(NoFileSystem);
        // The old file is written after the mount, since the tmpfs covers whatever the folder held
        // before.
        const FolderItem file(dir.filePath("com.Quindle.plist"));
        if (!writeBytes(file.path(), OldBytes))
            return -1;
        // The new text is four times what the file system holds.
        return verdict(file, file.writeTextAtomically(bigText(256 * 1024)), ENOSPC);
    });
    if (code == NoFileSystem)
        GTEST_SKIP() << "this system lets no test mount a small file system";
    // The file lived in the child's mount namespace, so the verdict is all the parent can look at.
    EXPECT_EQ(code, Passed);
}

namespace {

ssize_t noRoom(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}
// Takes a few bytes at a time, then finds the disk full.
ssize_t fullAfterSixteenBytes(int fd, const void* data, size_t size) {
    // The descriptor's offset serves as the counter: at 0, 7 and 14 seven bytes are taken, at 21
    // the call fails. A writer reaches the fault only by going on after a short write.
    if (::lseek(fd, 0, SEEK_CUR) >= 16)
        return noRoom(fd, data, size);
    return ::write(fd, data, std::min<size_t>(size, 7));
}
// No errno is set here, yet the table expects ENOSPC: the writer itself has to turn a write of
// zero bytes into an error rather than try for ever.
ssize_t takesNothing(int, const void*, size_t) {
    return 0;
}
int lostOnFlush(int) {
    errno = EIO;
    return -1;
}
// The descriptor is really closed, so none leaks, and errno is set afterwards because close may
// change it.
int lostOnClose(int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
}
int renameRefused(int, const char*, int, const char*) {
    errno = EROFS;
    return -1;
}

struct Fault {
    const char* name;
    fw::AtomicWriteCalls calls;
    int error;
};

const Fault Faults[] = {
    {"no room for the first byte", {noRoom, ::fsync, ::close, ::renameat}, ENOSPC},
    {"the disk fills part-way", {fullAfterSixteenBytes, ::fsync, ::close, ::renameat}, ENOSPC},
    {"a write that takes nothing", {takesNothing, ::fsync, ::close, ::renameat}, ENOSPC},
    {"the flush to disk fails", {::write, lostOnFlush, ::close, ::renameat}, EIO},
    {"closing reports a lost write", {::write, ::fsync, lostOnClose, ::renameat}, EIO},
    {"the rename is refused", {::write, ::fsync, ::close, renameRefused}, EROFS},
};

// Puts the real calls back when the scope ends, before the test reads the files again. The calls
// are handed over by address, so they must outlive this object, as those in Faults do.
struct FaultyCalls {
    explicit FaultyCalls(const fw::AtomicWriteCalls& calls) {
        fw::setAtomicWriteCallsForTesting(&calls);
    }
    ~FaultyCalls() { fw::setAtomicWriteCallsForTesting(nullptr); }
};

} // namespace

TEST(AtomicWrite, AFailureAtAnyStepKeepsTheOldFileOrMakesNone) {
    for (const Fault& fault : Faults) {
        SCOPED_TRACE(fault.name);
        QTemporaryDir dir;
        const FolderItem file(dir.filePath("Default Set.plist"));
        const FolderItem fresh(dir.filePath("New Set.plist"));
        ASSERT_TRUE(writeBytes(file.path(), OldBytes));
        // 0640 differs from the 0644 a new file gets under the common umask of 022, so a file made
        // anew in its place would show.
        ASSERT_EQ(::chmod(QFile::encodeName(file.path()).constData(), 0640), 0);
        {
            FaultyCalls faulty(fault.calls);
            const fw::Result replaced = file.writeTextAtomically(bigText(100));
            const fw::Result made = fresh.writeTextAtomically(bigText(100));
            EXPECT_FALSE(replaced.ok);
            EXPECT_EQ(replaced.errorCode, fault.error);
            EXPECT_TRUE(replaced.error.startsWith(file.path())) << replaced.error.toStdString();
            EXPECT_FALSE(made.ok);
        }
        EXPECT_EQ(readBytes(file.path()), OldBytes);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file.path()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // One name left means that neither a temporary nor the fresh file stayed behind.
        EXPECT_EQ(file.parent().entryNames(), QStringList{file.name()}) << "nothing left behind";
    }
}

TEST(AtomicWrite, AReplacedFileKeepsItsPermissionsANewOneGetsTheUsual) {
    QTemporaryDir dir;
    const FolderItem file(dir.filePath("kept.plist"));
    ASSERT_TRUE(writeBytes(file.path(), OldBytes));
    ASSERT_EQ(::chmod(QFile::encodeName(file.path()).constData(), 0604), 0);
    ASSERT_TRUE(file.writeTextAtomically("new").ok);
    const FolderItem fresh(dir.filePath("new.plist"));
    ASSERT_TRUE(fresh.writeTextAtomically("new").ok);

    // The umask can only be read by setting it, hence the second call to restore it. With 022 the
    // fresh file is expected to have 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file.path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ASSERT_EQ(::stat(QFile::encodeName(fresh.path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(readBytes(file.path()), "new");
    EXPECT_EQ(file.parent().entryNames(), QStringList({file.name(), fresh.name()}));
}
