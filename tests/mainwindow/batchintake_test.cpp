/*
 * Checks how dropped or opened paths turn into the sorted rows of a batch. A test makes files and
 * folders through the base fixture, hands their paths to the intake, and compares the rows, the
 * drop buffer and the returned outcome. The intake works on the fixture's batch and on a separate
 * waiting count, so tests that set the count to zero by hand imitate the state after a job or an
 * undo. Options decide whether a drop joins the rows, walks subfolders or is refused. A
 * replacement of fstatfs counts the volume queries of a walk.
 */
#include "mainwindow/batchintake.h"

#include "intakefixture.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/statfs.h>
#include <unistd.h>

// Counts what this process asks volumes of their kind; each question is
// passed on to the system's own.
namespace {
std::atomic<int> volumeLooks = 0;
} // namespace

extern "C" int fstatfs(int fd, struct statfs* out) noexcept {
    // RTLD_NEXT looks past this definition to the next one in load order; a plain call by name
    // would come back here and recurse without end. The static limits the lookup to the first
    // call.
    static const auto call =
        reinterpret_cast<int (*)(int, struct statfs*)>(::dlsym(RTLD_NEXT, "fstatfs"));
    ++volumeLooks;
    return call(fd, out);
}

namespace {

class BatchIntakeTest : public IntakeFixture {
protected:
    IntakeOutcome drop(const QStringList& paths, IntakeOptions options = {}) {
        return intake.dropOnWindow(buffer, paths, options, [this](const QString& text) {
            shown << text;
            countWhenShown = count;
        });
    }

    // The options of a batch that waits for its job with "Add to Batch" on.
    static IntakeOptions joining() {
        // Both flags are needed to join: with renameEnabled off, as after a job, a drop starts a
        // new batch even when AddFilesStatus is on.
        IntakeOptions options;
        options.AddFilesStatus = true;
        options.renameEnabled = true;
        return options;
    }

    QStringList names() const { return batch.DateiNameListeArray(); }
    QList<bool> folderFlags() const {
        QList<bool> flags;
        for (int i = 0; i < batch.count(); ++i)
            flags << batch.isFolder(i);
        return flags;
    }
    QStringList paths() const { return batch.DateiPfadListeArray(); }

