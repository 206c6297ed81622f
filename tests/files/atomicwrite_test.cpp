/*
 * Exercises FolderItem::writeTextAtomically against full disks, size limits, failing system calls,
 * links, special files, killed writers and a locked folder, checking that a failed save leaves the
 * old content in place and no temporary beside it. Faults arise in two ways: real limits and
 * mounts set up in a forked child, which reports through its exit code, and substituted system
 * calls installed with fw::setAtomicWriteCallsForTesting. Tests that substitute calls in their own
 * process pass nullptr when done, before they examine the folder.
 */
#include "files/atomicfile.h"
#include "files/folderitem.h"
#include "support/foreignlock.h"
#include "support/nonregularfiles.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using fw::FolderItem;

namespace {

// verdict() compares the file with exactly these bytes, so a test that uses it must write them
// before the fault sets in.
const QByteArray OldBytes = "<plist>the user's own settings</plist>\n";

// An x takes one byte in UTF-8, so the count is also the size on disk and can be set against
// limits given in bytes.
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
    // Kept apart from the failures so that the parent can skip the test instead of failing it.
    NoFileSystem = 77,
};

// Stops at the first mismatch, so the code names the earliest thing found wrong: the result, then
// the error, then the old content, then the folder. The folder must hold nothing but file, as any
// other entry counts as a leftover.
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

// Gives the text stored in the link without resolving it, so a relative target stays relative.
// readlink writes no terminating zero, hence the explicit length. A null string means the path
// could not be read as a link, for instance because a regular file has taken its place.
QString linkText(const QString& link) {
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

// Runs body in a forked copy, so that limits, mounts, substituted calls and fatal signals do not
// touch the test process. _exit skips the exit handlers and buffered output the child inherited.
// Only the low eight bits of body's value come back: a -1 from body arrives as 255, while a -1
// from this function means that fork or waitpid failed. Death by a signal gives 128 plus its
// number.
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
    // The second unshare is tried only when the first is refused, and each later step runs only if
    // the one before it succeeded. The kernel lets an unprivileged process write gid_map only
    // after setgroups has been denied, so that write has to come first.
    const bool privateMounts =
        ::unshare(CLONE_NEWNS) == 0 ||
        (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
         writeBytes("/proc/self/setgroups", "deny") &&
         writeBytes("/proc/self/uid_map",
                    QByteArray::number(::getuid()) + " " + QByteArray::number(::getuid()) + " 1") &&
         writeBytes("/proc/self/gid_map",
                    QByteArray::number(::getgid()) + " " + QByteArray::number(::getgid()) + " 1"));
    // Making the whole tree private has to precede the tmpfs mount, which could otherwise
    // propagate to the namespace the child came from. The mount goes away with the namespace when
    // the child exits.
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
        // With SIGXFSZ ignored, a write past this limit fails with EFBIG instead of killing the
        // child. OldBytes is on disk already, and of the 4096 new bytes at most 1024 fit into a
        // file, so the save fails part-way through.
        const rlimit limit{1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return -1;
        return verdict(file, file.writeTextAtomically(bigText(4096)), EFBIG);
    });
    EXPECT_EQ(code, Passed);
    EXPECT_EQ(readBytes(file.path()), OldBytes);
    // Hidden entries are listed too, since a temporary may bear a name that starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{file.name()});
}

TEST(AtomicWrite, AFullFileSystemKeepsTheOldFileAndIsReported) {
    QTemporaryDir dir;
    const int code = runInChild([&] {
        // The mount comes before the old file is written, because it covers whatever the folder
        // held. The parent does not see this file system, so all checks on it are made in the
        // child and only the code is looked at below.
        if (!mountSmallFileSystem(dir.path()))
            return int(NoFileSystem);
        const FolderItem file(dir.filePath("com.Quindle.plist"));
        if (!writeBytes(file.path(), OldBytes))
            return -1;
        // The new text is four times what the file system holds.
        return verdict(file, file.writeTextAtomically(bigText(256 * 1024)), ENOSPC);
    });
    if (code == NoFileSystem)
        GTEST_SKIP() << "this system lets no test mount a small file system";
    EXPECT_EQ(code, Passed);
}

