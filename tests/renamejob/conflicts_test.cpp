/*
 * Runs rename jobs whose new names are already taken or whose target folder cannot be used, and
 * checks that no file is lost without consent. A table holds the name conflicts, and one test lays
 * out each case on disk, runs the job, compares list and files, then runs Undo and compares again.
 * Two further tests cover the question for a target folder, once answered and once cancelled. The
 * answers to questions are placed in the fake host before the job starts, since the job asks for
 * them while it runs.
 */
#include "jobfixture.h"

#include "renamejob/jobtexts.h"

#include <vector>

namespace {

// One conflict case: the files before, the batch and the names its rows
// compose, the answers to the replace question, and what the list and the
// disk show after the job and after its Undo.
struct ConflictCase {
    const char* fault;
    Placement placement;
    // Maps paths relative to the test folder to file contents, with "<dir>" standing for a folder.
    // The comparison is of whole trees, so an unexpected extra file fails the case as well.
    Tree before;
    QStringList batch;
    // Runs parallel to the batch: the row of batch[i] composes names[i].
    QStringList names;
    // Given in the order the questions come. The length is also the number of questions expected,
    // so an empty list states that nothing may be asked.
    std::vector<ReplaceAnswer> answers;
    // One text for each row: the new name, the failure text, or an empty string for a row that a
    // Cancel left undone.
    QStringList cells;
    Tree afterJob;
    // Not always the same as the tree before: a file replaced after a Yes is not brought back.
    // With dst/n holding "old" and a copy of "A" put over it, Undo leaves only src/a.
    Tree afterUndo;
};

const QString Failed = JobTexts::RenamingFailed;

const std::vector<ConflictCase>& conflictCases() {
    // Built on the first call, when Failed above is already set. Row order matters in several
    // cases. In the chain, row 0 turns 1 into 0 and so frees the name 1 for row 1; Undo must first
    // turn 1 back into 2, or the way from 0 to 1 would be blocked. With two copies named n, the
    // second replaces the first after Yes, so dst/n holds "B"; after Undo dst/n is gone and both
    // sources are still there.
    static const std::vector<ConflictCase> cases = {
        {"a name taken by a file outside the batch is never overwritten in place",
         Placement::InPlace,
         {{"src/a", "A"}, {"src/b", "B"}, {"src/x", "outside"}},
         {"src/a", "src/b"},
         {"x", "y"},
         {},
         {Failed, "y"},
         {{"src/a", "A"}, {"src/x", "outside"}, {"src/y", "B"}},
         {{"src/a", "A"}, {"src/b", "B"}, {"src/x", "outside"}}},
        {"two rows composing the same name: the second fails instead of replacing the first",
         Placement::InPlace,
         {{"src/a", "A"}, {"src/b", "B"}},
         {"src/a", "src/b"},
         {"n", "n"},
         {},
         {"n", Failed},
         {{"src/n", "A"}, {"src/b", "B"}},
         {{"src/a", "A"}, {"src/b", "B"}}},
        {"a chain 1->0, 2->1 renames in order and unwinds from the last row",
         Placement::InPlace,
         {{"src/1", "one"}, {"src/2", "two"}},
         {"src/1", "src/2"},
         {"0", "1"},
         {},
         {"0", "1"},
         {{"src/0", "one"}, {"src/1", "two"}},
         {{"src/1", "one"}, {"src/2", "two"}}},
        {"a case-only change is a rename, not a conflict",
         Placement::InPlace,
         {{"src/photo", "P"}},
         {"src/photo"},
         {"Photo"},
         {},
         {"Photo"},
         {{"src/Photo", "P"}},
         {{"src/photo", "P"}}},
        {"a new name that is the old name leaves the file as it is",
         Placement::InPlace,
         {{"src/same", "S"}},
         {"src/same"},
         {"same"},
         {},
         {"same"},
         {{"src/same", "S"}},
         {{"src/same", "S"}}},
        {"a folder in the way is never deleted to make room for a copy, and nothing is asked",
         Placement::Copy,
         {{"src/a", "A"}, {"dst/n", "<dir>"}, {"dst/n/inside", "keep"}},
         {"src/a"},
         {"n"},
         {},
         {Failed},
         {{"src/a", "A"}, {"dst/n", "<dir>"}, {"dst/n/inside", "keep"}},
         {{"src/a", "A"}, {"dst/n", "<dir>"}, {"dst/n/inside", "keep"}}},
        {"a folder in the way fails an in-place rename",
         Placement::InPlace,
         {{"src/a", "A"}, {"src/n", "<dir>"}},
         {"src/a"},
         {"n"},
         {},
         {Failed},
         {{"src/a", "A"}, {"src/n", "<dir>"}},
         {{"src/a", "A"}, {"src/n", "<dir>"}}},
        {"a taken name in the target folder is replaced only after Yes; Undo removes the copy",
         Placement::Copy,
         {{"src/a", "A"}, {"dst/n", "old"}},
         {"src/a"},
         {"n"},
         {ReplaceAnswer::Yes},
         {"n"},
         {{"src/a", "A"}, {"dst/n", "A"}},
         {{"src/a", "A"}}},
        {"Cancel at the replace question leaves both files and ends the job",
         Placement::Move,
         {{"src/a", "A"}, {"src/b", "B"}, {"dst/n", "old"}},
         {"src/a", "src/b"},
         {"n", "m"},
         {ReplaceAnswer::Cancel},
         {"", ""},
         {{"src/a", "A"}, {"src/b", "B"}, {"dst/n", "old"}},
         {{"src/a", "A"}, {"src/b", "B"}, {"dst/n", "old"}}},
        {"a move over an agreed file swaps it in; Undo moves the file back",
         Placement::Move,
         {{"src/a", "A"}, {"dst/n", "old"}},
         {"src/a"},
         {"n"},
         {ReplaceAnswer::ReplaceAll},
         {"n"},
         {{"dst/n", "A"}},
         {{"src/a", "A"}}},
        {"two copies of one name: Yes replaces the first copy, whose Undo is then refused",
         Placement::Copy,
         {{"src/a", "A"}, {"src/b", "B"}},
         {"src/a", "src/b"},
         {"n", "n"},
         {ReplaceAnswer::Yes},
         {"n", "n"},
         {{"src/a", "A"}, {"src/b", "B"}, {"dst/n", "B"}},
         {{"src/a", "A"}, {"src/b", "B"}}},
        {"two moves of one name: the second is refused without Yes, the first stays whole",
         Placement::Move,
         {{"src/a", "A"}, {"src/b", "B"}},
         {"src/a", "src/b"},
         {"n", "n"},
         {ReplaceAnswer::Cancel},
         {"n", ""},
         {{"src/b", "B"}, {"dst/n", "A"}},
         {{"src/a", "A"}, {"src/b", "B"}}},
    };
    return cases;
}

class ConflictTable : public JobFixture {};

} // namespace

