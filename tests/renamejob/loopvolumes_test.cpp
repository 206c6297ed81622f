#include "jobfixture.h"

#include "faultyfileops.h"
#include "renamejob/jobtexts.h"
#include "support/inodenumbers.h"
#include "support/volumes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lets the kernel go of every item it holds that is not in use, as memory
// pressure would. Only the volume of that folder is written out first: a
// sync of every volume would wait for any FUSE volume whose daemon another
// test keeps stopped.
bool dropCaches(const QString& folder) {
    const int volume =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (volume < 0)
        return false;
    const bool synced = ::syncfs(volume) == 0;
    ::close(volume);
    if (!synced)
        return false;
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "2", 1) == 1;
    return ::close(fd) == 0 && written;
}

// The batch folder "src" is a volume of its own, mounted for the test (as
// root) on an image in a folder beside the test's, or an overlay of two
// folders there; whatever is mounted goes again at the end.
class LoopVolume : public JobFixture {
protected:
    QTemporaryDir outside;
    volumes::LoopVolume volume;

    void TearDown() override { unmount(); }

    static std::optional<QString> why(const QString& notMounted) {
        return notMounted.isEmpty() ? std::nullopt : std::optional<QString>(notMounted);
    }
    std::optional<QString> mountExt4(int inodeSize) {
        return why(volume.mountExt4(src, {"-I", QString::number(inodeSize)}));
    }
    std::optional<QString> mountExfat() { return why(volume.mountExfat(src)); }
    // An overlay of the folder "lower" under the folder "upper", both
    // beside the test's folder, on the same volume as it.
    std::optional<QString> mountOverlay() {
        return why(volume.mountOverlay(outside.filePath("lower"), outside.filePath("upper"),
                                       outside.filePath("work"), src));
    }
    void unmount() { volume.unmount(); }
    void putOutside(const QString& rel, const QByteArray& content) {
        const QString path = outside.filePath(rel);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(writeBytes(path, content)) << rel.toStdString();
    }
    // The user deletes a file and saves a new one of that name, which the
    // volume gives the freed inode number (tried for where it keeps its own).
    void replace(const QString& path, const QByteArray& content, bool sameNumber) {
        const ino_t number = inodeOf(path);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkpath(src + "/aside"));
        if (!sameNumber || !makeFileWithInode(path, number, content, src + "/aside")) {
            ASSERT_TRUE(writeBytes(path, content));
        }
    }
    void emptySrc() {
        for (const QFileInfo& item :
             QDir(src).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            ASSERT_TRUE(item.isDir() ? QDir(item.filePath()).removeRecursively()
                                     : QFile::remove(item.filePath()));
    }
    // Where the job placed the item of that row's old path.
    QString placedAt(const QString& oldPath) const {
        for (const UndoRow& row : host.journal.rows())
            if (row.oldPath == oldPath)
                return row.newPath;
        return {};
    }
    void append(const QString& path, const QByteArray& more) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append) && file.write(more) == more.size());
    }
    Tree treeWithout(const QStringList& tops) const {
        Tree t = tree();
        std::erase_if(t, [&](const auto& item) {
            return std::any_of(tops.begin(), tops.end(), [&](const QString& top) {
                return item.first == top || item.first.startsWith(top + u'/');
            });
        });
        return t;
    }
};

} // namespace

// On ext4 with 128-byte inodes no birth time is kept, and a freed inode
// number goes to the next new file at once. The walk vouches for no listing
// there, and Undo tells the user's new file under a reused number from the
// job's by its file handle: it stays, while a file the user only changed
// goes back, as on ext4 with birth times.
TEST_F(LoopVolume, Ext4UndoTellsAReusedNumberFromTheItemWithOrWithoutBirthTimes) {
    for (const int inodeSize : {128, 256}) {
        SCOPED_TRACE("ext4 with " + std::to_string(inodeSize) + "-byte inodes");
        if (const auto why = mountExt4(inodeSize))
            GTEST_SKIP() << why->toStdString();
        freshHost();
        arrange({{"src/a.txt", "A"}, {"src/b.txt", "B"}, {"src/c.txt", "C"}});
        walkIntoBatch("src");
        ASSERT_EQ(host.paths.size(), 3);
        for (const ino_t listed : host.listedInodes)
            EXPECT_EQ(listed != 0, inodeSize == 256) << "the listing vouched for";
        ASSERT_TRUE(runJob());
        const QString renamedB = placedAt(src + "/b.txt");
        const QString renamedC = placedAt(src + "/c.txt");
        ASSERT_FALSE(renamedB.isEmpty() || renamedC.isEmpty());
        replace(renamedB, "the user's new file", true);
        append(renamedC, " and more");

        ASSERT_TRUE(runUndo());
        EXPECT_EQ(treeWithout({"src/aside", "src/lost+found"}),
                  Tree({{"src/a.txt", "A"},
                        {renamedB.mid(dir.path().size() + 1), "the user's new file"},
                        {"src/c.txt", "C and more"}}))
            << describe(tree());
        EXPECT_EQ(host.journal.count(), 1);
        unmount();
    }
}

