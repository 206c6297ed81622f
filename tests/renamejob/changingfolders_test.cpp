// A job whose folders change under it: moved, swapped for links at any
// level, or held open past its end; and Undo that meets such folders.
#include "faultyfileops.h"
#include "renamejobfixture.h"

#include "support/goneprocess.h"

#include "renamejob/jobtexts.h"

using namespace std::chrono_literals;

TEST_F(RenameJob, AJobKeepsItsFoldersOpenOnlyWhileItRuns) {
    fw::setYieldTimeSlice(0ns);
    for (const Placement placement : {Placement::InPlace, Placement::Copy, Placement::Move}) {
        const std::string what = std::to_string(int(placement));
        freshHost();
        placeInto(placement);
        for (const char* name : {"a", "b", "c"})
            addFile(QString(name) + QString::fromStdString(what), name);
        const int before = openDescriptors();
        RenameButtonClass job(host, ops);
        ASSERT_TRUE(job.Run());
        turn();
        turn();
        EXPECT_GT(openDescriptors(), before) << what << ": folders kept while the job runs";
        ASSERT_TRUE(runToEnd(job)) << what;
        EXPECT_EQ(openDescriptors(), before) << what << ": closed when it ends";
        EXPECT_EQ(host.journal.count(), 3) << what;
        ASSERT_TRUE(runUndo()) << what;
        EXPECT_EQ(openDescriptors(), before) << what << ": and after Undo";
        EXPECT_TRUE(host.journal.isEmpty()) << what;
        for (const QString& name : QDir(src).entryList(QDir::Files))
            QFile::remove(src + "/" + name);
    }
}

// A folder moved away while the job runs keeps every file once: the rows
// after the move still find their files in it.
TEST_F(RenameJob, AFolderMovedDuringTheJobLosesNoFile) {
    fw::setYieldTimeSlice(0ns);
    for (const char* name : {"a", "b", "c"})
        addFile(name, name);
    RenameButtonClass job(host, ops);
    ASSERT_TRUE(job.Run());
    turn();
    ASSERT_EQ(job.state().RowIndex, 1);
    ASSERT_TRUE(QDir(dir.path()).rename("src", "moved"));
    ASSERT_TRUE(runToEnd(job));
    EXPECT_EQ(tree(),
              Tree({{"moved", "<dir>"}, {"moved/0", "a"}, {"moved/1", "b"}, {"moved/2", "c"}}));
    EXPECT_EQ(host.cell(2), "2");
    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree().size(), 4u) << "Undo finds nothing where the journal says and touches nothing";
    EXPECT_EQ(host.journal.count(), 3) << "every row kept for a later Undo";
}

// A folder of the batch swapped for a link to another folder after the
// intake saw it, while the job runs: its row fails with its file untouched,
// and the other folder's file of the same name is neither renamed, moved nor
// copied, whichever the placement.
TEST_F(RenameJob, AFolderSwappedForALinkMidJobFailsItsRowAndLeavesTheOtherFolderAlone) {
    struct Case {
        const char* fault;
        Placement placement;
        Tree placed;
    };
    const Case cases[] = {
        {"rename in place", Placement::InPlace, {{"src/f1/0", "one"}, {"src/f3/2", "three"}}},
        {"move to the target", Placement::Move, {{"dst/0", "one"}, {"dst/2", "three"}}},
        {"copy to the target",
         Placement::Copy,
         {{"src/f1/one", "one"}, {"src/f3/three", "three"}, {"dst/0", "one"}, {"dst/2", "three"}}},
    };
    fw::setYieldTimeSlice(0ns);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_NO_FATAL_FAILURE(startLinkCase());
        arrange(
            {{"src/f1", "<dir>"}, {"src/f2", "<dir>"}, {"src/f3", "<dir>"}, {"other", "<dir>"}});
        addFile("f1/one", "one");
        addFile("f2/two", "two");
        addFile("f3/three", "three");
        put("other/two", "not in the batch");
        if (c.placement != Placement::InPlace)
            placeInto(c.placement);

        RenameButtonClass job(host, ops);
        ASSERT_TRUE(job.Run());
        ASSERT_TRUE(runUntil(job, [&job] { return job.state().RowIndex >= 1; }));
        ASSERT_EQ(job.state().RowIndex, 1);
        ASSERT_TRUE(QDir(src).rename("f2", "f2-away"));
        ASSERT_TRUE(QFile::link(dir.filePath("other"), src + "/f2"));
        ASSERT_TRUE(runToEnd(job));

        Tree expected = c.placed;
        expected.insert({{"src/f1", "<dir>"},
                         {"src/f2", "<link>"},
                         {"src/f2-away", "<dir>"},
                         {"src/f2-away/two", "two"},
                         {"src/f3", "<dir>"},
                         {"other", "<dir>"},
                         {"other/two", "not in the batch"}});
        EXPECT_EQ(tree(), expected) << describe(tree());
        EXPECT_EQ(host.cell(1), JobTexts::RenamingFailed);
        EXPECT_EQ(host.journal.UndoNameArray(1), UndoJournal::UndoSkipMarker);
        EXPECT_EQ(host.cell(2), "2") << "the rows after it go on";
    }
}

