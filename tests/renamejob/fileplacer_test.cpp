#include "jobfixture.h"

#include "faultyfileops.h"
#include "renamejob/fileplacer.h"
#include "support/deeptrees.h"
#include "support/filetimes.h"

#include "files/leftovernotes.h"
#include "files/leftovers.h"
#include "framework/core/filenames.h"

#include <QDir>
#include <QRegularExpression>

#include <memory>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// A file system that ignores letter case, as the old platform's did: a name
// finds an item whose name differs only in case.
class CaseBlindOps : public FaultyFileOps {
public:
    explicit CaseBlindOps(FileOps& real) : FaultyFileOps(real), real_(real) {}

    fw::Result identity(const QString& p, FileIdentity& out) override {
        return real_.identity(resolve(p), out);
    }
    fw::Result renameNoReplace(const QString& a, const QString& b) override {
        FileIdentity id;
        if (real_.identity(resolve(b), id))
            return fw::Result::failure(EEXIST, b);
        return FaultyFileOps::renameNoReplace(a, b);
    }

private:
    QString resolve(const QString& path) const {
        const QFileInfo info(path);
        const QStringList entries =
            QDir(info.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entries)
            if (e.compare(info.fileName(), Qt::CaseInsensitive) == 0)
                return info.path() + u'/' + e;
        return path;
    }
    FileOps& real_;
};

// A file system without an atomic swap.
class NoExchangeOps : public FaultyFileOps {
public:
    using FaultyFileOps::FaultyFileOps;
    fw::Result exchange(const QString&, const QString& b) override {
        return fw::Result::failure(EINVAL, b);
    }
};

// A volume that refuses renames which must not replace, as FAT and exFAT
// through FUSE do: the kernel's flag is refused (EINVAL), and so is the hard
// link tried instead, which the file layer answers as EOPNOTSUPP.
class RefusesNoReplaceOps : public FaultyFileOps {
public:
    RefusesNoReplaceOps(FileOps& real, int refusal) : FaultyFileOps(real), refusal_(refusal) {}
    fw::Result renameNoReplace(const QString&, const QString& b) override {
        return fw::Result::failure(refusal_, b);
    }

private:
    int refusal_;
};

// Two file systems, the target one unable to build unnamed files.
class NoUnnamedFiles : public TwoDeviceOps {
public:
    using TwoDeviceOps::TwoDeviceOps;
    fw::Steps copyFileUnnamedSteps(QString, QString b, timespec, FileIdentity&,
                                   fw::Result& result) override {
        result = fw::Result::failure(EOPNOTSUPP, b);
        return {};
    }
};

// Another program saves a file into a folder copy while it is being made:
// into the folder of the first file the copy makes, just before it makes it.
// With failSecondCopy, the copy's second file fails.
class SavesIntoTheCopy : public FaultyFileOps {
public:
    using FaultyFileOps::FaultyFileOps;
    bool failSecondCopy = false;
    QString saved; // the file saved, once it is

    fw::Steps copyFileSteps(QString a, QString b, FileIdentity& made, fw::Result& result) override {
        if (saved.isEmpty()) {
            saved = QFileInfo(b).path() + "/mine.txt";
            writeBytes(saved, "mine");
        } else if (failSecondCopy) {
            result = fw::Result::fromErrno(EIO, b);
            return {};
        }
        return FaultyFileOps::copyFileSteps(a, b, made, result);
    }
};

// Runs the step in a child process whose file size limit kills it, as a
// kill -9 would, in the middle of writing a file. The signal that ended the
// child, or -1 when it ended by itself.
int killedMidway(const std::function<void()>& step, rlim_t limit) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const struct rlimit noCore { 0, 0 };
        const struct rlimit size { limit, limit };
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::signal(SIGXFSZ, SIG_DFL);
        step();
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// A tree with each file's content as its size, for short failure messages.
Tree summary(Tree tree) {
    for (auto& [path, content] : tree)
        content = QByteArray::number(content.size()) + " bytes";
    return tree;
}

bool buildsUnnamedFiles(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

class FilePlacerTest : public JobFixture {};

} // namespace

TEST_F(FilePlacerTest, CaseOnlyChangeOnACaseBlindFileSystemStepsAside) {
    put("src/photo.jpg", "P");
    CaseBlindOps blind(ops);
    FilePlacer placer(blind);
    const Placed placed = placer.place(request(Placement::InPlace, "src/photo.jpg", "Photo.JPG"));
    ASSERT_TRUE(placed.result.ok) << placed.result.error.toStdString();
    EXPECT_EQ(tree(), Tree({{"src/Photo.JPG", "P"}}));

    const Reverted back = placer.revert(placed.record);
    EXPECT_TRUE(back.done);
    EXPECT_EQ(tree(), Tree({{"src/photo.jpg", "P"}}));
}

TEST_F(FilePlacerTest, AnotherFileDifferingOnlyInCaseIsNotTheSource) {
    put("src/a", "A");
    put("src/X", "other");
    CaseBlindOps blind(ops);
    FilePlacer placer(blind);
    const Placed placed = placer.place(request(Placement::InPlace, "src/a", "x"));
    EXPECT_FALSE(placed.result.ok);
    EXPECT_EQ(placed.result.errorCode, EEXIST);
    EXPECT_EQ(tree(), Tree({{"src/a", "A"}, {"src/X", "other"}}));
}