namespace {

ssize_t noRoom(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}
// Takes a few bytes at a time, then finds the disk full.
ssize_t fullAfterSixteenBytes(int fd, const void* data, size_t size) {
    // The descriptor's own offset tells how much was taken, so no counter has to be reset between
    // runs. For a text of 100 bytes the offset goes 0, 7, 14, 21: three short writes succeed and
    // the fourth call fails. A writer that ignored short counts would not get that far.
    if (::lseek(fd, 0, SEEK_CUR) >= 16)
        return noRoom(fd, data, size);
    return ::write(fd, data, std::min<size_t>(size, 7));
}
// A return of 0 sets no errno, yet the table below expects ENOSPC: the writer has to supply the
// error itself and must not retry for ever.
ssize_t takesNothing(int, const void*, size_t) {
    return 0;
}
int lostOnFlush(int) {
    errno = EIO;
    return -1;
}
// The descriptor is really closed first, so no run leaks one, and errno is set afterwards so that
// the real close cannot change it.
int lostOnClose(int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
}
int renameRefused(int, const char*, int, const char*) {
    errno = EROFS;
    return -1;
}

// One substituted set of calls and the error code the save must report for it.
struct Fault {
    const char* name;
    fw::AtomicWriteCalls calls;
    int error;
};

// Each row replaces a single call and keeps the real ones for the rest, which pins the failure to
// one step. How the new file is opened is left to taking(), so that every row can be combined with
// every way.
const Fault Faults[] = {
    {"no room for the first byte", {noRoom, ::fsync, ::close, ::renameat}, ENOSPC},
    {"the disk fills part-way", {fullAfterSixteenBytes, ::fsync, ::close, ::renameat}, ENOSPC},
    {"a write that takes nothing", {takesNothing, ::fsync, ::close, ::renameat}, ENOSPC},
    {"the flush to disk fails", {::write, lostOnFlush, ::close, ::renameat}, EIO},
    {"closing reports a lost write", {::write, ::fsync, lostOnClose, ::renameat}, EIO},
    {"the rename is refused", {::write, ::fsync, ::close, renameRefused}, EROFS},
};

// Where the new file is built: unnamed where the system offers that, under
// a hidden name where it refuses.
int refusedAs(int error, int folder, const char* name, int flags, mode_t mode) {
    // O_TMPFILE includes the bits of O_DIRECTORY on Linux, so the whole mask is compared; testing
    // for any common bit would also refuse an ordinary opening of a folder.
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = error;
        return -1;
    }
    return ::openat(folder, name, flags, mode);
}
int noUnnamedFilesHere(int folder, const char* name, int flags, mode_t mode) {
    return refusedAs(EOPNOTSUPP, folder, name, flags, mode);
}
// A kernel that does not know O_TMPFILE sees only an attempt to open a folder for writing, which
// it refuses with EISDIR. The writer must take this as a missing feature, not as a fault of the
// target.
int kernelBeforeUnnamedFiles(int folder, const char* name, int flags, mode_t mode) {
    return refusedAs(EISDIR, folder, name, flags, mode);
}

struct Way {
    const char* name;
    int (*openat)(int, const char*, int, mode_t);
};

const Way Ways[] = {
    {"built unnamed", fw::openFileAt},
    {"a file system without unnamed files", noUnnamedFilesHere},
    {"a kernel that predates unnamed files", kernelBeforeUnnamedFiles},
};

// Works on its own copy of calls, so the shared row in Faults stays unchanged for the next way.
fw::AtomicWriteCalls taking(fw::AtomicWriteCalls calls, const Way& way) {
    calls.openat = way.openat;
    return calls;
}

// Keeps the substitution in force for the life of the object, so it also ends when a block is left
// early. Declare the table before this object, as the tests do, so that it is destroyed later.
struct FaultyCalls {
    explicit FaultyCalls(const fw::AtomicWriteCalls& calls) {
        fw::setAtomicWriteCallsForTesting(&calls);
    }
    ~FaultyCalls() { fw::setAtomicWriteCallsForTesting(nullptr); }
};

} // namespace