// Undo puts a renamed or moved file back only into the folder the job took
// it from: that folder swapped for a link to another one, even one that
// holds the very file under its new name (a second name of it), fails the
// row, kept for a later Undo, and nothing is put into the other folder.
TEST_F(RenameJob, UndoPutsAFileBackOnlyIntoTheFolderItCameFrom) {
    struct Case {
        const char* fault;
        Placement placement;
        Tree placed;
    };
    const Case cases[] = {
        {"renamed in place", Placement::InPlace, {{"src/f1-away/0", "one"}, {"other/0", "one"}}},
        {"moved to the target", Placement::Move, {{"dst/0", "one"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_NO_FATAL_FAILURE(startLinkCase());
        arrange({{"src/f1", "<dir>"}, {"other", "<dir>"}});
        addFile("f1/one", "one");
        if (c.placement != Placement::InPlace)
            placeInto(c.placement);
        ASSERT_TRUE(runJob());
        ASSERT_EQ(host.cell(0), "0");
        if (c.placement == Placement::InPlace) {
            ASSERT_EQ(::link(QFile::encodeName(src + "/f1/0").constData(),
                             QFile::encodeName(dir.filePath("other/0")).constData()),
                      0);
        }
        ASSERT_TRUE(QDir(src).rename("f1", "f1-away"));
        ASSERT_TRUE(QFile::link(dir.filePath("other"), src + "/f1"));

        ASSERT_TRUE(runUndo());
        Tree expected = c.placed;
        expected.insert({{"src/f1", "<link>"}, {"src/f1-away", "<dir>"}, {"other", "<dir>"}});
        EXPECT_EQ(tree(), expected) << describe(tree());
        EXPECT_EQ(host.cell(0), JobTexts::UndoFailed);
        EXPECT_EQ(host.journal.count(), 1) << "kept for a later Undo";
    }
}

// A level of a dropped tree swapped for a link to a folder outside it while
// the subfolder walk runs, or after it moved out of the tree with a link to
// it in its place: the walk lists nothing outside, the job renames nothing
// there, and every row below the swapped level fails, not only those right
// in it; the row above it is renamed.
TEST_F(RenameJob, ALevelOfAWalkedTreeSwappedForALinkFailsItsRowsAndNothingOutsideIsRenamed) {
    struct Case {
        const char* when;
        bool duringWalk;
        QString away;
        QString linkTo;
    };
    const Case cases[] = {
        {"while the walk runs", true, "src/drop/a-away", "other"},
        {"after the walk, the level moved out of the tree", false, "elsewhere", "elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        ASSERT_NO_FATAL_FAILURE(startLinkCase());
        QDir(dir.filePath("elsewhere")).removeRecursively();
        arrange({{"src/drop/a/b", "<dir>"},
                 {"other/b", "<dir>"},
                 {"src/drop/top.txt", "top"},
                 {"src/drop/a/m.txt", "m"},
                 {"src/drop/a/b/f.txt", "f"},
                 {"other/b/secret.txt", "outside"}});
        walkIntoBatch("src/drop", [&](const QString& path) {
            if (c.duringWalk && path.endsWith("/a/m.txt"))
                swapForLink("src/drop/a", c.away, c.linkTo);
        });
        EXPECT_FALSE(host.names.contains("secret.txt")) << "listed from outside the tree";
        if (!c.duringWalk)
            swapForLink("src/drop/a", c.away, c.linkTo);

        ASSERT_TRUE(runJob());
        const Tree expected = {{"src/drop", "<dir>"},      {"src/drop/0.txt", "top"},
                               {"src/drop/a", "<link>"},   {c.away, "<dir>"},
                               {c.away + "/m.txt", "m"},   {c.away + "/b", "<dir>"},
                               {c.away + "/b/f.txt", "f"}, {"other", "<dir>"},
                               {"other/b", "<dir>"},       {"other/b/secret.txt", "outside"}};
        EXPECT_EQ(tree(), expected) << describe(tree());
        ASSERT_EQ(host.paths.size(), 3);
        EXPECT_EQ(host.cell(0), "0.txt");
        EXPECT_EQ(host.cell(1), JobTexts::RenamingFailed);
        EXPECT_EQ(host.cell(2), JobTexts::RenamingFailed);
    }
}

// The same swap, of a level above the rows' folder, after the walk: the
// folder the link leads to is not the rows' folder, and what a gone process
// left there is neither swept nor touched.
TEST_F(RenameJob, TheSweepOfARowsFolderFollowsNoLevelSwappedForALink) {
    ASSERT_NO_FATAL_FAILURE(startLinkCase());
    QDir(dir.filePath("elsewhere")).removeRecursively();
    const QString gone = QString::number(goneProcess());
    const Tree outside = {{"other/b", "<dir>"},
                          {"other/b/.quindle-part-" + gone + "-1", "a gone process's copy"},
                          {"other/b/.quindle-kept-" + gone + "-2-g.txt", "set aside"}};
    arrange({{"src/drop/a/b", "<dir>"}, {"src/drop/a/b/f.txt", "f"}});
    arrange(outside);
    walkIntoBatch("src/drop");
    swapForLink("src/drop/a", "elsewhere", "other");

    ASSERT_TRUE(runJob());
    Tree expected = {{"src/drop", "<dir>"},    {"src/drop/a", "<link>"},   {"elsewhere", "<dir>"},
                     {"elsewhere/b", "<dir>"}, {"elsewhere/b/f.txt", "f"}, {"other", "<dir>"}};
    expected.insert(outside.begin(), outside.end());
    EXPECT_EQ(tree(), expected) << describe(tree());
    EXPECT_EQ(host.cell(0), JobTexts::RenamingFailed);
}

// A middle level of a folder being copied swapped for a link to a folder
// outside it, just before the copy goes below it: nothing from outside is
// copied, the row fails, and no part of its copy stays; the next row is
// copied.
TEST_F(RenameJob, AMiddleLevelOfACopiedTreeSwappedForALinkFailsTheRowAndLeavesNoPartOfTheCopy) {
    arrange({{"src/T/mid/deep", "<dir>"},
             {"other/deep", "<dir>"},
             {"src/T/top.txt", "top"},
             {"src/T/mid/deep/in.txt", "in"},
             {"src/z.txt", "z"},
             {"other/deep/x.txt", "outside"},
             {"other/deep/y.txt", "outside"}});
    addToBatch("src/T");
    addToBatch("src/z.txt");
    placeInto(Placement::Copy);
    FaultyFileOps swapping(ops);
    swapping.before = [&](const QString& op, const QString& path) {
        if (op == "identity" && path == src + "/T/mid/deep" && QFileInfo(path).isDir() &&
            !QFileInfo(src + "/T/mid").isSymLink())
            swapForLink("src/T/mid", "src/T/mid-away", "other");
    };
    ASSERT_TRUE(runJob(swapping));

    const Tree expected = {{"src/T", "<dir>"},
                           {"src/T/top.txt", "top"},
                           {"src/T/mid", "<link>"},
                           {"src/T/mid-away", "<dir>"},
                           {"src/T/mid-away/deep", "<dir>"},
                           {"src/T/mid-away/deep/in.txt", "in"},
                           {"src/z.txt", "z"},
                           {"dst/1.txt", "z"},
                           {"other", "<dir>"},
                           {"other/deep", "<dir>"},
                           {"other/deep/x.txt", "outside"},
                           {"other/deep/y.txt", "outside"}};
    EXPECT_EQ(tree(), expected) << describe(tree());
    EXPECT_EQ(host.cell(0), JobTexts::RenamingFailed);
    EXPECT_EQ(host.cell(1), "1.txt");
}

// Undo removing a copied folder whose middle level was moved out of the copy
// and replaced by a link to it, just before the removal goes below it:
// nothing outside the copy is removed, and the row stays for a later Undo.
TEST_F(RenameJob, UndoOfACopiedTreeRemovesNothingBeyondALevelSwappedForALink) {
    arrange({{"src/T/mid/deep", "<dir>"}, {"src/T/mid/deep/in.txt", "in"}});
    addToBatch("src/T");
    placeInto(Placement::Copy);
    ASSERT_TRUE(runJob());
    ASSERT_EQ(host.cell(0), "0");
    FaultyFileOps swapping(ops);
    swapping.before = [&](const QString& op, const QString& path) {
        if (op == "identity" && path == dst + "/0/mid/deep" &&
            !QFileInfo(dst + "/0/mid").isSymLink())
            swapForLink("dst/0/mid", "elsewhere", "elsewhere");
    };
    ASSERT_TRUE(runUndo(swapping));

    const Tree expected = {{"src/T", "<dir>"},
                           {"src/T/mid", "<dir>"},
                           {"src/T/mid/deep", "<dir>"},
                           {"src/T/mid/deep/in.txt", "in"},
                           {"dst/0", "<dir>"},
                           {"dst/0/mid", "<link>"},
                           {"elsewhere", "<dir>"},
                           {"elsewhere/deep", "<dir>"},
                           {"elsewhere/deep/in.txt", "in"}};
    EXPECT_EQ(tree(), expected) << describe(tree());
    EXPECT_EQ(host.cell(0), JobTexts::UndoFailed);
    EXPECT_EQ(host.journal.count(), 1) << "kept for a later Undo";
}

// A removal that takes long (a large file) leaves the event loop running, and
// its result reaches the row as at once: the file it removes and every other
// file stay as they were until it returns.