TEST_F(FilePlacerTest, HardLinkUnderTheNewNameIsNeverTakenForTheSource) {
    put("src/a", "A");
    ASSERT_EQ(::link(QFile::encodeName(src + "/a").constData(),
                     QFile::encodeName(src + "/b").constData()),
              0);
    FilePlacer placer(ops);
    const Placed placed = placer.place(request(Placement::InPlace, "src/a", "b"));
    EXPECT_FALSE(placed.result.ok);
    EXPECT_EQ(tree(), Tree({{"src/a", "A"}, {"src/b", "A"}})) << "both names stay, none hidden";
}

TEST_F(FilePlacerTest, MoveToAnotherFileSystemCopiesFlushesRenamesThenRemovesTheSource) {
    struct Case {
        const char* what;
        bool unnamedFiles;
    } const cases[] = {
        {"built unnamed and linked to its name", true},
        {"built under a hidden name, flushed, then renamed", false},
    };
    for (const Case& c : cases) {
        put("src/a", "A");
        std::unique_ptr<TwoDeviceOps> devices = c.unnamedFiles
                                                    ? std::make_unique<TwoDeviceOps>(ops, dst)
                                                    : std::make_unique<NoUnnamedFiles>(ops, dst);
        FilePlacer placer(*devices);
        const Placed placed = placer.place(request(Placement::Move, "src/a", "n"));
        ASSERT_TRUE(placed.result.ok) << c.what << ": " << placed.result.error.toStdString();
        EXPECT_EQ(tree(), Tree({{"dst/n", "A"}})) << c.what;
        const QStringList log = devices->log;
        if (c.unnamedFiles) {
            EXPECT_EQ(log.filter("copyFileUnnamed"), QStringList({"copyFileUnnamed " + dst + "/n"}))
                << c.what;
            EXPECT_TRUE(log.filter(".quindle-").isEmpty()) << c.what << ": no hidden name";
        } else {
            const QStringList copies = log.filter(QRegularExpression("^copyFile "));
            ASSERT_EQ(copies.size(), 1) << c.what;
            EXPECT_TRUE(copies.first().startsWith("copyFile " + dst + "/.quindle-"))
                << c.what << ": built in the target folder, never in the work folder";
            EXPECT_EQ(log.filter("syncFile").size(), 1) << c.what << ": on disk first";
        }

        const Reverted back = placer.revert(placed.record);
        EXPECT_TRUE(back.done) << c.what << ": " << back.result.error.toStdString();
        EXPECT_EQ(tree(), Tree({{"src/a", "A"}})) << c.what;
        QFile::remove(src + "/a");
    }
}

TEST_F(FilePlacerTest, AgreedReplaceWithoutAtomicSwapReplacesOnlyThatFile) {
    put("src/a", "A");
    put("dst/n", "old");
    NoExchangeOps plain(ops);
    FilePlacer placer(plain);
    const PlaceRequest r = request(Placement::Copy, "src/a", "n");
    const Conflict conflict = placer.conflictAt(r);
    ASSERT_EQ(conflict.kind, Conflict::Replaceable);
    ASSERT_TRUE(placer.place(r, &conflict).result.ok);
    EXPECT_EQ(tree(), Tree({{"src/a", "A"}, {"dst/n", "A"}}));
}

// Where the volume refuses no-replace renames, the new name is reserved by an
// exclusive create and the item renamed over that placeholder: a taken name
// still fails, and a failed rename leaves no placeholder behind.
TEST_F(FilePlacerTest, AVolumeRefusingNoReplaceRenamesStillNeverReplaces) {
    struct Case {
        const char* fault;
        Tree before;
        Placement placement;
        QString source;
        QString newName;
        const char* failing; // the operation that fails, or nullptr
        bool ok;
        Tree after;
    };
    const Case cases[] = {
        {"a file is renamed over the placeholder of its new name",
         {{"src/a", "A"}},
         Placement::InPlace,
         "src/a",
         "b",
         nullptr,
         true,
         {{"src/b", "A"}}},
        {"a folder is renamed over an empty folder made for its new name",
         {{"src/F", "<dir>"}, {"src/F/x", "X"}},
         Placement::InPlace,
         "src/F",
         "G",
         nullptr,
         true,
         {{"src/G", "<dir>"}, {"src/G/x", "X"}}},
        {"a taken name is never replaced",
         {{"src/a", "A"}, {"src/b", "B"}},
         Placement::InPlace,
         "src/a",
         "b",
         nullptr,
         false,
         {{"src/a", "A"}, {"src/b", "B"}}},
        {"a rename that fails removes the placeholder again",
         {{"src/a", "A"}},
         Placement::InPlace,
         "src/a",
         "b",
         "renameOverPlaceholder",
         false,
         {{"src/a", "A"}}},
        {"a name the volume refuses fails with nothing lost",
         {{"src/a", "A"}},
         Placement::InPlace,
         "src/a",
         "b",
         "makeFile",
         false,
         {{"src/a", "A"}}},
        {"a folder the volume will not rename over an empty one is renamed plainly",
         {{"src/F", "<dir>"}, {"src/F/x", "X"}},
         Placement::InPlace,
         "src/F",
         "G",
         "renameOverPlaceholder",
         true,
         {{"src/G", "<dir>"}, {"src/G/x", "X"}}},
        {"a copy built under a hidden name takes its name the same way",
         {{"src/F", "<dir>"}, {"src/F/x", "X"}},
         Placement::Copy,
         "src/F",
         "G",
         nullptr,
         true,
         {{"src/F", "<dir>"}, {"src/F/x", "X"}, {"dst/G", "<dir>"}, {"dst/G/x", "X"}}},
    };
    for (const int refusal : {EINVAL, ENOSYS, EOPNOTSUPP}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.fault) + " (" + std::strerror(refusal) + ")");
            QDir(src).removeRecursively();
            QDir(dst).removeRecursively();
            ASSERT_TRUE(QDir().mkdir(src) && QDir().mkdir(dst));
            arrange(c.before);
            RefusesNoReplaceOps volume(ops, refusal);
            volume.failFirst = c.failing;
            volume.error = EPERM;
            FilePlacer placer(volume);
            const Placed placed = placer.place(request(c.placement, c.source, c.newName));
            EXPECT_EQ(placed.result.ok, c.ok) << placed.result.error.toStdString();
            EXPECT_EQ(tree(), c.after) << describe(tree());
            if (!placed.result.ok)
                continue;
            const Reverted back = placer.revert(placed.record);
            EXPECT_TRUE(back.done) << back.result.error.toStdString();
            EXPECT_EQ(tree(), c.before) << "undone the same way: " << describe(tree());
        }
    }
}