    FileBatch batch;
    DropBuffer buffer;
    int32_t count = 0;
    // Is given the batch and the count above, so they are declared first; a test that sets the
    // count changes what the next intake sees.
    BatchIntake intake{batch, count};
    QStringList shown;
    // Stays at -1 until a text is shown, which tells "not shown" from a count of 0.
    int32_t countWhenShown = -1;
};

TEST_F(BatchIntakeTest, DroppedFilesBecomeSortedRows) {
    const QString c = makeFile("c.txt"), a = makeFile("A.txt"), b = makeFile("b.txt");
    const IntakeOutcome outcome = drop({c, a, b});
    EXPECT_EQ(outcome.kind, IntakeKind::Files);
    EXPECT_EQ(names(), QStringList({"A.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(paths(), QStringList({a, b, c}));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(outcome.statusShown);
    EXPECT_EQ(outcome.statusText, "3 Files  loaded . . .");
    EXPECT_TRUE(outcome.renameEnabled);
    EXPECT_TRUE(outcome.batchRestarted);
}

TEST_F(BatchIntakeTest, OneDroppedFileSaysFileNotFiles) {
    const IntakeOutcome outcome = drop({makeFile("one")});
    EXPECT_EQ(outcome.statusText, "1 File  loaded . . .");
}

TEST_F(BatchIntakeTest, DroppedItemsArriveInTheBufferLastDraggedFirst) {
    const QString a = makeFile("a"), b = makeFile("b"), c = makeFile("c");
    // The null string and the relative path are left out; the other three, a, b, c, are stored
    // reversed as c, b, a in both arrays.
    drop({a, QString(), "relative/path", b, c});
    EXPECT_EQ(buffer.DragAndDropPfadArray, QStringList({c, b, a}));
    EXPECT_EQ(buffer.DragAndDropNameArray, QStringList({"c", "b", "a"}));
}

TEST_F(BatchIntakeTest, SeveralFoldersAreRowsThemselves) {
    const QString one = makeFolder("one"), two = makeFolder("two");
    makeFile("one/inside");
    // With more than one item no folder is opened, so "inside" gives no row. The rows come out
    // sorted although "two" was dropped first.
    const IntakeOutcome outcome = drop({two, one});
    EXPECT_EQ(outcome.kind, IntakeKind::Files);
    EXPECT_EQ(paths(), QStringList({one, two}));
    EXPECT_EQ(folderFlags(), QList<bool>({true, true}));
}

TEST_F(BatchIntakeTest, OneFolderGivesItsVisibleEntriesWithoutEnteringThem) {
    const QString folder = makeFolder("drop");
    const QString file = makeFile("drop/file.txt");
    const QString sub = makeFolder("drop/sub");
    makeFile("drop/sub/deep.txt");
    makeFile("drop/.hidden");
    makeFolder("drop/.git");
    const QString link = makeLink(path("drop/file.txt"), "drop/link");
    const QString bundle = makeFolder("drop/Tool.app");
    const IntakeOutcome outcome = drop({folder});
    EXPECT_EQ(outcome.kind, IntakeKind::Folder);
    // Sorting ignores case: by character code "Tool.app" would come before "file.txt", as capitals
    // precede small letters.
    EXPECT_EQ(names(), QStringList({"file.txt", "link", "sub", "Tool.app"}));
    EXPECT_EQ(paths(), QStringList({file, link, sub, bundle}));
    EXPECT_EQ(folderFlags(), QList<bool>({false, false, true, true}));
    EXPECT_EQ(outcome.statusText, "4 Files  loaded . . .");
    EXPECT_TRUE(shown.isEmpty()) << "no subfolder search without the option";
}

// Plain folders are entered and give no row, even a hidden one, so kept.txt is found and "empty"
// leaves no trace. Hidden files and the hidden bundle are skipped. Tool.app is a row of its own
// and is not entered, so Info.plist does not appear.
TEST_F(BatchIntakeTest, SubfolderWalkTakesTheFilesOfTheWholeTree) {
    const QString folder = makeFolder("drop");
    const QString top = makeFile("drop/top.txt");
    const QString deep = makeFile("drop/a/b/c/deep.txt");
    const QString inHidden = makeFile("drop/.hidden/kept.txt");
    makeFile("drop/.hidden/.dotfile");
    makeFile("drop/.dotfile");
    const QString bundle = makeFolder("drop/a/Tool.app");
    makeFile("drop/a/Tool.app/Contents/Info.plist");
    makeFolder("drop/a/.Hidden.app");
    makeFolder("drop/empty");
    // Links are items of their own: one back to the top would loop forever
    // if it were entered, and one whose target is gone is taken all the same.
    const QString loop = makeLink(folder, "drop/a/loop");
    const QString dangling = makeLink(path("gone"), "drop/dangling");

    IntakeOptions options;
    options.SubFolderStatus = true;
    const IntakeOutcome outcome = drop({folder}, options);
    EXPECT_EQ(names(),
              QStringList({"dangling", "deep.txt", "kept.txt", "loop", "Tool.app", "top.txt"}));
    EXPECT_EQ(paths(), QStringList({dangling, deep, inHidden, loop, bundle, top}));
    // Only the bundle is flagged: "loop" points to a folder, but the link itself is not one.
    EXPECT_EQ(folderFlags(), QList<bool>({false, false, false, false, true, false}));
    EXPECT_EQ(count, 6);
    EXPECT_EQ(shown, QStringList({" Searching subfolders . . ."}));
    EXPECT_EQ(countWhenShown, 0) << "the search text shows before the walk";
    EXPECT_EQ(outcome.statusText, "6 Files  loaded . . .");
}

// A walk asks the volume what kind it is once, however many folders of it
// the walk reads: on a network volume each question is a round trip.
TEST_F(BatchIntakeTest, AWalkAsksEachVolumeItsKindOnce) {
    constexpr int Folders = 12;
    const QString folder = makeFolder("drop");
    // Each round adds two folders, from f0 with its g to f11 with its g, so with the top one the
    // walk covers 25 folders.
    for (int i = 0; i < Folders; ++i)
        makeFile(QStringLiteral("drop/f%1/g/file.txt").arg(i));
    IntakeOptions options;
    options.SubFolderStatus = true;
    // Set to zero just before the drop, so that earlier questions in this process are left out.
    volumeLooks = 0;
    drop({folder}, options);
    EXPECT_EQ(count, Folders);
    EXPECT_EQ(volumeLooks, 1);
}

// The job acts on an item only while it lies in the folder the intake saw it
// in: each item a walk takes carries the folder it was read from and every
// level down to it from the dropped folder; items dropped by themselves
// carry none.
TEST_F(BatchIntakeTest, WalkedItemsCarryTheFolderTheyWereReadFrom) {
    const QString folder = makeFolder("drop");
    makeFile("drop/top.txt");
    makeFile("drop/x/same");
    makeFile("drop/y/same");
    // Finds the identity of the folder an item lies in by opening its parent. O_PATH gives a
    // handle without opening the folder for reading, and O_DIRECTORY makes the open fail on
    // anything that is no folder. EXPECT is used because ASSERT returns without a value, which
    // this lambda cannot do.
    const auto folderOf = [](const QString& item) {
        const QString parent = item.left(item.lastIndexOf(u'/'));
        const int fd = ::open(QFile::encodeName(parent).constData(), O_PATH | O_DIRECTORY);
        fw::FolderId id;
        EXPECT_TRUE(fd >= 0 && fw::folderIdOf(fd, id)) << parent.toStdString();
        ::close(fd);
        return id;
    };
    struct Case {
        const char* what;
        bool subfolders;
        QStringList dropped;
        int rows;
        bool recorded;
    };
    // The whole tree gives top.txt, x/same and y/same; the top level alone gives top.txt, x and y.
    // Both make three rows, with their folders recorded.
    const Case cases[] = {
        {"the whole tree", true, {folder}, 3, true},
        {"the top level", false, {folder}, 3, true},
        {"items dropped by themselves", false, {folder + "/top.txt", folder + "/x"}, 2, false},
    };
    for (const Case& c : cases) {
        IntakeOptions options;
        options.SubFolderStatus = c.subfolders;
        drop(c.dropped, options);
        ASSERT_EQ(batch.count(), c.rows) << c.what;
        for (int row = 0; row < batch.count(); ++row) {
            const fw::FolderTrail recorded = batch.folderOf(row);
            ASSERT_EQ(recorded.known(), c.recorded) << c.what << ", row " << row;
            if (recorded.known()) {
                // After the dropped folder's own path, one slash stands for each level: "/x/same"
                // has two, for the dropped folder and x, while "/top.txt" has one.
                const QString& path = batch.DateiPfadListeArray(row);
                EXPECT_TRUE(recorded.folder().sameFolder(folderOf(path)))
                    << c.what << ", row " << row;
                // Every level from the dropped folder down, so that the job
                // can check each of them, not only the last.
                EXPECT_EQ(recorded.levels(), path.mid(folder.size()).count(u'/'))
                    << c.what << ", row " << row;
                // folderOf looks at the parent only, so the made-up name "item" needs no file and
                // yields the dropped folder, which must be level 0.
                EXPECT_TRUE(recorded.level(0).sameFolder(folderOf(folder + "/item")))
                    << c.what << ", row " << row;
            }
        }
    }
}

TEST_F(BatchIntakeTest, EqualNamesFromDifferentFoldersKeepTheirOwnPaths) {
    const QString folder = makeFolder("drop");
    // Names and paths come back as two lists, so sorting must keep them in step; with equal names
    // only the paths tell the rows apart.
    const QString one = makeFile("drop/x/same"), two = makeFile("drop/y/same");
    IntakeOptions options;
    options.SubFolderStatus = true;
    drop({folder}, options);
    EXPECT_EQ(names(), QStringList({"same", "same"}));
    EXPECT_EQ(paths(), QStringList({one, two}));
}

TEST_F(BatchIntakeTest, ABundleDroppedAloneIsOneRowWhateverTheSubfolderOption) {
    const QString bundle = makeFolder("Tool.app");
    makeFile("Tool.app/Contents/Info.plist");
    for (bool subfolders : {false, true}) {
        IntakeOptions options;
        options.SubFolderStatus = subfolders;
        const IntakeOutcome outcome = drop({bundle}, options);
        EXPECT_EQ(outcome.kind, IntakeKind::Files) << subfolders;
        EXPECT_EQ(paths(), QStringList({bundle})) << subfolders;
    }
}

TEST_F(BatchIntakeTest, ABundleOpenedOnTheApplicationIsTakenApart) {
    const QString bundle = makeFolder("Tool.app");
    const QString contents = makeFolder("Tool.app/Contents");
    QStringList pfad{bundle}, name{"Tool.app"};
    // Unlike a drop on the window, opening the same bundle reads it as a folder, and its one
    // entry, Contents, becomes the row.
    const IntakeOutcome outcome = intake.openDocuments(buffer, pfad, name, {});
    EXPECT_EQ(outcome.kind, IntakeKind::Folder);
    EXPECT_EQ(paths(), QStringList({contents}));
}

TEST_F(BatchIntakeTest, AFolderThatYieldsNothingSaysSoAndDisablesRename) {
    const QString folder = makeFolder("drop");
    // Both the plain listing and the subfolder walk skip this entry, so the folder is not empty on
    // disk yet yields no row.
    makeFile("drop/.only-hidden");
    for (bool subfolders : {false, true}) {
        IntakeOptions options;
        options.SubFolderStatus = subfolders;
        const IntakeOutcome outcome = drop({folder}, options);
        EXPECT_TRUE(batch.isEmpty()) << subfolders;
        EXPECT_EQ(outcome.statusText, "Folder contains no Files.") << subfolders;
        EXPECT_FALSE(outcome.renameEnabled) << subfolders;
    }
}

TEST_F(BatchIntakeTest, AnEmptyFolderJoiningAWaitingBatchKeepsItsRows) {
    drop({makeFile("a"), makeFile("b")});
    // The text reports the rows now waiting, not what this drop added: the empty folder adds none,
    // and the two earlier rows keep Rename enabled.
    const IntakeOutcome outcome = drop({makeFolder("empty")}, joining());
    EXPECT_EQ(names(), QStringList({"a", "b"}));
    EXPECT_EQ(outcome.statusText, "2 Files  loaded . . .");
    EXPECT_TRUE(outcome.renameEnabled);
    EXPECT_FALSE(outcome.batchRestarted);
}

TEST_F(BatchIntakeTest, AddToBatchJoinsWaitingRowsAndKeepsDuplicates) {
    const QString b = makeFile("b"), c = makeFile("c"), a = makeFile("a");
    drop({c, b});
    // Old and new rows are sorted together: b and c joined by a and b give a, b, b, c. The
    // repeated path still counts, hence 4.
    const IntakeOutcome outcome = drop({a, b}, joining());
    EXPECT_EQ(names(), QStringList({"a", "b", "b", "c"}));
    EXPECT_EQ(paths(), QStringList({a, b, b, c}));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(outcome.statusText, "4 Files  loaded . . .");
    EXPECT_FALSE(outcome.batchRestarted);
}

TEST_F(BatchIntakeTest, TheNewBatchRule) {
    struct Case {
        std::string fault;
        bool addFiles;
        bool renameEnabled;
        bool restarts;
    };
    const std::vector<Case> cases = {
        {"rows waiting, Add to Batch off: a new batch", false, true, true},
        {"rows waiting, Add to Batch on: the drop joins", true, true, false},
        {"after a job (Rename off), Add to Batch on: still a new batch", true, false, true},
        {"nothing waiting, Add to Batch off: a new batch", false, false, true},
    };
    for (const Case& c : cases) {
        batch.clear();
        count = 0;
        drop({makeFile("first")});
        IntakeOptions options;
        options.AddFilesStatus = c.addFiles;
        options.renameEnabled = c.renameEnabled;
        options.undoJournalEmpty = false;
        const IntakeOutcome outcome = drop({makeFile("second")}, options);
        EXPECT_EQ(outcome.batchRestarted, c.restarts) << c.fault;
        // One row waits before the second drop: a restart leaves only "second", while joining
        // leaves two.
        EXPECT_EQ(batch.count(), c.restarts ? 1 : 2) << c.fault;
        EXPECT_EQ(count, batch.count()) << c.fault;
    }
}

TEST_F(BatchIntakeTest, StaleBatchResetClearsRowsThatBelongToNothing) {
    drop({makeFile("a")});
    count = 0; // as after an undo: no row waits, no journal
    // Nothing is dropped, so an empty batch shows that the old row was cleared by the reset and
    // not replaced by new rows.
    const IntakeOutcome outcome = drop({});
    EXPECT_EQ(outcome.kind, IntakeKind::None);
    EXPECT_TRUE(batch.isEmpty());
    EXPECT_EQ(outcome.statusText, "Folder contains no Files.");
    EXPECT_FALSE(outcome.renameEnabled);
}

TEST_F(BatchIntakeTest, AfterAJobTheBatchSurvivesAnEmptyIntake) {
    drop({makeFile("a")});
    count = 0; // as after a job: no row waits, the journal holds the job
    IntakeOptions options;
    // This flag sets the test apart from the stale reset: a journal that holds a job keeps the
    // rows, even with a count of 0.
    options.undoJournalEmpty = false;
    drop({}, options);
    EXPECT_EQ(names(), QStringList({"a"}));
}

TEST_F(BatchIntakeTest, NothingChangesWhileAJobRuns) {
    const QString a = makeFile("a");
    drop({a});
    // A copy, because the intake writes into the buffer it is given; a refusal has to leave that
    // buffer as it was.
    const DropBuffer before = buffer;
    IntakeOptions options;
    options.jobRunning = true;
    const IntakeOutcome outcome = drop({makeFile("b"), makeFile("c")}, options);
    EXPECT_TRUE(outcome.refused);
    EXPECT_EQ(paths(), QStringList({a}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(buffer.DragAndDropPfadArray, before.DragAndDropPfadArray);

    const QString d = makeFile("d");
    QStringList pfad{d}, name{"d"};
    // An accepted call empties both lists, so the refusal must come before that, or the document
    // would be lost to the later attempt.
    EXPECT_TRUE(intake.openDocuments(buffer, pfad, name, options).refused);
    EXPECT_EQ(paths(), QStringList({a}));
    EXPECT_EQ(pfad, QStringList({d})) << "refused documents wait for the job's end";
    EXPECT_EQ(name, QStringList({"d"}));
}

TEST_F(BatchIntakeTest, DispatchByCountKindAndOrigin) {
    const QString file = makeFile("f"), folder = makeFolder("d"), bundle = makeFolder("X.app");
    const QString linkToFolder = makeLink(folder, "link");
    const QString fileNamedApp = makeFile("file.app");
    struct Case {
        std::string fault;
        QStringList paths;
        DropOrigin origin;
        IntakeKind kind;
    };
    const std::vector<Case> cases = {
        {"nothing dropped", {}, DropOrigin::Window, IntakeKind::None},
        {"one file", {file}, DropOrigin::Window, IntakeKind::Files},
        {"two folders are not opened", {folder, folder}, DropOrigin::Window, IntakeKind::Files},
        {"one plain folder is opened", {folder}, DropOrigin::Window, IntakeKind::Folder},
        {"a bundle dropped on the window is one item",
         {bundle},
         DropOrigin::Window,
         IntakeKind::Files},
        {"a bundle opened on the application is a folder",
         {bundle},
         DropOrigin::ApplicationIcon,
         IntakeKind::Folder},
        {"a link to a folder is taken as itself",
         {linkToFolder},
         DropOrigin::Window,
         IntakeKind::Files},
        {"a file named .app is a file",
         {fileNamedApp},
         DropOrigin::ApplicationIcon,
         IntakeKind::Files},
    };
    // A folder is opened only when it is the sole item, is no link and, if dropped on the window,
    // is no bundle. The same folder given twice counts as two items, and the .app suffix means
    // nothing on a plain file.
    for (const Case& c : cases) {
        DropBuffer d;
        d.collectDrop(c.paths);
        EXPECT_EQ(BatchIntake::dispatch(d, c.origin), c.kind) << c.fault;
    }
}

TEST_F(BatchIntakeTest, OpenedDocumentsEnterTheBufferInTheirArrivalOrder) {
    const QString a = makeFile("A"), b = makeFile("B"), c = makeFile("C");
    // The application's lists hold the documents newest first.
    QStringList pfad{c, b, a}, name{"C", "B", "A"};
    // The two lists run in parallel and are reversed into the buffer, so C, B, A becomes A, B, C.
    // Both are left empty, so the same documents are not taken twice.
    const IntakeOutcome outcome = intake.openDocuments(buffer, pfad, name, {});
    EXPECT_EQ(buffer.DragAndDropNameArray, QStringList({"A", "B", "C"}));
    EXPECT_EQ(buffer.DragAndDropPfadArray, QStringList({a, b, c}));
    EXPECT_TRUE(pfad.isEmpty());
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(names(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(outcome.statusText, "3 Files  loaded . . .");
}

// Zero gives no text at all, so the wording for an empty folder has to come from elsewhere. The
// number is written without group separators, as 100000 shows.
TEST(LoadCountText, CountsAboveOneSayFiles) {
    EXPECT_EQ(BatchIntake::loadCountText(0), std::nullopt);
    EXPECT_EQ(BatchIntake::loadCountText(1), "1 File  loaded . . .");
    EXPECT_EQ(BatchIntake::loadCountText(2), "2 Files  loaded . . .");
    EXPECT_EQ(BatchIntake::loadCountText(100000), "100000 Files  loaded . . .");
}

} // namespace
