#include "jobfixture.h"

#include "faultyfileops.h"
#include "renamejob/fileplacer.h"

#include <QDir>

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
        return real_.renameNoReplace(a, b);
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

class FilePlacerTest : public JobFixture {
protected:
    PlaceRequest request(Placement placement, const QString& rel, const QString& newName) {
        PlaceRequest r;
        r.placement = placement;
        r.sourcePath = dir.filePath(rel);
        r.targetFolder = dst;
        r.newName = newName;
        return r;
    }
};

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
    put("src/a", "A");
    TwoDeviceOps devices(ops, dst);
    FilePlacer placer(devices);
    const Placed placed = placer.place(request(Placement::Move, "src/a", "n"));
    ASSERT_TRUE(placed.result.ok) << placed.result.error.toStdString();
    EXPECT_EQ(tree(), Tree({{"dst/n", "A"}}));
    EXPECT_TRUE(devices.log.filter("syncFile").size() >= 1) << "the copy is on disk first";
    EXPECT_EQ(devices.log.filter("copyFile").first().section(' ', 1).section('/', -1).left(9),
              ".quindle-")
        << "built under a hidden name in the target folder, never in the work folder";

    const Reverted back = placer.revert(placed.record);
    EXPECT_TRUE(back.done) << back.result.error.toStdString();
    EXPECT_EQ(tree(), Tree({{"src/a", "A"}}));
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

TEST_F(FilePlacerTest, RevertTouchesOnlyTheItemTheJobLeft) {
    put("src/a", "A");
    FilePlacer placer(ops);
    const Placed placed = placer.place(request(Placement::Copy, "src/a", "n"));
    ASSERT_TRUE(placed.result.ok);
    ASSERT_TRUE(QFile::remove(dst + "/n"));
    put("dst/n", "the user's own new file");
    const Reverted back = placer.revert(placed.record);
    EXPECT_FALSE(back.done);
    EXPECT_EQ(readBytes(dst + "/n"), "the user's own new file");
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
            EXPECT_TRUE(treeOf(dst).empty()) << "failing operation " << failAt << ": "
                                             << faulty.log.join(", ").toStdString();
        }
        QDir(dst).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dst));
    }
}