TEST_F(ConflictTable, NothingIsOverwrittenUnaskedAndUndoBringsEveryFileBack) {
    for (const ConflictCase& c : conflictCases()) {
        SCOPED_TRACE(c.fault);
        // The whole table runs within one fixture object, so each case resets it by hand: old
        // state down, a fresh host, an empty folder, then set up again. Otherwise files and
        // journal rows of one case would leak into the next.
        TearDown();
        host = FakeJobHost();
        ASSERT_TRUE(QDir(dir.path()).removeRecursively());
        // removeRecursively() deletes the folder itself along with its contents, so it has to be
        // made again.
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        SetUp();
        arrange(c.before);
        for (const QString& rel : c.batch)
            addToBatch(rel);
        useNames(c.names);
        if (c.placement != Placement::InPlace)
            placeInto(c.placement);
        host.replaceAnswers.assign(c.answers.begin(), c.answers.end());

        ASSERT_TRUE(runJob());
        for (int row = 0; row < c.cells.size(); ++row)
            EXPECT_EQ(host.cell(row), c.cells[row]) << "row " << row;
        EXPECT_EQ(tree(), c.afterJob) << describe(tree());
        // Catches a question too many as well as one too few, for instance one asked about a
        // folder in the way, which no answer could allow to be replaced.
        EXPECT_EQ(host.replaceQuestions.size(), qsizetype(c.answers.size()));
        EXPECT_TRUE(host.ready);

        // Undo runs after failed and cancelled jobs too, where it must leave the files as they
        // are.
        ASSERT_TRUE(runUndo());
        EXPECT_EQ(tree(), c.afterUndo) << describe(tree());
    }
}

TEST_F(JobFixture, MissingOrUnusableTargetFolderTextAsksForAFolder) {
    // An empty text, a path that is not absolute, and an absolute path to a folder that does not
    // exist.
    const QString texts[] = {"", "relative/dst", dir.filePath("gone")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // A fresh host starts the question count again, so that each text is expected to cause
        // exactly one.
        host = FakeJobHost();
        host.settings.RenameMenuIndex = "0";
        addFile("a.txt", "A");
        placeInto(Placement::Copy);
        // Set after placeInto(), so that the unusable text is the one the job finds.
        host.settings.DefaultTargetFolder = text;
        host.folderAnswer = dst;

        ASSERT_TRUE(runJob());
        EXPECT_EQ(host.folderQuestions, 1);
        EXPECT_EQ(host.settings.DefaultTargetFolder, dst) << "the chosen folder is kept";
        EXPECT_EQ(readBytes(dst + "/0.txt"), "A");
        // The copy has to go before the next round, which would otherwise meet a taken 0.txt and a
        // replace question. The source is still there after a copy and is removed as well.
        ASSERT_TRUE(QFile::remove(dst + "/0.txt"));
        ASSERT_TRUE(QFile::remove(src + "/a.txt"));
    }
}

TEST_F(JobFixture, CancelledFolderQuestionEmptiesTheBatchAndTouchesNothing) {
    addFile("a.txt", "A");
    placeInto(Placement::Move);
    host.settings.DefaultTargetFolder = dir.filePath("gone");
    // A null string stands for the cancelled question.
    host.folderAnswer = QString();
    const Tree before = tree();

    ASSERT_TRUE(runJob());
    EXPECT_EQ(host.folderQuestions, 1);
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(host.batchClears, 1);
    EXPECT_EQ(host.anzahlDatei, 0);
    EXPECT_TRUE(host.ready);
    // With the batch emptied and nothing journaled there is nothing to rename or undo, so both
    // buttons stay off while the preferences are available again.
    EXPECT_FALSE(host.renameButton);
    EXPECT_FALSE(host.undoButton);
    EXPECT_TRUE(host.prefButton);
    EXPECT_FALSE(host.journal.StatusUndo);
    EXPECT_EQ(host.presetSaves, 0) << "no end steps after a cancelled folder question";
}