// A replaced file set aside under a hidden name that cannot be removed never
// stays hidden behind a row that reads as done: the row fails, and the file
// goes back under its own name.
TEST_F(FilePlacerTest, AReplacedFileThatCannotBeRemovedGoesBackUnderItsOwnName) {
    // Swaps once, and fails to swap back.
    class SwapsOnce : public FaultyFileOps {
    public:
        using FaultyFileOps::FaultyFileOps;
        fw::Result exchange(const QString& a, const QString& b) override {
            if (swapped_)
                return fw::Result::failure(EIO, b);
            swapped_ = true;
            return FaultyFileOps::exchange(a, b);
        }

    private:
        bool swapped_ = false;
    };
    for (const bool swapsBack : {true, false}) {
        SCOPED_TRACE(swapsBack ? "swapped back" : "renamed back, the copy gone first");
        QDir(dst).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(dst));
        put("src/a", "new");
        put("dst/A", "old");
        FaultyFileOps swapping(ops);
        SwapsOnce once(ops);
        FaultyFileOps& volume = swapsBack ? swapping : once;
        volume.failFirst = "removeFile";
        volume.error = EIO;
        FilePlacer placer(volume);
        const PlaceRequest r = request(Placement::Copy, "src/a", "A");
        const Conflict conflict = placer.conflictAt(r);
        ASSERT_EQ(conflict.kind, Conflict::Replaceable);
        const Placed placed = placer.place(r, &conflict);
        EXPECT_FALSE(placed.result.ok);
        EXPECT_EQ(placed.result.errorCode, EIO);
        placer.removeLeftovers();
        EXPECT_EQ(tree(), Tree({{"src/a", "new"}, {"dst/A", "old"}})) << describe(tree());
    }
}