// Three ways by six faults give 18 combinations, each in a fresh folder. Every one saves twice,
// once over an existing file and once under a new name, because a failed save must neither harm
// the first nor create the second.
TEST(AtomicWrite, AFailureAtAnyStepKeepsTheOldFileOrMakesNone) {
    for (const Way& way : Ways) {
        for (const Fault& fault : Faults) {
            SCOPED_TRACE(std::string(fault.name) + ", " + way.name);
            QTemporaryDir dir;
            const FolderItem file(dir.filePath("Default Set.plist"));
            const FolderItem fresh(dir.filePath("New Set.plist"));
            ASSERT_TRUE(writeBytes(file.path(), OldBytes));
            // Differs from the 0644 that the common umask of 022 would give, so a file put back
            // with default permissions would show.
            ASSERT_EQ(::chmod(QFile::encodeName(file.path()).constData(), 0640), 0);
            {
                const fw::AtomicWriteCalls calls = taking(fault.calls, way);
                FaultyCalls faulty(calls);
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
            // The absence of New Set.plist matters as much as that of a temporary: the failed save
            // must not have made it.
            EXPECT_EQ(file.parent().entryNames(), QStringList{file.name()})
                << "nothing left behind";
        }
    }
}

TEST(AtomicWrite, EveryWayReplacesAndMakesFilesAndLeavesNothingElse) {
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        QTemporaryDir dir;
        const FolderItem file(dir.filePath("Default Set.plist"));
        const FolderItem fresh(dir.filePath("New Set.plist"));
        ASSERT_TRUE(writeBytes(file.path(), OldBytes));
        {
            // Only the opening call varies here; the other calls are the real ones, so both saves
            // must succeed whichever way the file is built.
            const fw::AtomicWriteCalls calls = taking({::write, ::fsync, ::close, ::renameat}, way);
            FaultyCalls taken(calls);
            EXPECT_TRUE(file.writeTextAtomically("new").ok);
            EXPECT_TRUE(fresh.writeTextAtomically("fresh").ok);
        }
        EXPECT_EQ(readBytes(file.path()), "new");
        EXPECT_EQ(readBytes(fresh.path()), "fresh");
        EXPECT_EQ(file.parent().entryNames(), QStringList({file.name(), fresh.name()}));
    }
}

TEST(AtomicWrite, AReplacedFileKeepsItsPermissionsANewOneGetsTheUsual) {
    QTemporaryDir dir;
    const FolderItem file(dir.filePath("kept.plist"));
    ASSERT_TRUE(writeBytes(file.path(), OldBytes));
    // Others may read but the group may not, a mode that the usual masks do not produce, so it can
    // only have come from the old file.
    ASSERT_EQ(::chmod(QFile::encodeName(file.path()).constData(), 0604), 0);
    ASSERT_TRUE(file.writeTextAtomically("new").ok);
    const FolderItem fresh(dir.filePath("new.plist"));
    ASSERT_TRUE(fresh.writeTextAtomically("new").ok);

    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the new file must have 0666 & ~022, which is 0644.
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

TEST(AtomicWrite, ALinkIsKeptAndTheFileItLeadsToReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("dotfiles/sub"));
    const QString real = dir.filePath("dotfiles/Default Set.plist");
    struct Case {
        const char* name;
        QString linkTarget; // as the link holds it
    };
    const Case cases[] = {
        {"absolute link", real},
        {"relative link", "dotfiles/Default Set.plist"},
        {"link to a link", "relay"},
    };
    // Gives the third case two hops: link.plist leads to relay, and relay to the real file.
    ASSERT_TRUE(QFile::link(real, dir.filePath("relay")));
    for (const Case& c : cases) {
        // Restores the old content each round. As each case then writes its own name, the text
        // found afterwards can only come from that round.
        ASSERT_TRUE(writeBytes(real, OldBytes));
        const QString link = dir.filePath("link.plist");
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(c.linkTarget, link));
        EXPECT_EQ(FolderItem(link).followingLinks().path(), FolderItem(real).path()) << c.name;

        ASSERT_TRUE(FolderItem(link).writeTextAtomically(c.name).ok) << c.name;
        EXPECT_EQ(linkText(link), c.linkTarget) << c.name << ": the link stays as it was";
        EXPECT_EQ(readBytes(real), c.name);
        EXPECT_EQ(FolderItem(dir.filePath("dotfiles")).entryNames(),
                  QStringList({"Default Set.plist", "sub"}))
            << c.name << ": no temporary left beside the file";
    }
}

