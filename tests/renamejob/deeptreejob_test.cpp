#include "jobfixture.h"

#include "framework/core/task.h"
#include "support/deeptrees.h"
#include "support/volumes.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

using namespace std::chrono_literals;

namespace {

// The folders this process opens by name in an open one, counted while
// `countingFolders` is set; each call is passed on to the system's own.
std::atomic<bool> countingFolders = false;
std::atomic<int> foldersOpened = 0;

template <class Call> Call systemsOwn(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

int passOn(const char* which, int folder, const char* path, int flags, va_list rest) {
    using Call = int (*)(int, const char*, int, ...);
    static const Call openat = systemsOwn<Call>("openat");
    static const Call openat64 = systemsOwn<Call>("openat64");
    const mode_t mode =
        (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(rest, int)) : 0;
    if (countingFolders && (flags & O_DIRECTORY))
        ++foldersOpened;
    return (which[6] ? openat64 : openat)(folder, path, flags, mode);
}

} // namespace

extern "C" int openat(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const int fd = passOn("openat", folder, path, flags, rest);
    va_end(rest);
    return fd;
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const int fd = passOn("openat64", folder, path, flags, rest);
    va_end(rest);
    return fd;
}

namespace {

class DeepTreeJob : public JobFixture {
protected:
    void TearDown() override {
        countingFolders = false;
        fw::setYieldTimeSlice(10ms);
    }
    // The folders a run opens by name.
    int foldersOpenedBy(const std::function<bool()>& run) {
        foldersOpened = 0;
        countingFolders = true;
        const bool ran = run();
        countingFolders = false;
        EXPECT_TRUE(ran);
        return foldersOpened;
    }
    void renamesTheTreeOpeningEachLevelAFewTimes(int depth);
};

// The rows of a tree dropped with the subfolder option, a chain of folders
// with sixteen files spread evenly down it, are renamed and taken back
// whether the list has them from the top down or from the bottom up (as a
// sort by path puts a folder's subfolders before its own files): each row's
// folder is opened from the level the row before it left open, so that the
// job and its Undo open each level of the tree a few times in all, not once
// for each row below it. On the local disk, on an exFAT card through FUSE
// (whose numbers are made up) and on sshfs. The depth: deep enough that a
// row's folder opened from the top costs many times what the bound allows,
// shallow enough for the whole tree to be looked at by its paths, and on a
// volume whose every look goes to its daemon, for the suite to stay quick.
void DeepTreeJob::renamesTheTreeOpeningEachLevelAFewTimes(int depth) {
    const int every = depth / 15;
    ASSERT_TRUE(layDeepChain(QFile::encodeName(src), "chain", depth, every));
    walkIntoBatch("src/chain");
    const int rows = int(host.paths.size());
    ASSERT_EQ(rows, filesInDeepChain(depth, every));
    QStringList topDown;
    for (const QString& path : host.paths)
        topDown << QDir(dir.path()).relativeFilePath(path);
    QStringList bottomUp = topDown;
    std::reverse(bottomUp.begin(), bottomUp.end());
    const Tree before = tree();
    // The deepest row's folder is reached once from the top; every other
    // row's folder then lies a few levels from the one before.
    const int bound = 2 * depth + 10 * rows;
    for (const QStringList& order : {topDown, bottomUp}) {
        SCOPED_TRACE(order == topDown ? "from the top down" : "from the bottom up");
        listInOrder(order);
        host.anzahlDatei = rows;
        EXPECT_LE(foldersOpenedBy([&] { return runJob(); }), bound);
        ASSERT_EQ(host.journal.count(), rows);
        for (int i = 0; i < rows; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(host.cell(i), QString::number(i) + ".txt");
            EXPECT_FALSE(host.journal.at(i).skipped);
        }
        EXPECT_LE(foldersOpenedBy([&] { return runUndo(); }), bound);
        EXPECT_TRUE(host.journal.isEmpty());
        EXPECT_EQ(tree(), before);
    }
}

TEST_F(DeepTreeJob, EachRowsFolderIsOpenedFromTheLevelTheRowBeforeLeftOpen) {
    renamesTheTreeOpeningEachLevelAFewTimes(1500);
}

TEST_F(DeepTreeJob, OnAnExfatCardEachRowsFolderIsOpenedFromTheLevelTheRowBeforeLeftOpen) {
    volumes::LoopVolume card;
    if (const QString why = card.mountExfat(src); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    renamesTheTreeOpeningEachLevelAFewTimes(450);
}

TEST_F(DeepTreeJob, OnSshfsEachRowsFolderIsOpenedFromTheLevelTheRowBeforeLeftOpen) {
    QTemporaryDir remote;
    ASSERT_TRUE(remote.isValid());
    volumes::SshfsVolume sshfs;
    if (const QString why = sshfs.mount(remote.path(), src); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    renamesTheTreeOpeningEachLevelAFewTimes(450);
}

} // namespace