// A file moved from another file system over one the user agreed to replace,
// whose source then cannot be removed: the replaced file goes back, and
// where it cannot, the row's failure says where it stays.
TEST_F(FilePlacerTest, AMoveThatCannotPutBackTheFileItReplacedSaysWhereThatFileStays) {
    // Swaps the copy in, then neither swaps nor renames anything back.
    class StuckAfterSwap : public TwoDeviceOps {
    public:
        using TwoDeviceOps::TwoDeviceOps;
        fw::Result exchange(const QString& a, const QString& b) override {
            if (swapped_)
                return fw::Result::failure(EIO, b);
            const fw::Result r = TwoDeviceOps::exchange(a, b);
            swapped_ = r.ok;
            return r;
        }
        fw::Result renameNoReplace(const QString& a, const QString& b) override {
            return swapped_ ? fw::Result::failure(EIO, b) : TwoDeviceOps::renameNoReplace(a, b);
        }

    private:
        bool swapped_ = false;
    };
    put("src/a", "new");
    put("dst/A", "old");
    StuckAfterSwap volume(ops, dst);
    volume.failFirst = "removeFile";
    volume.error = EACCES;
    FilePlacer placer(volume);
    const PlaceRequest r = request(Placement::Move, "src/a", "A");
    const Conflict conflict = placer.conflictAt(r);
    ASSERT_EQ(conflict.kind, Conflict::Replaceable);
    const Placed placed = placer.place(r, &conflict);
    EXPECT_FALSE(placed.result.ok);
    EXPECT_EQ(placed.result.errorCode, EACCES);
    const QString leftAs = QStringLiteral("left as ");
    const qsizetype at = placed.result.error.lastIndexOf(leftAs);
    ASSERT_GE(at, 0) << placed.result.error.toStdString();
    QFile left(placed.result.error.mid(at + leftAs.size()));
    ASSERT_TRUE(left.open(QIODevice::ReadOnly)) << placed.result.error.toStdString();
    EXPECT_EQ(left.readAll(), "old");
    QFile source(dir.filePath("src/a"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.readAll(), "new");
}

// Under the hidden names a job uses, a copy being built and a user's file
// that steps aside are told apart, and the set-aside file's name carries its
// own: what a killed job leaves there is swept by those names.
TEST_F(FilePlacerTest, HiddenNamesSayWhetherTheyHoldAPartMadeCopyOrASetAsideFile) {
    struct Case {
        const char* what;
        Placement placement;
        QString newName;
        const char* partMadeCall; // the call that builds the copy; none in place
        QString setAsideOwnName;
    } const cases[] = {
        {"an agreed replace by a copy", Placement::Copy, "n", "copyFileUnnamed", "n"},
        {"a change of letter case where case is ignored", Placement::InPlace, "A", nullptr, "a"},
    };
    for (const Case& c : cases) {
        put("src/a", "A");
        put("dst/n", "old");
        CaseBlindOps logged(ops);
        FilePlacer placer(logged);
        const PlaceRequest r = request(c.placement, "src/a", c.newName);
        const Conflict conflict = placer.conflictAt(r);
        const Placed placed =
            placer.place(r, conflict.kind == Conflict::Replaceable ? &conflict : nullptr);
        ASSERT_TRUE(placed.result.ok) << c.what << ": " << placed.result.error.toStdString();
        std::optional<fw::LeftoverName> partMade;
        std::optional<fw::LeftoverName> setAside;
        for (const QString& call : logged.log) {
            const std::optional<fw::LeftoverName> hidden =
                fw::parseLeftoverName(fw::encodeFileName(call.mid(call.lastIndexOf(u'/') + 1)));
            if (call.contains("/.quindle-")) {
                ASSERT_TRUE(hidden) << c.what << ": " << call.toStdString();
            }
            if (hidden && c.partMadeCall && call.startsWith(c.partMadeCall))
                partMade = hidden;
            if (hidden && hidden->kind == fw::Leftover::SetAside)
                setAside = hidden;
        }
        if (c.partMadeCall) {
            ASSERT_TRUE(partMade) << c.what;
            EXPECT_EQ(partMade->kind, fw::Leftover::PartMade) << c.what;
        }
        ASSERT_TRUE(setAside) << c.what;
        EXPECT_EQ(setAside->ownName, fw::encodeFileName(c.setAsideOwnName)) << c.what;
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        QDir().mkpath(src);
        QDir().mkpath(dst);
    }
}

TEST_F(FilePlacerTest, AgreedReplaceRefusesAnItemThatChangedSinceTheQuestion) {
    put("src/a", "A");
    put("dst/n", "old");
    FilePlacer placer(ops);
    const PlaceRequest r = request(Placement::Move, "src/a", "n");
    const Conflict asked = placer.conflictAt(r);
    ASSERT_TRUE(QFile::remove(dst + "/n"));
    put("dst/n", "newcomer");
    const Placed placed = placer.place(r, &asked);
    EXPECT_FALSE(placed.result.ok);
    EXPECT_EQ(tree(), Tree({{"src/a", "A"}, {"dst/n", "newcomer"}}));
}

TEST_F(FilePlacerTest, ConflictKinds) {
    put("src/a", "A");
    put("dst/file", "F");
    put("dst/folder", "<dir>");
    ASSERT_EQ(::symlink("/nonexistent", QFile::encodeName(dst + "/link").constData()), 0);
    FilePlacer placer(ops);
    EXPECT_EQ(placer.conflictAt(request(Placement::Copy, "src/a", "free")).kind, Conflict::None);
    EXPECT_EQ(placer.conflictAt(request(Placement::Copy, "src/a", "file")).kind,
              Conflict::Replaceable);
    EXPECT_EQ(placer.conflictAt(request(Placement::Copy, "src/a", "link")).kind,
              Conflict::Replaceable)
        << "a link is replaced as itself";
    EXPECT_EQ(placer.conflictAt(request(Placement::Copy, "src/a", "folder")).kind,
              Conflict::NotReplaceable);
    PlaceRequest same = request(Placement::Move, "src/a", "a");
    same.targetFolder = src;
    EXPECT_EQ(placer.conflictAt(same).kind, Conflict::SourceItself);
    ASSERT_TRUE(placer.place(same).result.ok) << "moving a file onto itself changes nothing";
    EXPECT_EQ(readBytes(src + "/a"), "A");
}

TEST_F(FilePlacerTest, CopyOfAFolderKeepsLinksAsLinksAndUndoRemovesOnlyTheCopy) {
    put("outside", "must stay");
    put("src/album", "<dir>");
    put("src/album/one.jpg", "1");
    put("src/album/deep", "<dir>");
    put("src/album/deep/two.jpg", "2");
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("outside")).constData(),
                        QFile::encodeName(src + "/album/link").constData()),
              0);
    FilePlacer placer(ops);
    const Placed placed = placer.place(request(Placement::Copy, "src/album", "Album 2024"));
    ASSERT_TRUE(placed.result.ok) << placed.result.error.toStdString();
    const Tree copied = treeOf(dst);
    EXPECT_EQ(copied, Tree({{"Album 2024", "<dir>"},
                            {"Album 2024/one.jpg", "1"},
                            {"Album 2024/deep", "<dir>"},
                            {"Album 2024/deep/two.jpg", "2"},
                            {"Album 2024/link", "<link>"}}));

    ASSERT_TRUE(placer.revert(placed.record).done);
    EXPECT_TRUE(treeOf(dst).empty());
    EXPECT_EQ(readBytes(dir.filePath("outside")), "must stay");
    EXPECT_EQ(treeOf(src).size(), 5u);
}

TEST_F(FilePlacerTest, AFolderIsNotMovedToAnotherFileSystem) {
    put("src/album", "<dir>");
    put("src/album/one.jpg", "1");
    TwoDeviceOps devices(ops, dst);
    FilePlacer placer(devices);
    const Placed placed = placer.place(request(Placement::Move, "src/album", "n"));
    EXPECT_FALSE(placed.result.ok);
    EXPECT_EQ(tree(), Tree({{"src/album", "<dir>"}, {"src/album/one.jpg", "1"}}));
}