// Renaming an item of an overlay's lower layer copies it up, with a new
// birth time, and its folder with it: Undo takes back every row, of the
// lower layer and of the upper one.
TEST_F(LoopVolume, OverlayUndoTakesBackItemsCopiedUpByTheJob) {
    putOutside("lower/a.txt", "A");
    putOutside("lower/b.txt", "B");
    putOutside("lower/d/c.txt", "C");
    putOutside("upper/u.txt", "U");
    if (const auto why = mountOverlay())
        GTEST_SKIP() << why->toStdString();
    const Tree before = tree();
    ASSERT_EQ(before.size(), 5u) << describe(before);
    walkIntoBatch("src");
    ASSERT_EQ(host.paths.size(), 4);
    ASSERT_TRUE(runJob());
    ASSERT_EQ(tree().count("src/a.txt") + tree().count("src/d/c.txt"), 0u) << describe(tree());

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), before) << describe(tree());
    EXPECT_TRUE(host.journal.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
}

// On exFAT through FUSE the driver makes inode numbers up, for files and
// folders, and makes them up anew once the kernel has let the items go:
// Undo still takes every row back by what the volume keeps, and still
// refuses a file the user replaced or changed since.
TEST_F(LoopVolume, FuseUndoKnowsItemsWhoseNumbersWereMadeUpAnew) {
    if (const auto why = mountExfat())
        GTEST_SKIP() << why->toStdString();
    if (!dropCaches(src))
        GTEST_SKIP() << "the kernel's caches cannot be dropped here (root is needed)";
    for (const bool userActs : {false, true}) {
        SCOPED_TRACE(userActs ? "the user replaced one file and changed another"
                              : "nobody touched the files");
        freshHost();
        emptySrc();
        const Tree before = {{"src/a.txt", "A"},
                             {"src/b.txt", "B"},
                             {"src/F", "<dir>"},
                             {"src/F/c.txt", "C"},
                             {"src/G", "<dir>"}};
        arrange(before);
        walkIntoBatch("src");
        addToBatch("src/G");
        ASSERT_EQ(host.paths.size(), 4);
        ASSERT_TRUE(runJob());
        const QString renamedB = placedAt(src + "/b.txt");
        const QString renamedC = placedAt(src + "/F/c.txt");
        ASSERT_FALSE(renamedB.isEmpty() || renamedC.isEmpty());
        if (userActs) {
            replace(renamedB, "the user's new file", false);
            append(renamedC, " and more");
        }
        ASSERT_TRUE(dropCaches(src));

        ASSERT_TRUE(runUndo());
        Tree after = before;
        if (userActs) {
            after.erase("src/b.txt");
            after.erase("src/F/c.txt");
            after[renamedB.mid(dir.path().size() + 1)] = "the user's new file";
            after[renamedC.mid(dir.path().size() + 1)] = "C and more";
        }
        EXPECT_EQ(treeWithout({"src/aside"}), after) << describe(tree());
        EXPECT_EQ(host.journal.count(), userActs ? 2 : 0);
    }
}

// A copy onto a card by random numbers looks for a free name there off the
// window's thread: while the look waits, as a call on a volume that stopped
// answering waits, the window's event loop turns. The look used to wait on
// the window's thread, which a stopped card held for good.
TEST_F(LoopVolume, ACopyOntoACardLooksForARandomNameWhileTheWindowTurns) {
    if (const auto why = mountExfat())
        GTEST_SKIP() << why->toStdString();
    const QString album = src + "/album";
    ASSERT_TRUE(QDir().mkpath(album));
    arrange({{"dst/a.txt", "A"}, {"dst/b.txt", "B"}});
    addToBatch("dst/a.txt");
    addToBatch("dst/b.txt");
    host.settings.UseCopyFile = true;
    host.settings.DefaultTargetFolder = album;
    host.settings.RenameMenuIndex = "5";
    int draw = 0;
    host.blocks.GetRandomNumber = [&draw] { return QString::number(++draw); };
    FaultyFileOps stopping(ops);
    std::atomic<int> heldTheWindow{0};
    stopping.before = [&](const QString& op, const QString& path) {
        if (op != "identity" || !path.startsWith(album + '/'))
            return;
        // Goes on once the window's thread has turned, or after a while.
        const auto turned = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [turned] { *turned = true; }, Qt::QueuedConnection);
        const QDeadlineTimer deadline(2000);
        while (!*turned && !deadline.hasExpired())
            QThread::msleep(1);
        heldTheWindow += !*turned;
    };
    ASSERT_TRUE(runJob(stopping));
    EXPECT_EQ(heldTheWindow, 0) << "a look at the card held the window's thread";
    EXPECT_EQ(QDir(album).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
