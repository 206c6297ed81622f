#include "renamejobfixture.h"

#include "renamejob/jobtexts.h"
#include "support/deeptrees.h"

#include <functional>

// A folder 20,000 and 100,000 levels deep, far past the longest path, with a
// file at every level, is copied by a job and taken back whole by its Undo:
// a copy and its removal go down and back up a level at the same cost at
// any depth. Each used to find every item again from the top of the tree,
// and 20,000 levels took minutes.
TEST_F(RenameJob, AFolderOfAnyDepthIsCopiedExactlyAndItsUndoRemovesTheCopyWhole) {
    for (const int depth : {20000, 100000}) {
        SCOPED_TRACE(depth);
        QTemporaryDir deep(deepTreeFolderTemplate());
        ASSERT_TRUE(deep.isValid());
        const DeepTreeRemover remover(deep.path());
        const QByteArray root = QFile::encodeName(deep.path());
        ASSERT_TRUE(QDir().mkdir(deep.filePath("src")) && QDir().mkdir(deep.filePath("dst")));
        ASSERT_TRUE(layDeepChain(root + "/src", "tree", depth, 1));
        freshHost();
        host.addFile(deep.filePath("src/tree"));
        host.settings.UseCopyFile = true;
        host.settings.DefaultTargetFolder = deep.filePath("dst");

        ASSERT_TRUE(runJob());
        ASSERT_EQ(host.cell(0), "0");
        EXPECT_TRUE(sameDeepChain(root, "src/tree", "dst/0")) << "copied exactly";

        ASSERT_TRUE(runUndo());
        EXPECT_TRUE(host.journal.isEmpty());
        EXPECT_TRUE(QDir(deep.filePath("dst"))
                        .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

namespace {

// The real file system, with a look at each item inside a walked tree
// going first to the test.
class WatchedTreeOps : public PosixFileOps {
public:
    std::function<void(const QString& path)> before;
    fw::Result identityIn(const TreeItem& item, FileIdentity& out) override {
        if (before)
            before(item.path());
        return PosixFileOps::identityIn(item, out);
    }
};

} // namespace

// A middle level of a copied folder swapped for a link to a folder outside
// it while the walk is below that level, which it holds open: nothing from
// outside is copied or removed, the copy's row fails and leaves no part of
// the copy, and Undo's row stays for a later Undo.
TEST_F(RenameJob, ALevelSwappedForALinkWhileTheWalkIsBelowItFailsTheRow) {
    for (const bool inUndo : {false, true}) {
        SCOPED_TRACE(inUndo ? "Undo" : "the copy");
        startLinkCase();
        arrange({{"src/T/mid/deep", "<dir>"},
                 {"src/T/mid/deep/in.txt", "in"},
                 {"other", "<dir>"},
                 {"other/x.txt", "outside"}});
        addToBatch("src/T");
        placeInto(Placement::Copy);
        const QString top = inUndo ? dst + "/0" : src + "/T";
        const QString rel = inUndo ? "dst/0" : "src/T";
        WatchedTreeOps swapping;
        swapping.before = [&](const QString& path) {
            if (path == top + "/mid/deep/in.txt" && !QFileInfo(top + "/mid").isSymLink())
                swapForLink(rel + "/mid", rel + "/mid-away", "other");
        };
        if (inUndo) {
            ASSERT_TRUE(runJob());
            ASSERT_EQ(host.cell(0), "0");
            ASSERT_TRUE(runUndo(swapping));
            EXPECT_EQ(host.cell(0), JobTexts::UndoFailed);
            EXPECT_EQ(host.journal.count(), 1) << "kept for a later Undo";
        } else {
            ASSERT_TRUE(runJob(swapping));
            EXPECT_EQ(host.cell(0), JobTexts::RenamingFailed);
            EXPECT_TRUE(QDir(dst).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                << describe(tree());
        }
        EXPECT_EQ(readBytes(dir.filePath("other/x.txt")), "outside");
        EXPECT_TRUE(QFileInfo(dir.filePath(rel + "/mid")).isSymLink());
    }
}