TEST_F(FilePlacerTest, CopyCarriesTheUsersExtendedAttributes) {
    put("src/a", "A");
    const QByteArray path = QFile::encodeName(src + "/a");
    if (::setxattr(path.constData(), "user.mac.type", "JPEG", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    FilePlacer placer(ops);
    ASSERT_TRUE(placer.place(request(Placement::Copy, "src/a", "n")).result.ok);
    EXPECT_EQ(fw::FolderItem(dst + "/n").macType(), "JPEG");
}

// The copy is moved aside rather than deleted: a new file made on the inode
// of a deleted one within the same clock tick carries the same birth time,
// and nothing a file system shows without opening the file tells the two
// apart.
TEST_F(FilePlacerTest, RevertTouchesOnlyTheItemTheJobLeft) {
    put("src/a", "A");
    FilePlacer placer(ops);
    const Placed placed = placer.place(request(Placement::Copy, "src/a", "n"));
    ASSERT_TRUE(placed.result.ok);
    ASSERT_TRUE(QFile::rename(dst + "/n", dst + "/the copy, renamed"));
    put("dst/n", "the user's own new file");
    const Reverted back = placer.revert(placed.record);
    EXPECT_FALSE(back.done);
    EXPECT_EQ(tree(), Tree({{"src/a", "A"},
                            {"dst/n", "the user's own new file"},
                            {"dst/the copy, renamed", "A"}}));
}

TEST_F(FilePlacerTest, AFolderCopyThatFailsAnywhereLeavesNoPartOfIt) {
    put("src/album", "<dir>");
    put("src/album/one.jpg", "1");
    put("src/album/deep", "<dir>");
    put("src/album/deep/deeper", "<dir>");
    put("src/album/deep/deeper/two.jpg", "2");
    const Tree source = treeOf(src);
    for (int failAt = 1;; ++failAt) {
        FaultyFileOps faulty(ops);
        faulty.failAt = failAt;
        FilePlacer placer(faulty);
        const Placed placed = placer.place(request(Placement::Copy, "src/album", "Copy"));
        if (faulty.calls < failAt) {
            ASSERT_TRUE(placed.result.ok);
            break;
        }
        placer.removeLeftovers();
        EXPECT_EQ(treeOf(src), source) << "failing operation " << failAt;
        if (!placed.result.ok) {
            EXPECT_TRUE(treeOf(dst).empty())
                << "failing operation " << failAt << ": " << faulty.log.join(", ").toStdString();
        }
        QDir(dst).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dst));
    }
}

// A folder deeper than the files the process may still open is copied whole
// and its copy taken back whole: a copy and a removal open each level of a
// tree from the one above it when they need it, and hold none of them.
TEST_F(FilePlacerTest, ATreeDeeperThanTheFilesLeftToOpenIsCopiedAndRemovedWhole) {
    constexpr int Depth = 50;
    ASSERT_TRUE(layComb(src + "/comb", Depth));
    const Tree source = treeOf(src + "/comb");
    FilePlacer placer(ops);
    Placed placed;
    Reverted reverted;
    {
        const FewOpenFiles few(12);
        ASSERT_TRUE(few.set());
        placed = placer.place(request(Placement::Copy, "src/comb", "Copy"));
        if (placed.result.ok)
            reverted = placer.revert(placed.record);
    }
    ASSERT_TRUE(placed.result.ok) << placed.result.error.toStdString();
    EXPECT_TRUE(reverted.done) << reverted.result.error.toStdString();
    EXPECT_TRUE(treeOf(dst).empty());
    EXPECT_EQ(treeOf(src + "/comb"), source);
}

// What a folder copy made is removed when it fails or is cut short, and
// nothing else: a file saved into it meanwhile stays, with its folders.
TEST_F(FilePlacerTest, AFolderCopyFailingOrCutShortRemovesOnlyWhatItMade) {
    put("src/album", "<dir>");
    put("src/album/one.jpg", "1");
    put("src/album/deep", "<dir>");
    put("src/album/deep/two.jpg", "2");
    const Tree source = treeOf(src);
    struct Case {
        const char* fault;
        bool cutShort; // else its second file fails
    } const cases[] = {
        {"a failed folder copy removes no file saved into it", false},
        {"a folder copy cut short removes no file saved into it", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SavesIntoTheCopy saving(ops);
        saving.failSecondCopy = !c.cutShort;
        FilePlacer placer(saving);
        Placed placed;
        {
            fw::Steps copying =
                placer.placeSteps(request(Placement::Copy, "src/album", "Copy"), nullptr, placed);
            if (c.cutShort) {
                ASSERT_TRUE(copying.next());
            } else {
                copying.finish();
            }
        }
        if (!c.cutShort) {
            EXPECT_EQ(placed.result.errorCode, EIO);
        }
        placer.removeLeftovers();

        ASSERT_FALSE(saving.saved.isEmpty());
        Tree saved = {{QDir(dst).relativeFilePath(saving.saved), "mine"}};
        for (QString folder = QFileInfo(saving.saved).path(); folder != dst;
             folder = QFileInfo(folder).path())
            saved[QDir(dst).relativeFilePath(folder)] = "<dir>";
        EXPECT_EQ(treeOf(dst), saved) << describe(treeOf(dst));
        EXPECT_EQ(treeOf(src), source);
        QDir(dst).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dst));
    }
}