TEST(AtomicWrite, ALinkThatLeadsNowhereUsableIsNotWrittenThrough) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(dir.filePath("folder"), dir.filePath("to folder")));
    // A link that names itself, which the system gives up resolving with ELOOP.
    ASSERT_TRUE(QFile::link(dir.filePath("loop"), dir.filePath("loop")));
    struct Case {
        const char* name;
        int error;
    };
    // The error must tell why the target cannot be used, and the path must still be a link
    // afterwards, since putting a regular file in its place would hide the problem.
    for (const Case& c : {Case{"to folder", EISDIR}, Case{"loop", ELOOP}}) {
        const fw::Result written = FolderItem(dir.filePath(c.name)).writeTextAtomically("x");
        EXPECT_EQ(written.errorCode, c.error) << c.name;
        EXPECT_TRUE(FolderItem(dir.filePath(c.name)).isSymLink()) << c.name;
    }
    EXPECT_TRUE(FolderItem(dir.filePath("folder")).entryNames().isEmpty());
}

namespace {

using Maker = bool (*)(const QString&);

enum class Reached { ThroughALink, Directly };

struct SpecialTarget {
    const char* name;
    Maker make;
    Reached reached; // the file written is a link to the item, or the item
};

const SpecialTarget SpecialTargets[] = {
    {"a link to a pipe", makePipe, Reached::ThroughALink},
    {"a link to a device", makeCharDevice, Reached::ThroughALink},
    {"a link to a socket", makeSocket, Reached::ThroughALink},
    {"a pipe itself", makePipe, Reached::Directly},
    {"a device itself", makeCharDevice, Reached::Directly},
};

} // namespace

TEST(AtomicWrite, NothingButARegularFileIsEverReplaced) {
    for (const SpecialTarget& c : SpecialTargets) {
        SCOPED_TRACE(c.name);
        const bool throughLink = c.reached == Reached::ThroughALink;
        QTemporaryDir dir;
        const QString special = dir.filePath("special");
        ASSERT_TRUE(c.make(special));
        // Taken before the save and compared afterwards, so an item replaced by something else at
        // the same path is noticed.
        const Node before = nodeAt(special);
        const FolderItem file(throughLink ? dir.filePath("com.Quindle.plist") : special);
        if (throughLink) {
            ASSERT_TRUE(QFile::link(special, file.path()));
        }

        const fw::Result written = file.writeTextAtomically(bigText(100));
        EXPECT_FALSE(written.ok);
        EXPECT_TRUE(fw::leadsToNoFile(written.errorCode)) << written.error.toStdString();
        EXPECT_EQ(nodeAt(special), before) << "the item stays itself";
        if (throughLink) {
            EXPECT_EQ(linkText(file.path()), special) << "the link stays as it was";
        }
        // Through a link the folder holds the item and the link; written directly, it holds the
        // item alone.
        EXPECT_EQ(FolderItem(dir.path()).entryNames().size(), throughLink ? 2 : 1)
            << "nothing left behind";
    }
}

namespace {

// Puts a pipe where the file being saved stands while its new text is written.
QByteArray swappedPath;
// A plain function pointer can capture nothing, so the path comes in through swappedPath, and
// setting that arms the swap. By the first write the save has already opened its new file, so a
// look at the target made only at the start would miss the pipe.
ssize_t pipeSwappedIn(int fd, const void* data, size_t size) {
    if (!swappedPath.isEmpty()) {
        ::unlink(swappedPath.constData());
        ::mkfifo(swappedPath.constData(), 0600);
        // Disarms the swap, so further writes of the same save pass straight through.
        swappedPath.clear();
    }
    return ::write(fd, data, size);
}

} // namespace

