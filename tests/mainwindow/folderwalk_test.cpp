#include "mainwindow/folderwalk.h"

#include "intakefixture.h"
#include "support/rawfiles.h"

#include "framework/core/clock.h"
#include "framework/core/filenames.h"
#include "support/deeptrees.h"
#include "support/inodenumbers.h"

#include <gtest/gtest.h>

#include <QDirIterator>

#include <functional>
#include <map>
#include <set>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes a folder's entries undeletable for as long as it lives: by taking
// away its write permission, or for root, who ignores permissions, by the
// immutable flag where the file system has one.
class Undeletable {
public:
    explicit Undeletable(const QString& folder) : path_(QFile::encodeName(folder)) {
        if (::geteuid() != 0) {
            active_ = ::chmod(path_.constData(), 0555) == 0;
            return;
        }
        active_ = setImmutable(true);
    }
    ~Undeletable() {
        if (!active_)
            return;
        if (::geteuid() != 0)
            ::chmod(path_.constData(), 0755);
        else
            setImmutable(false);
    }
    bool active() const { return active_; }

private:
    bool setImmutable(bool on) {
        const int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QByteArray path_;
    bool active_ = false;
};

class SubfolderDeleteLoopTest : public IntakeFixture {
protected:
    QStringList everythingIn(const QString& folder) {
        QStringList found;
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next().mid(folder.size() + 1);
        found.sort();
        return found;
    }
};

TEST_F(SubfolderDeleteLoopTest, EmptiesANestedTreeAndKeepsTheFolder) {
    const QString folder = makeFolder("temp");
    makeFile("temp/a.txt");
    makeFile("temp/.hidden");
    makeFile("temp/sub/deeper/b.txt");
    makeFile("temp/Tool.app/Contents/Info.plist");
    makeFolder("temp/empty");
    EXPECT_TRUE(FolderWalk::SubfolderDeleteLoop(fw::FolderItem(folder)));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(everythingIn(folder), QStringList());
}

TEST_F(SubfolderDeleteLoopTest, LinksAreDeletedNeverWhatTheyPointTo) {
    const QString folder = makeFolder("temp");
    const QString outsideFile = makeFile("outside/keep.txt");
    makeLink(outsideFile, "temp/file-link");
    makeLink(path("outside"), "temp/folder-link");
    makeLink(folder, "temp/loop");
    EXPECT_TRUE(FolderWalk::SubfolderDeleteLoop(fw::FolderItem(folder)));
    EXPECT_EQ(everythingIn(folder), QStringList());
    EXPECT_EQ(everythingIn(path("outside")), QStringList({"keep.txt"}));
}

TEST_F(SubfolderDeleteLoopTest, NothingToDoForAFileALinkOrAMissingItem) {
    const QString file = makeFile("plain.txt");
    makeFile("target/inside.txt");
    const QString link = makeLink(path("target"), "link-to-folder");
    for (const QString& item : {file, link, path("missing"), QString()})
        EXPECT_TRUE(FolderWalk::SubfolderDeleteLoop(fw::FolderItem(item))) << item.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(everythingIn(path("target")), QStringList({"inside.txt"}));
}

TEST_F(SubfolderDeleteLoopTest, AnEntryThatCannotGoIsReportedAndTheRestStillGoes) {
    const QString folder = makeFolder("temp");
    makeFile("temp/a-first.txt");
    makeFile("temp/stuck/kept.txt");
    makeFile("temp/z-last/b.txt");
    {
        Undeletable guard(path("temp/stuck"));
        if (!guard.active())
            GTEST_SKIP() << "no way to make an entry undeletable here";
        const fw::Result result = FolderWalk::SubfolderDeleteLoop(fw::FolderItem(folder));
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(everythingIn(folder), QStringList({"stuck", "stuck/kept.txt"}));
    }
}

TEST_F(IntakeFixture, VisibleEntriesOfAnUnreadableFolderAreNone) {
    int taken = 0;
    const auto take = [&](const FolderWalk::Item&) { ++taken; };
    EXPECT_FALSE(FolderWalk::visibleEntries(fw::FolderItem(path("missing")), take));
    EXPECT_FALSE(FolderWalk::visibleEntries(fw::FolderItem(makeFile("file")), take));
    EXPECT_TRUE(FolderWalk::SubfolderLoop(fw::FolderItem(path("missing")), take));
    EXPECT_EQ(taken, 0);
}

TEST_F(IntakeFixture, DeepTreesAreWalkedWithoutRecursion) {
    // 500 levels: every level is reached, in both walks, and both end.
    QString relative = "deep";
    for (int i = 0; i < 500; ++i)
        relative += "/d";
    const QString leaf = makeFile(relative + "/leaf.txt");
    QStringList found;
    EXPECT_TRUE(FolderWalk::SubfolderLoop(
        fw::FolderItem(path("deep")), [&](const FolderWalk::Item& item) { found << item.path(); }));
    EXPECT_EQ(found, QStringList({leaf}));
    EXPECT_TRUE(FolderWalk::SubfolderDeleteLoop(fw::FolderItem(path("deep"))));
    EXPECT_TRUE(QDir(path("deep")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A tree deeper than the files the process may still open, with a folder
// waiting beside the one the walk goes down at every level: every file is
// found and the listing is whole, and the tree is emptied. The walk used to
// keep each such level open, ran out of files to open, and left the waiting
// folders out.
TEST_F(IntakeFixture, ATreeDeeperThanTheFilesLeftToOpenIsWalkedWhole) {
    constexpr int Depth = 150;
    const QString comb = path("comb");
    ASSERT_TRUE(layComb(comb, Depth));
    for (const int spare : {40, 3}) {
        SCOPED_TRACE(spare);
        int found = 0;
        FolderWalk::WalkEnd end;
        {
            const FewOpenFiles few(spare);
            ASSERT_TRUE(few.set());
            FolderWalk::subfolderSteps(
                fw::FolderItem(comb), [&](const FolderWalk::Item&) { ++found; }, end)
                .finish();
        }
        EXPECT_EQ(found, 3 * Depth + 1);
        EXPECT_TRUE(end.allRead);
        EXPECT_TRUE(end.listed) << end.listed.error.toStdString();
    }
    fw::Result emptied;
    {
        const FewOpenFiles few(3);
        ASSERT_TRUE(few.set());
        emptied = FolderWalk::SubfolderDeleteLoop(fw::FolderItem(comb));
    }
    EXPECT_TRUE(emptied) << emptied.error.toStdString();
    EXPECT_TRUE(QDir(comb).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Trees of 20,000 and 100,000 levels, far past the longest path: the walk
// lists every file, each in the folder its levels lead to, and the tree is
// emptied, with a few descriptors whatever the depth. Each level used to cost
// as much as all those above it (the folder's path and trail copied, a
// folder let go opened again from the top), and the walk of 100,000 levels
// did not end.
TEST_F(IntakeFixture, TreesFarPastTheLongestPathAreWalkedAndEmptied) {
    constexpr int FileEvery = 5000;
    for (const int depth : {20000, 100000}) {
        SCOPED_TRACE(depth);
        const QTemporaryDir dir(deepTreeFolderTemplate());
        ASSERT_TRUE(dir.isValid());
        const QString chain = dir.filePath("chain");
        const DeepTreeRemover remover(chain);
        ASSERT_TRUE(layDeepChain(QFile::encodeName(dir.path()), "chain", depth, FileEvery));
        int found = 0;
        qsizetype deepest = 0;
        qsizetype deepestPath = 0;
        FolderWalk::WalkEnd end;
        {
            const FewOpenFiles few(24);
            ASSERT_TRUE(few.set());
            const auto take = [&](const FolderWalk::Item& item) {
                ++found;
                if (item.folder.levels() > deepest) {
                    deepest = item.folder.levels();
                    deepestPath = item.path().size();
                }
            };
            FolderWalk::subfolderSteps(fw::FolderItem(chain), take, end).finish();
        }
        EXPECT_EQ(found, filesInDeepChain(depth, FileEvery));
        EXPECT_EQ(deepest, depth);
        EXPECT_EQ(deepestPath, chain.size() + 2 * (depth - 1) + qsizetype(sizeof "/f.txt") - 1);
        EXPECT_TRUE(end.allRead);
        EXPECT_TRUE(end.listed) << end.listed.error.toStdString();
        fw::Result emptied;
        {
            const FewOpenFiles few(24);
            ASSERT_TRUE(few.set());
            emptied = FolderWalk::SubfolderDeleteLoop(fw::FolderItem(chain));
        }
        EXPECT_TRUE(emptied) << emptied.error.toStdString();
        EXPECT_TRUE(QDir(chain).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

// A folder the walk let go while a folder inside it waits is opened again
// only as the very folder it was: put another in its place meanwhile, and
// nothing of that other folder is taken, though it holds a folder of the
// same name as the one waiting.
TEST_F(IntakeFixture, AFolderPutInThePlaceOfOneLetGoIsNotWalked) {
    constexpr int Depth = 40;
    const QString comb = path("comb");
    ASSERT_TRUE(layComb(comb, Depth));
    const auto only = [](const QString& folder, const QString& start) {
        const QStringList found = QDir(folder).entryList({start + "*"}, QDir::Dirs);
        return found.size() == 1 ? folder + "/" + found.first() : QString();
    };
    const QString level = only(comb, "m");
    const QString tooth = only(level, "t");
    ASSERT_FALSE(tooth.isEmpty());
    bool swapped = false;
    QStringList taken;
    FolderWalk::WalkEnd end;
    FolderWalk::subfolderSteps(
        fw::FolderItem(comb),
        [&](const FolderWalk::Item& item) {
            taken << item.name();
            if (swapped || item.folder.levels() != Depth + 1)
                return;
            swapped = QDir().rename(level, path("moved")) && QDir().mkpath(tooth) &&
                      !makeFile(tooth.mid(root.path().size() + 1) + "/intruder").isEmpty();
        },
        end)
        .finish();
    ASSERT_TRUE(swapped);
    EXPECT_FALSE(taken.contains("intruder"));
    EXPECT_FALSE(end.allRead);
    EXPECT_TRUE(end.listed) << end.listed.error.toStdString();
}

// A walk that cannot open a folder for want of open files says so, where a
// folder that is not there gives nothing, as an empty one does.
TEST_F(IntakeFixture, AWalkThatCannotOpenAFolderSaysSo) {
    if (SanitizersNeedDescriptors)
        GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own, so no test here "
                        "can take them all";
    makeFile("tree/a.txt");
    const auto nothing = [](const FolderWalk::Item&) { ADD_FAILURE() << "an item was taken"; };
    FolderWalk::WalkEnd visible, whole;
    {
        const FewOpenFiles few(0);
        ASSERT_TRUE(few.set());
        FolderWalk::visibleEntrySteps(fw::FolderItem(path("tree")), nothing, visible).finish();
        FolderWalk::subfolderSteps(fw::FolderItem(path("tree")), nothing, whole).finish();
    }
    for (const FolderWalk::WalkEnd& end : {visible, whole}) {
        EXPECT_FALSE(end.allRead);
        EXPECT_EQ(end.listed.errorCode, EMFILE);
        EXPECT_TRUE(end.listed.error.startsWith(path("tree"))) << end.listed.error.toStdString();
    }
    FolderWalk::WalkEnd missing;
    FolderWalk::subfolderSteps(fw::FolderItem(path("missing")), nothing, missing).finish();
    EXPECT_TRUE(missing.listed);
}

// A folder whose entries take many reads of the folder: every item is
// found once, in both walks, and the folder is emptied.
TEST_F(IntakeFixture, AFolderOfManyEntriesIsReadWhole) {
    constexpr int Files = 3000;
    const QString padding(40, u'x');
    std::set<QString> made;
    for (int i = 0; i < Files; ++i)
        made.insert(makeFile(QStringLiteral("big/sub/%1 %2.txt").arg(i).arg(padding)));
    for (const bool whole : {false, true}) {
        const fw::FolderItem folder(path(whole ? "big" : "big/sub"));
        std::set<QString> found;
        int taken = 0;
        const auto take = [&](const FolderWalk::Item& item) {
            ++taken;
            found.insert(item.path());
        };
        EXPECT_TRUE(whole ? FolderWalk::SubfolderLoop(folder, take)
                          : FolderWalk::visibleEntries(folder, take));
        EXPECT_EQ(taken, Files) << whole;
        EXPECT_TRUE(found == made) << whole;
    }
    EXPECT_TRUE(FolderWalk::SubfolderDeleteLoop(fw::FolderItem(path("big"))));
    EXPECT_TRUE(QDir(path("big")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Names are bytes: a walk finds an item whose name is not UTF-8 and the
// one its name would turn into as text as two items, each by its own bytes,
// and empties a folder of both.
TEST_F(IntakeFixture, WalksFindEveryItemByTheBytesOfItsName) {
    const QByteArray top = fw::encodeFileName(root.path());
    const RawFolderCleaner cleaner(top);
    ASSERT_TRUE(layRawTree(top, {{"\xff", "<dir>"},
                                 {"\xff/caf\xe9.jpg", "x"},
                                 {"\xff/caf\xef\xbf\xbd.jpg", "x"},
                                 {"\xef\xbf\xbd", "<dir>"},
                                 {"\xef\xbf\xbd/b", "x"},
                                 {"\xc3\xa9t\xc3\xa9.txt", "x"}}));
    struct Walk {
        const char* what;
        std::function<bool(const FolderWalk::Take&)> run;
        std::set<QByteArray> found;
    } const walks[] = {
        {"the top level",
         [&](const FolderWalk::Take& take) {
             return FolderWalk::visibleEntries(fw::FolderItem(root.path()), take);
         },
         {"/\xff", "/\xef\xbf\xbd", "/\xc3\xa9t\xc3\xa9.txt"}},
        {"the whole tree",
         [&](const FolderWalk::Take& take) {
             return FolderWalk::SubfolderLoop(fw::FolderItem(root.path()), take);
         },
         {"/\xff/caf\xe9.jpg", "/\xff/caf\xef\xbf\xbd.jpg", "/\xef\xbf\xbd/b",
          "/\xc3\xa9t\xc3\xa9.txt"}},
    };
    for (const Walk& w : walks) {
        std::set<QByteArray> found;
        int taken = 0;
        EXPECT_TRUE(w.run([&](const FolderWalk::Item& item) {
            ++taken;
            const QString p = item.path();
            EXPECT_TRUE(p.endsWith(u'/' + item.name())) << w.what;
            found.insert(fw::encodeFileName(p).mid(top.size()));
        }));
        EXPECT_EQ(found, w.found) << w.what;
        EXPECT_EQ(taken, int(w.found.size())) << w.what << ": each item once";
    }
    EXPECT_TRUE(FolderWalk::SubfolderDeleteLoop(fw::FolderItem(root.path())));
    EXPECT_TRUE(rawTreeOf(top).empty());
}

} // namespace

// A walk hands each file and link the inode number its folder's listing
// gave it, which is the item's own, and the file clock as it began to read
// the folder: no item made before the walk is ever taken for one made since.
// A folder, in either walk, is never known by its listing.
TEST_F(IntakeFixture, WalksGiveEachFileItsListedInodeNumber) {
    makeFile("top/a.txt");
    makeFile("top/sub/b.txt");
    makeLink("a.txt", "top/link");
    makeFolder("top/app.app");
    for (const bool whole : {false, true}) {
        std::map<QString, ino_t> listed;
        fw::FolderTrail folderSeen;
        const auto take = [&](const FolderWalk::Item& item) {
            listed[item.path().mid(path("top").size() + 1)] = item.listedInode;
            folderSeen = item.folder;
        };
        const fw::FolderItem top(path("top"));
        EXPECT_TRUE(whole ? FolderWalk::SubfolderLoop(top, take)
                          : FolderWalk::visibleEntries(top, take));
        ASSERT_TRUE(folderSeen.known());
        if (folderSeen.folder().listedNs == 0)
            GTEST_SKIP() << "the temporary folder's volume is not one whose listings a walk "
                            "vouches for";
        const std::map<QString, ino_t> expected =
            whole ? std::map<QString, ino_t>{{"a.txt", inodeOf(path("top/a.txt"))},
                                             {"sub/b.txt", inodeOf(path("top/sub/b.txt"))},
                                             {"link", inodeOf(path("top/link"))},
                                             {"app.app", 0}}
                  : std::map<QString, ino_t>{{"a.txt", inodeOf(path("top/a.txt"))},
                                             {"sub", 0},
                                             {"link", inodeOf(path("top/link"))},
                                             {"app.app", 0}};
        EXPECT_EQ(listed, expected) << whole;
        for (const char* made : {"top/a.txt", "top/sub/b.txt", "top/link"}) {
            struct statx stx;
            ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(path(made)).constData(),
                              AT_SYMLINK_NOFOLLOW, STATX_BTIME, &stx),
                      0);
            const qint64 born = fw::birthNsOf(stx);
            EXPECT_TRUE(born == 0 || !fw::mayBeMadeSince(born, folderSeen.folder().listedNs))
                << made << (whole ? " in the whole tree" : " at the top level");
        }
    }
}

// Before a walk vouches for a folder's listing it looks at one listed item
// itself: a listing that gives another inode number than the item's own
// (FUSE, overlay and network volumes can) is not vouched for.
TEST_F(IntakeFixture, AListingIsVouchedForOnlyWhereItGivesTheItemsOwnNumber) {
    const QString file = makeFile("f/a.txt");
    const int folder = ::open(QFile::encodeName(path("f")).constData(), O_PATH | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    fw::FolderId id;
    ASSERT_TRUE(fw::folderIdOf(folder, id));
    fw::FolderId otherDevice = id;
    otherDevice.device += 1;
    const ino_t own = inodeOf(file);
    struct Case {
        const char* what;
        fw::FolderId folder;
        QByteArray name;
        ino_t listed;
        bool vouched;
    } const cases[] = {
        {"the item's own number", id, "a.txt", own, true},
        {"another number", id, "a.txt", own + 1, false},
        {"no number", id, "a.txt", 0, false},
        {"the item on another device than its folder", otherDevice, "a.txt", own, false},
        {"an item gone since", id, "gone.txt", own, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderWalk::listsItsOwnNumber(folder, c.folder, c.name, c.listed), c.vouched)
            << c.what;
    ::close(folder);
}