// A copy cut short by the end of the program (a kill, a crash) leaves nothing
// of itself in either folder: the copy had no name yet.
TEST_F(FilePlacerTest, ACopyKilledMidwayLeavesNothingBehind) {
    if (!buildsUnnamedFiles(dir.path()))
        GTEST_SKIP() << "this file system builds no unnamed files, so copies are built under "
                        "a hidden name";
    constexpr rlim_t Limit = 64 * 1024;
    const QByteArray big(4 * Limit, 'x');
    struct Case {
        const char* what;
        Placement placement;
        bool replacing; // over a file the user agreed to replace
        bool undo;      // the step killed is the Undo of a move between file systems
    } const cases[] = {
        {"copy", Placement::Copy, false, false},
        {"copy over an agreed file", Placement::Copy, true, false},
        {"move to another file system", Placement::Move, false, false},
        {"move over an agreed file on another file system", Placement::Move, true, false},
        {"Undo of a move from another file system", Placement::Move, false, true},
    };
    for (const Case& c : cases) {
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(src) && QDir().mkpath(dst));
        put("src/a", big);
        if (c.replacing)
            put("dst/n", "old");
        TwoDeviceOps devices(ops, dst);
        FilePlacer placer(devices);
        const PlaceRequest r = request(c.placement, "src/a", "n");
        const Conflict conflict = placer.conflictAt(r);
        const Conflict* approved = c.replacing ? &conflict : nullptr;
        Placed placed;
        if (c.undo) {
            placed = placer.place(r);
            ASSERT_TRUE(placed.result.ok) << c.what;
        }
        const Tree before = summary(tree());

        const int signal = killedMidway(
            [&] {
                if (c.undo)
                    placer.revert(placed.record);
                else
                    placer.place(r, approved);
            },
            Limit);
        ASSERT_EQ(signal, SIGXFSZ) << c.what << ": the copy was not cut short";
        EXPECT_EQ(summary(tree()), before) << c.what;
    }
}

// A copy built under a hidden name (a folder, or a file where the volume
// builds no unnamed files) and cut short by a kill was noted before it was
// begun: the next start removes it whole from the killed process's notes,
// also where no sweep of its folder would (a network volume), and touches
// nothing else. It used to stay there for good on such a volume.
TEST_F(FilePlacerTest, ACopyKilledUnderItsHiddenNameGoesAtTheNextStart) {
    TempPreferences prefs;
    constexpr rlim_t Limit = 64 * 1024;
    put("src/album", "<dir>");
    put("src/album/one.jpg", "1");
    put("src/album/big.jpg", QByteArray(4 * Limit, 'x'));
    put("dst/mine.txt", "mine");
    const Tree before = summary(tree());
    FilePlacer placer(ops);
    const int signal =
        killedMidway([&] { placer.place(request(Placement::Copy, "src/album", "Copy")); }, Limit);
    ASSERT_EQ(signal, SIGXFSZ) << "the copy was not cut short";
    ASSERT_EQ(QDir(dst).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2)
        << "the copy cut short is there under its hidden name";

    fw::recoverNotedLeftovers();
    EXPECT_EQ(summary(tree()), before);
    EXPECT_EQ(QDir(prefs.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
        << "every note put right";
}

TEST_F(FilePlacerTest, AnUnnamedCopyTakesAFreeNameOnlyWithItsModeAndDate) {
    if (!buildsUnnamedFiles(dir.path()))
        GTEST_SKIP() << "this file system builds no unnamed files";
    put("src/a", "A");
    ASSERT_EQ(::chmod(QFile::encodeName(src + "/a").constData(), 0640), 0);
    const timespec date{1700000000, 0};

    FileIdentity made;
    ASSERT_TRUE(ops.copyFileUnnamed(src + "/a", dst + "/n", date, made).ok);
    EXPECT_EQ(tree(), Tree({{"src/a", "A"}, {"dst/n", "A"}}));
    EXPECT_EQ(QFileInfo(dst + "/n").permissions(), QFileInfo(src + "/a").permissions());
    EXPECT_EQ(ops.modificationDate(dst + "/n"), date);
    FileIdentity there;
    ASSERT_TRUE(ops.identity(dst + "/n", there).ok);
    EXPECT_TRUE(there.sameItem(made)) << "the identity is the new file's";

    put("src/b", "B");
    const fw::Result taken = ops.copyFileUnnamed(src + "/b", dst + "/n", fw::NoFileTime, made);
    EXPECT_EQ(taken.errorCode, EEXIST);
    EXPECT_EQ(tree(), Tree({{"src/a", "A"}, {"src/b", "B"}, {"dst/n", "A"}}))
        << "a taken name is never replaced, and nothing is left of the copy";
}

// Writes beyond the given size fail (EFBIG) while it lives, as a full disk
// fails a copy midway.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit { bytes, old_.rlim_max };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldSignal_);
    }

private:
    struct rlimit old_ {};
    sighandler_t oldSignal_;
};