TEST(AtomicWrite, AnItemThatTakesTheFilesPlaceWhileItIsWrittenStays) {
    QTemporaryDir dir;
    const FolderItem file(dir.filePath("Mine.plist"));
    ASSERT_TRUE(writeBytes(file.path(), OldBytes));
    swappedPath = QFile::encodeName(file.path());
    const fw::AtomicWriteCalls calls{pipeSwappedIn, ::fsync, ::close, ::renameat};
    fw::setAtomicWriteCallsForTesting(&calls);
    // The save has to look at the target again after writing: it was a regular file when the save
    // began and is a pipe by the time the new file would take its place.
    const fw::Result written = file.writeTextAtomically(bigText(100));
    fw::setAtomicWriteCallsForTesting(nullptr);
    EXPECT_FALSE(written.ok);
    EXPECT_TRUE(fw::leadsToNoFile(written.errorCode)) << written.error.toStdString();
    EXPECT_EQ(nodeAt(file.path()).kind, mode_t(S_IFIFO)) << "the pipe was not replaced";
    EXPECT_EQ(file.parent().entryNames(), QStringList{file.name()}) << "nothing left behind";
}

namespace {

// A writer killed at the step where these calls take over.
ssize_t killedWhileWriting(int fd, const void* data, size_t size) {
    ::write(fd, data, size / 2);
    ::raise(SIGKILL);
    // Not reached, as SIGKILL can be neither caught nor ignored; for the same reason no clean-up
    // code of the writer runs.
    return -1;
}
int killedWhileFlushing(int) {
    ::raise(SIGKILL);
    return -1;
}

// The error stays 0 because no result comes back from a killed writer. These rows are not combined
// with Ways: a temporary with a name would outlive the process, while the system frees an unnamed
// one when its last descriptor closes.
const Fault Kills[] = {
    {"killed halfway through the text", {killedWhileWriting, ::fsync, ::close, ::renameat}, 0},
    {"killed while the text goes to disk", {::write, killedWhileFlushing, ::close, ::renameat}, 0},
};

} // namespace

TEST(AtomicWrite, AWriterKilledMidwayLeavesTheOldFileAndNothingElse) {
    for (const Fault& kill : Kills) {
        SCOPED_TRACE(kill.name);
        QTemporaryDir dir;
        const FolderItem file(dir.filePath("Big Set.plist"));
        ASSERT_TRUE(writeBytes(file.path(), OldBytes));
        // The calls are installed inside the child, so they die with it and the parent has nothing
        // to reset.
        const int code = runInChild([&] {
            fw::setAtomicWriteCallsForTesting(&kill.calls);
            file.writeTextAtomically(bigText(1024 * 1024));
            return 0;
        });
        // A code of 0 would mean that the save ran to its end and the substituted call never
        // struck.
        EXPECT_EQ(code, 128 + SIGKILL);
        EXPECT_EQ(readBytes(file.path()), OldBytes);
        // Hidden brings in names with a leading dot, and System brings in items such as pipes and
        // broken links, so no kind of leftover escapes the list.
        EXPECT_EQ(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            QStringList{file.name()})
            << "no temporary left behind";
    }
}

// A folder that another program holds for itself (a backup script's
// `flock -x`) takes no save: the save says so after a brief wait, and the
// old file stays as it was. It used to wait for as long as that program
// held the folder, the window dead meanwhile.
TEST(AtomicWrite, AFolderAnotherProgramHoldsKeepsTheOldFileAndIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FolderItem file(dir.filePath("Default Set.plist"));
    ASSERT_TRUE(writeBytes(file.path(), OldBytes));
    ForeignLock lock(dir.path());
    ASSERT_TRUE(lock.holding());
    // EWOULDBLOCK is what a lock request that does not wait reports while another process holds
    // the lock. No child is needed here, since the lock changes nothing in the test process
    // itself.
    EXPECT_EQ(verdict(file, file.writeTextAtomically(bigText(100)), EWOULDBLOCK), Passed);

    // The same save succeeds once the lock is gone, which shows that the lock alone had stopped
    // it.
    lock.release();
    ASSERT_TRUE(file.writeTextAtomically(bigText(100)));
    EXPECT_EQ(readBytes(file.path()), bigText(100).toUtf8());
}