// A large copy goes a few megabytes a step, whatever makes it: a copy, a
// move to another file system (with or without unnamed files), a folder copy
// and the copy back of Undo. Cut short after its first step (the work that
// ran it ended) or failing midway, it leaves no part of the copy and the
// source as it was; run to its end, the copy is whole and keeps the date.
TEST_F(FilePlacerTest, ALargeCopyGoesInStepsAndOneCutShortOrFailingLeavesNothing) {
    QByteArray big(9 << 20, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    const timespec date{1000000000, 0};
    const auto putBig = [&](const QString& rel) {
        put(rel, big);
        ASSERT_TRUE(ops.setModificationDate(dir.filePath(rel), date).ok) << rel.toStdString();
    };
    TwoDeviceOps devices(ops, dst);
    NoUnnamedFiles namedOnly(ops, dst);
    FilePlacer placer(ops);
    FilePlacer across(devices);
    FilePlacer acrossNamed(namedOnly);
    Placed placed;
    Reverted reverted;
    const auto placing = [&](FilePlacer& with, PlaceRequest r) {
        return [&with, r, &placed] { return with.placeSteps(r, nullptr, placed); };
    };
    UndoRow moved;

    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<fw::Steps()> start;
        std::function<fw::Result()> outcome;
        QString made; // the copy's path once whole
    };
    const std::function<fw::Result()> placedResult = [&] { return placed.result; };
    const Case cases[] = {
        {"copy", [&] { putBig("src/big.bin"); },
         placing(placer, request(Placement::Copy, "src/big.bin", "new.bin")), placedResult,
         "dst/new.bin"},
        {"move to another file system", [&] { putBig("src/big.bin"); },
         placing(across, request(Placement::Move, "src/big.bin", "new.bin")), placedResult,
         "dst/new.bin"},
        {"move to a file system without unnamed files", [&] { putBig("src/big.bin"); },
         placing(acrossNamed, request(Placement::Move, "src/big.bin", "new.bin")), placedResult,
         "dst/new.bin"},
        {"folder copy",
         [&] {
             put("src/folder", "<dir>");
             put("src/folder/small", "S");
             putBig("src/folder/big.bin");
         },
         placing(placer, request(Placement::Copy, "src/folder", "new")), placedResult,
         "dst/new/big.bin"},
        {"Undo of a move to another file system",
         [&] {
             putBig("src/big.bin");
             placed = across.place(request(Placement::Move, "src/big.bin", "new.bin"));
             ASSERT_TRUE(placed.result.ok);
             moved = placed.record;
         },
         [&] { return across.revertSteps(moved, reverted); }, [&] { return reverted.result; },
         "src/big.bin"},
    };
    for (const Case& c : cases) {
        c.arrange();
        const Tree before = tree();

        {
            fw::Steps cut = c.start();
            ASSERT_TRUE(cut.next()) << c.what << ": more than one step";
        }
        EXPECT_EQ(summary(tree()), summary(before)) << c.what << ", cut short";

        {
            const FileSizeLimit limit(5 << 20);
            c.start().finish();
        }
        EXPECT_EQ(c.outcome().errorCode, EFBIG) << c.what << ", failing midway";
        EXPECT_EQ(summary(tree()), summary(before)) << c.what << ", failing midway";

        fw::Steps whole = c.start();
        int steps = 0;
        while (whole.next())
            ++steps;
        EXPECT_GE(steps, 2) << c.what;
        EXPECT_TRUE(c.outcome().ok) << c.what << ": " << c.outcome().error.toStdString();
        EXPECT_EQ(readBytes(dir.filePath(c.made)), big) << c.what;
        EXPECT_EQ(ops.modificationDate(dir.filePath(c.made)), date) << c.what;
        EXPECT_EQ(tree().count(c.made), 1u) << c.what;

        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(src) && QDir().mkdir(dst));
    }
}

// A move to another file system copies for several steps before it removes
// the moved file; a file saved under that name meanwhile is another file, and
// stays, while the copy goes again and the row fails.
TEST_F(FilePlacerTest, AMoveAcrossFileSystemsRemovesOnlyTheFileItCopied) {
    const QByteArray big(9 << 20, 'b');
    TwoDeviceOps devices(ops, dst);
    FilePlacer across(devices);
    const auto replaceBySavedFile = [&](const QString& rel) {
        put(rel + ".saved", "saved meanwhile");
        ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(rel + ".saved")).constData(),
                           QFile::encodeName(dir.filePath(rel)).constData()),
                  0);
    };
    Placed placed;
    Reverted reverted;
    UndoRow moved;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<fw::Steps()> start;
        std::function<fw::Result()> outcome;
        QString replaced; // the moved file's name, taken by another file midway
    };
    const Case cases[] = {
        {"move", [&] { put("src/big.bin", big); },
         [&] {
             return across.placeSteps(request(Placement::Move, "src/big.bin", "new.bin"), nullptr,
                                      placed);
         },
         [&] { return placed.result; }, "src/big.bin"},
        {"Undo of a move",
         [&] {
             put("src/big.bin", big);
             const Placed done = across.place(request(Placement::Move, "src/big.bin", "new.bin"));
             ASSERT_TRUE(done.result.ok);
             moved = done.record;
         },
         [&] { return across.revertSteps(moved, reverted); }, [&] { return reverted.result; },
         "dst/new.bin"},
    };
    for (const Case& c : cases) {
        c.arrange();
        fw::Steps steps = c.start();
        ASSERT_TRUE(steps.next()) << c.what << ": more than one step";
        replaceBySavedFile(c.replaced);
        steps.finish();
        EXPECT_EQ(c.outcome().errorCode, ESTALE) << c.what;
        EXPECT_EQ(summary(tree()), summary(Tree({{c.replaced, "saved meanwhile"}}))) << c.what;
        EXPECT_EQ(readBytes(dir.filePath(c.replaced)), "saved meanwhile") << c.what;

        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(src) && QDir().mkdir(dst));
    }
}

// A removal in steps (a large file's on a thread of its own) removes the item
// of that name in that folder and no other, says why it could not as
// removeFile() does, and leaves no descriptor open, whether the folders are
// kept open or not.
TEST_F(FilePlacerTest, ARemovalInStepsRemovesThatNameAndSaysWhyNot) {
    const QByteArray big(20 << 20, 'x');
    const auto openDescriptors = [] {
        return QDir("/proc/self/fd")
            .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::AllEntries)
            .size();
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString rel;
        int error;
        Tree after;
    };
    const Case cases[] = {
        {"a large file", [&] { put("src/big.bin", big); }, "src/big.bin", 0, {}},
        {"a small file", [&] { put("src/small", "S"); }, "src/small", 0, {}},
        {"a large file with a second name",
         [&] {
             put("src/big.bin", big);
             ASSERT_EQ(::link(QFile::encodeName(dir.filePath("src/big.bin")).constData(),
                              QFile::encodeName(dir.filePath("dst/other")).constData()),
                       0);
         },
         "src/big.bin",
         0,
         {{"dst/other", big}}},
        {"a missing file", [] {}, "src/none", ENOENT, {}},
        {"a folder",
         [&] { put("src/folder", "<dir>"); },
         "src/folder",
         EISDIR,
         {{"src/folder", "<dir>"}}},
    };
    for (bool keep : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (keep ? ", folders kept" : ""));
            c.arrange();
            const qsizetype before = openDescriptors();
            fw::Result result;
            {
                const std::optional<KeptFolders> kept =
                    keep ? std::optional<KeptFolders>(std::in_place, ops) : std::nullopt;
                ops.removeFileSteps(dir.filePath(c.rel), result).finish();
            }
            EXPECT_EQ(result.errorCode, c.error);
            if (c.error != 0) {
                EXPECT_TRUE(result.error.contains(dir.filePath(c.rel)))
                    << result.error.toStdString();
            }
            EXPECT_EQ(tree(), c.after) << describe(tree());
            EXPECT_EQ(openDescriptors(), before);
            for (const auto& [rel, content] : tree())
                content == "<dir>" ? QDir().rmdir(dir.filePath(rel))
                                   : QFile::remove(dir.filePath(rel));
        }
    }
}

// A folder is never copied or moved into itself, whichever way the target
// folder's path reaches it: the row fails before anything is made, and the
// tree stays as it was. A target beside the folder, or above it, is fine.
TEST_F(FilePlacerTest, AFolderIsNeverCopiedOrMovedIntoItself) {
    put("src/album", "<dir>");
    put("src/album/one.jpg", "1");
    put("src/album/deep", "<dir>");
    put("src/album/deep/deeper", "<dir>");
    const auto link = [&](const QString& to, const QString& rel) {
        return ::symlink(QFile::encodeName(to).constData(),
                         QFile::encodeName(dir.filePath(rel)).constData()) == 0;
    };
    ASSERT_TRUE(link(src + "/album/deep", "to deep"));
    ASSERT_TRUE(link(dir.filePath("to deep"), "to the link"));
    ASSERT_TRUE(link(src + "/album", "to album"));
    ASSERT_TRUE(link(src + "/album/deep/deeper/../..", "up and down"));
    const Tree before = tree();
    const struct {
        Placement placement;
        QString target;
        bool refused;
    } cases[] = {
        {Placement::Copy, "src/album", true},
        {Placement::Copy, "src/album/deep", true},
        {Placement::Copy, "src/album/deep/deeper", true},
        {Placement::Copy, "to deep", true},
        {Placement::Copy, "to the link", true},
        {Placement::Copy, "to album", true},
        {Placement::Copy, "up and down", true},
        {Placement::Copy, "src/album/deep/../../album/deep", true},
        {Placement::Move, "src/album", true},
        {Placement::Move, "src/album/deep", true},
        {Placement::Move, "to the link", true},
        {Placement::Copy, "src", false},
        {Placement::Copy, "dst", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString() + (c.placement == Placement::Move ? " (move)" : ""));
        FaultyFileOps logged(ops);
        FilePlacer placer(logged);
        PlaceRequest r = request(c.placement, "src/album", "Album copy");
        r.targetFolder = dir.filePath(c.target);
        const Placed placed = placer.place(r);
        EXPECT_EQ(placed.result.ok, !c.refused);
        if (!c.refused) {
            QDir(r.targetFolder + "/Album copy").removeRecursively();
            continue;
        }
        EXPECT_EQ(placed.result.errorCode, EINVAL);
        EXPECT_TRUE(placed.result.error.contains("into itself"))
            << placed.result.error.toStdString();
        EXPECT_EQ(tree(), before) << describe(tree());
        for (const QString& call : logged.log)
            EXPECT_FALSE(call.startsWith("make") || call.startsWith("copy") ||
                         call.startsWith("rename"))
                << call.toStdString();
    }
}

// Where no look from the target folder up finds the folder copied (the
// target reached through a bind mount of a folder inside it, say), the copy
// still stops once it comes upon its own top folder inside what it copies,
// and leaves nothing behind.
TEST_F(FilePlacerTest, ACopyThatComesUponItselfStopsAndLeavesNothing) {
    class BlindAbove : public FaultyFileOps {
    public:
        using FaultyFileOps::FaultyFileOps;
        fw::Result folderAndAbove(const QString&, std::vector<FileIdentity>& chain) override {
            chain.clear();
            return fw::Result::success();
        }
    };
    put("src/album", "<dir>");
    put("src/album/one.jpg", "1");
    put("src/album/deep", "<dir>");
    put("src/album/deep/two.jpg", "2");
    const Tree before = tree();
    for (const QString target : {"src/album", "src/album/deep"}) {
        SCOPED_TRACE(target.toStdString());
        BlindAbove blind(ops);
        FilePlacer placer(blind);
        PlaceRequest r = request(Placement::Copy, "src/album", "Album copy");
        r.targetFolder = dir.filePath(target);
        const Placed placed = placer.place(r);
        EXPECT_FALSE(placed.result.ok);
        EXPECT_TRUE(placed.result.error.contains("into itself"))
            << placed.result.error.toStdString();
        placer.removeLeftovers();
        EXPECT_EQ(tree(), before) << describe(tree());
    }
}
