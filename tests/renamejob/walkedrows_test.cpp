#include "jobfixture.h"

#include "faultyfileops.h"
#include "framework/core/pagearray.h"
#include "framework/core/task.h"
#include "renamejob/jobtexts.h"
#include "support/deeptrees.h"

#include <QSet>

#include <algorithm>
#include <new>
#include <thread>

using namespace std::chrono_literals;

// Rows taken in by a walk of their folder and renamed in place, as a large
// batch mostly is: many of them run in one time slice, each renamed after
// the one before it, as if each were complete before the next began.
namespace {

class WalkedRows : public JobFixture {
protected:
    void TearDown() override { fw::setYieldTimeSlice(10ms); }

    // Whether the walk vouched for the inode number its listing gave the
    // batch's rows: not on every volume (see FolderWalk::Take).
    bool listingVouched() const {
        return !host.listedInodes.empty() && host.listedInodes.front() != 0;
    }
    static QString folderOf(const QString& path) { return path.left(path.lastIndexOf(u'/')); }
    // The name the index mode gives a row.
    static QString indexName(int row) { return QString::number(row); }

    // Checks the list and the journal row for row against which rows were
    // to be renamed, each to its index in its own folder.
    void expectRows(const std::vector<bool>& renamed) {
        ASSERT_EQ(host.journal.count(), int32_t(renamed.size()));
        for (int i = 0; i < int(renamed.size()); ++i) {
            SCOPED_TRACE(testing::Message() << "row " << i);
            const QString newPath = folderOf(host.paths[i]) + u'/' + indexName(i);
            EXPECT_EQ(host.cell(i), renamed[size_t(i)] ? indexName(i) : JobTexts::RenamingFailed);
            const UndoRow row = host.journal.at(i);
            EXPECT_EQ(row.row, i);
            EXPECT_EQ(row.skipped, !renamed[size_t(i)]);
            if (renamed[size_t(i)]) {
                EXPECT_EQ(row.oldPath, host.paths[i]);
                EXPECT_EQ(row.newPath, newPath);
            }
        }
    }
};

constexpr const char* NotVouched =
    "the temporary folder's volume is not one whose listings a walk vouches for";

// More rows than the renames that can wait at once, in runs of six rows
// whose files hold the names the rows of their run are to get. In a run
// whose every file holds the name the row before it is to get, each row's
// name is freed just before it; in a run whose every file holds the name of
// the row after it, each row but the last finds its name held, fails and
// keeps its file, the file holding it being renamed only afterwards. Any
// row renamed out of turn changes the outcome. Some of the first rows are
// known by their path alone and are renamed the way such rows are, between
// the others.
TEST_F(WalkedRows, RenameStrictlyInListOrderPastTheQueuesCapacity) {
    constexpr int Files = 600;
    QStringList list;
    for (int i = 0; i < Files; ++i) {
        const int run = i / 6, first = run * 6;
        const bool freedBefore = run % 3 == 0, heldAfter = run % 3 == 1;
        const QString name = freedBefore && i < first + 5 ? QString::number(i + 1)
                             : heldAfter && i > first     ? QString::number(i - 1)
                                                          : QStringLiteral("f%1").arg(i);
        put("src/" + name, "file " + QByteArray::number(i));
        list << "src/" + name;
    }
    walkIntoBatch("src");
    if (!listingVouched())
        GTEST_SKIP() << NotVouched;
    listInOrder(list);
    for (int i = 5; i < 120; i += 7)
        host.listedInodes[size_t(i)] = 0;
    const Tree before = tree();

    // Each row in turn, on what the rows before it left.
    Tree expected = before;
    std::vector<bool> renamed(Files);
    int failures = 0, freedEarlier = 0;
    QSet<QString> freed;
    for (int i = 0; i < Files; ++i) {
        const QString from = list[i];
        const QString to = "src/" + indexName(i);
        renamed[size_t(i)] = from == to || !expected.count(to);
        if (!renamed[size_t(i)]) {
            ++failures;
            continue;
        }
        freedEarlier += freed.contains(to);
        const QByteArray content = expected[from];
        expected.erase(from);
        expected[to] = content;
        freed.insert(from);
    }
    ASSERT_EQ(failures, Files / 6 / 3 * 5) << "the rows of every other run but its last";
    ASSERT_GT(freedEarlier, Files / 6 / 3 * 4);

    ASSERT_TRUE(runJob());
    EXPECT_EQ(tree(), expected) << describe(tree());
    expectRows(renamed);

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), before) << describe(tree());
    EXPECT_TRUE(host.journal.isEmpty());
}

// Rows of two folders and of a folder inside one of them, the list mixing
// them in runs: each row is renamed in its own folder, and the journal
// follows the list.
TEST_F(WalkedRows, RowsOfSeveralFoldersAreEachRenamedInTheirOwn) {
    const QStringList folders = {"src", "src/sub", "dst"};
    put("src/sub", "<dir>");
    for (const QString& folder : folders)
        for (int k = 0; k < 40; ++k)
            put(folder + QStringLiteral("/x%1").arg(k), (folder + QString::number(k)).toUtf8());
    walkIntoBatch("src");
    walkIntoBatch("dst");
    if (!listingVouched())
        GTEST_SKIP() << NotVouched;
    ASSERT_EQ(host.paths.size(), 120);

    // Runs of one to four rows from each folder in turn.
    std::vector<QStringList> byFolder(size_t(folders.size()));
    for (const QString& path : host.paths) {
        const QString rel = QDir(dir.path()).relativeFilePath(path);
        byFolder[size_t(folders.indexOf(rel.left(rel.lastIndexOf(u'/'))))] << rel;
    }
    QStringList list;
    for (int run = 0; list.size() < host.paths.size(); ++run)
        for (QStringList& rows : byFolder)
            for (int n = 0; n < 1 + (run + int(list.size())) % 4 && !rows.empty(); ++n)
                list << rows.takeFirst();
    listInOrder(list);
    const Tree before = tree();
    Tree expected;
    for (int i = 0; i < int(host.paths.size()); ++i)
        expected[QDir(dir.path()).relativeFilePath(folderOf(host.paths[i])) + u'/' + indexName(i)] =
            before.at(QDir(dir.path()).relativeFilePath(host.paths[i]));
    expected["src/sub"] = "<dir>";

    ASSERT_TRUE(runJob());
    EXPECT_EQ(tree(), expected) << describe(tree());
    expectRows(std::vector<bool>(host.paths.size(), true));

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), before) << describe(tree());
}

// Rows of a tree deeper than the files the process may still open, each
// in a folder of its own, are all renamed and all taken back: the job holds
// a bounded number of folders open whatever the depth of the rows' folders.
TEST_F(WalkedRows, RowsOfATreeDeeperThanTheFilesLeftToOpenAreAllRenamed) {
    constexpr int Depth = 150;
    ASSERT_TRUE(layComb(src + "/comb", Depth));
    walkIntoBatch("src/comb");
    ASSERT_EQ(host.paths.size(), 3 * Depth + 1);
    const Tree before = tree();
    const auto underFewOpenFiles = [](const std::function<bool()>& run) {
        const FewOpenFiles few(100);
        return few.set() && run();
    };
    ASSERT_TRUE(underFewOpenFiles([&] { return runJob(); }));
    expectRows(std::vector<bool>(host.paths.size(), true));
    ASSERT_TRUE(underFewOpenFiles([&] { return runUndo(); }));
    EXPECT_EQ(tree(), before);
}

// A file gone since the walk fails its row alone: the rows after it, whose
// renames wait behind its failure, are renamed.
TEST_F(WalkedRows, AFileGoneSinceTheWalkFailsItsRowAlone) {
    for (int k = 0; k < 30; ++k)
        put(QStringLiteral("src/f%1").arg(k), QByteArray::number(k));
    walkIntoBatch("src");
    if (!listingVouched())
        GTEST_SKIP() << NotVouched;
    constexpr int Gone = 11;
    ASSERT_TRUE(QFile::remove(host.paths[Gone]));
    Tree expected;
    for (int i = 0; i < int(host.paths.size()); ++i)
        if (i != Gone)
            expected["src/" + indexName(i)] = readBytes(host.paths[i]);
    std::vector<bool> renamed(host.paths.size(), true);
    renamed[Gone] = false;

    ASSERT_TRUE(runJob());
    EXPECT_EQ(tree(), expected) << describe(tree());
    expectRows(renamed);
    EXPECT_TRUE(host.messages.isEmpty());
}

// A row the list no longer holds ends the job with its error, once every
// row before it, whose renames are under way, is complete: each renamed
// file is journaled, so Undo finds them all.
TEST_F(WalkedRows, AnErrorEndsTheJobOnlyOnceTheRowsBeforeItAreComplete) {
    for (int k = 0; k < 100; ++k)
        put(QStringLiteral("src/f%1").arg(k), QByteArray::number(k));
    walkIntoBatch("src");
    if (!listingVouched())
        GTEST_SKIP() << NotVouched;
    host.anzahlDatei += 2; // the list lost rows under the job
    const Tree before = tree();
    Tree expected;
    for (int i = 0; i < int(host.paths.size()); ++i)
        expected["src/" + indexName(i)] = readBytes(host.paths[i]);

    ASSERT_TRUE(runJob());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith("The renaming stopped because of an error"));
    EXPECT_EQ(tree(), expected) << describe(tree());
    expectRows(std::vector<bool>(host.paths.size(), true));

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), before) << describe(tree());
}

// The stop question comes between two rows: every row before it is renamed
// and journaled, none after it is touched.
TEST_F(WalkedRows, StopRequestAsksBeforeTheNextRow) {
    fw::setYieldTimeSlice(0ns);
    for (const char* name : {"a", "b", "c", "d"})
        put(QStringLiteral("src/") + name, name);
    walkIntoBatch("src");
    if (!listingVouched())
        GTEST_SKIP() << NotVouched;
    const Tree before = tree();
    RenameButtonClass job(host, ops);
    ASSERT_TRUE(job.Run());
    QCoreApplication::sendPostedEvents(nullptr, 0);
    EXPECT_EQ(job.state().RowIndex, 1);
    EXPECT_EQ(host.journal.count(), 1);
    EXPECT_EQ(host.cell(0), "0");
    EXPECT_FALSE(QFile::exists(host.paths[0]));

    job.StopRenaming = true;
    host.yesNoAnswers = {false};
    ASSERT_TRUE(runToEnd(job));
    EXPECT_EQ(host.yesNoQuestions, QStringList({JobTexts::StopQuestion}));
    EXPECT_EQ(host.journal.count(), 1);
    Tree expected = before;
    expected.erase(QDir(dir.path()).relativeFilePath(host.paths[0]));
    expected["src/0"] = before.at(QDir(dir.path()).relativeFilePath(host.paths[0]));
    EXPECT_EQ(tree(), expected) << describe(tree());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(host.cell(i), "") << i;

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), before) << describe(tree());
}

} // namespace

// Undo of many walked rows, among which some cannot go back: a file took the
// old name of one, another's file is gone. Those rows fail and stay in the
// journal, their files untouched; every row before and after them, whose
// renames back wait behind their failures, goes back.
TEST_F(WalkedRows, UndoRevertsEveryRowButThoseThatCannotGoBack) {
    constexpr int Files = 300;
    for (int k = 0; k < Files; ++k)
        put(QStringLiteral("src/f%1").arg(k), QByteArray::number(k));
    walkIntoBatch("src");
    if (!listingVouched())
        GTEST_SKIP() << NotVouched;
    ASSERT_TRUE(runJob());
    const auto taken = [](int i) { return i % 7 == 3; };
    const auto gone = [](int i) { return i % 11 == 5 && i % 7 != 3; };
    Tree expected;
    std::vector<int> kept;
    for (int i = 0; i < Files; ++i) {
        const QString oldRel = QDir(dir.path()).relativeFilePath(host.paths[i]);
        const QString newRel = "src/" + indexName(i);
        const QByteArray content = readBytes(dir.filePath(newRel));
        if (taken(i)) {
            put(oldRel, "took the name");
            expected[oldRel] = "took the name";
            expected[newRel] = content;
        } else if (gone(i)) {
            ASSERT_TRUE(QFile::remove(dir.filePath(newRel)));
        } else {
            expected[oldRel] = content;
        }
        if (taken(i) || gone(i))
            kept.push_back(i);
    }

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), expected) << describe(tree());
    ASSERT_EQ(host.journal.count(), int32_t(kept.size()));
    for (size_t k = 0; k < kept.size(); ++k) {
        EXPECT_EQ(host.journal.at(int32_t(k)).row, kept[k]);
        EXPECT_EQ(host.cell(kept[k]), JobTexts::UndoFailed);
    }
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0], JobTexts::UndoIncomplete(int32_t(kept.size())));
}

// A row is the item the intake saw, never one that an earlier row of the job
// placed under its name: with that row's own file gone since the intake, the
// row fails as a missing file does, and the file placed there stays as its
// own row left it; Undo then brings back every row that was renamed. Rows
// walked and files given one by one alike. A name that a row was to take but
// did not (it was taken) leaves the file under it to its own row.
TEST_F(WalkedRows, ARowWhoseFileIsGoneNeverTakesTheFileAnEarlierRowPlacedThere) {
    const QString failed = JobTexts::RenamingFailed;
    const struct {
        const char* what;
        Tree files;
        QStringList order;
        QStringList gone;
        QStringList names;
        Tree afterJob;
        QStringList cells;
    } cases[] = {
        {"x deleted: a takes x, and the row of x renames nothing",
         {{"src/a", "A"}, {"src/x", "X"}},
         {"src/a", "src/x"},
         {"src/x"},
         {"x", "y"},
         {{"src/x", "A"}},
         {"x", failed}},
        {"x and y deleted: neither row after a renames a's file on",
         {{"src/a", "A"}, {"src/x", "X"}, {"src/y", "Y"}},
         {"src/a", "src/x", "src/y"},
         {"src/x", "src/y"},
         {"x", "y", "z"},
         {{"src/x", "A"}},
         {"x", failed, failed}},
        {"nothing deleted: a finds x taken, and x is renamed by its own row",
         {{"src/a", "A"}, {"src/x", "X"}},
         {"src/a", "src/x"},
         {},
         {"x", "y"},
         {{"src/a", "A"}, {"src/y", "X"}},
         {failed, "y"}},
    };
    for (const auto& c : cases) {
        for (const bool walked : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (walked ? ", walked" : ", given one by one"));
            freshHost();
            ASSERT_TRUE(QDir(src).removeRecursively() && QDir().mkdir(src));
            arrange(c.files);
            if (walked) {
                walkIntoBatch("src");
                listInOrder(c.order);
            } else {
                for (const QString& rel : c.order)
                    addToBatch(rel);
            }
            Tree left = c.files;
            for (const QString& rel : c.gone) {
                ASSERT_TRUE(QFile::remove(dir.filePath(rel)));
                left.erase(rel);
            }
            useNames(c.names);

            ASSERT_TRUE(runJob());
            EXPECT_EQ(tree(), c.afterJob) << describe(tree());
            for (int row = 0; row < c.cells.size(); ++row) {
                EXPECT_EQ(host.cell(row), c.cells[row]) << "row " << row;
                EXPECT_EQ(host.journal.UndoNameArray(row) == UndoJournal::UndoSkipMarker,
                          c.cells[row] == failed)
                    << "row " << row;
            }

            ASSERT_TRUE(runUndo());
            EXPECT_EQ(tree(), left) << describe(tree());
            EXPECT_TRUE(host.journal.isEmpty());
            EXPECT_TRUE(host.messages.isEmpty());
        }
    }
}

namespace {

// Walked rows whose renames meet faults on their way through the queue: a
// rename that fails, a thread that cannot be started, memory that runs out.
class QueueFaults : public WalkedRows {
protected:
    static constexpr int Files = 150;
    Tree before;

    void SetUp() override {
        WalkedRows::SetUp();
        for (int k = 0; k < Files; ++k)
            put(QStringLiteral("src/a-rather-long-file-name-%1").arg(k, 4, 10, QChar(u'0')),
                QByteArray::number(k));
    }
    // A fresh batch of the folder's files, as a walk takes them in.
    bool walk() {
        freshHost();
        walkIntoBatch("src");
        before = tree();
        return listingVouched() && host.paths.size() == Files;
    }
    QString newPath(int row) const { return folderOf(host.paths[row]) + u'/' + indexName(row); }
    QByteArray content(int row) const {
        return before.at(QDir(dir.path()).relativeFilePath(host.paths[row]));
    }

    // Each row as the disk shows it after the job: its file renamed,
    // journaled under that row and shown; or untouched, and not journaled
    // as placed. Gives which rows were renamed.
    std::vector<bool> expectJournalFollowsDisk() {
        std::vector<bool> renamed(Files);
        for (int i = 0; i < Files; ++i) {
            SCOPED_TRACE(testing::Message() << "row " << i);
            renamed[size_t(i)] = QFileInfo::exists(newPath(i));
            EXPECT_NE(renamed[size_t(i)], QFileInfo::exists(host.paths[i]));
            EXPECT_EQ(readBytes(renamed[size_t(i)] ? newPath(i) : host.paths[i]), content(i));
            EXPECT_EQ(host.journal.isPlacedName(i, indexName(i)), renamed[size_t(i)]);
            if (renamed[size_t(i)]) {
                EXPECT_EQ(host.journal.UndoPfadArray(i), newPath(i));
                EXPECT_EQ(host.cell(i), indexName(i));
            }
        }
        return renamed;
    }
    // Undo with nothing in its way gives back every name.
    void expectUndoGivesAllBack() {
        ASSERT_TRUE(runUndo());
        EXPECT_EQ(tree(), before) << describe(tree());
        EXPECT_TRUE(host.journal.isEmpty());
    }
};

constexpr bool NoThreads = false;

// Each row ends as its own rename did, whichever of them fail and whether
// a thread can be started for them or not: a rename that fails is tried
// again once its turn comes, a row whose rename failed for good keeps its
// file, and every file renamed is journaled under its own row. Where trying
// a rename again runs out of memory, the job stops with its message once
// the rows under way are complete.
TEST_F(QueueFaults, EachRowEndsAsItsOwnRenameDidWhateverTheQueueMeets) {
    struct Case {
        const char* what;
        std::vector<int> failing; // rows whose rename fails however often it is tried
        bool threads = true;
        bool failsOnce = false;   // the first rename given fails, and goes through when tried again
        bool outOfMemory = false; // trying a failing row again runs out of memory
    };
    const Case cases[] = {
        {"no thread can be started", {}, NoThreads},
        {"the first rename fails", {0}},
        {"a rename in the middle of a run fails", {70}},
        {"the last rename fails", {Files - 1}},
        {"a rename fails once and goes through when tried again", {}, true, true},
        {"a rename fails where no thread can be started", {70}, NoThreads},
        {"a rename fails and runs out of memory as it is tried again", {70}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!walk())
            GTEST_SKIP() << NotVouched;
        FaultyFileOps faulty(ops);
        faulty.refuseThreads = !c.threads;
        if (c.failsOnce)
            faulty.failFirst = "renameQueued";
        QSet<QString> failing;
        for (int row : c.failing)
            failing.insert(newPath(row));
        faulty.failPaths = failing;
        if (c.outOfMemory)
            faulty.before = [&](const QString& op, const QString& path) {
                if (op == "renameNoReplace" && failing.contains(path))
                    throw std::bad_alloc();
            };

        ASSERT_TRUE(runJob(faulty));
        EXPECT_GT(faulty.log.filter("renameQueued ").size(), 0) << "the queue was reached";
        if (!c.threads) {
            EXPECT_EQ(faulty.threadsStarted, 0);
        }
        const std::vector<bool> renamed = expectJournalFollowsDisk();
        for (int i = 0; i < Files; ++i) {
            const bool fails = failing.contains(newPath(i));
            if (fails || !c.outOfMemory || i < c.failing.front()) {
                EXPECT_EQ(renamed[size_t(i)], !fails) << "row " << i;
            }
            if (fails && !c.outOfMemory) {
                EXPECT_EQ(host.cell(i), JobTexts::RenamingFailed) << "row " << i;
            }
        }
        if (c.outOfMemory) {
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_TRUE(host.messages[0].startsWith("The renaming stopped because of an error"));
        } else {
            EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(' ').toStdString();
        }
        expectUndoGivesAllBack();
        if (HasFailure())
            return;
    }
}

// The journal cannot grow, from the job's start on or while rows are under
// way: the job stops with its message, every file it renamed is journaled
// under its own row, none after the stop is touched, and Undo gives every
// name back.
TEST_F(QueueFaults, AJournalThatCannotGrowStopsTheJobWithEveryRenameJournaled) {
    bool stoppedMidRun = false;
    for (long grants = 0; grants < 4; ++grants) {
        SCOPED_TRACE(testing::Message() << grants << " growths given");
        if (!walk())
            GTEST_SKIP() << NotVouched;
        fw::pages::giveOnly(grants);
        const bool ran = runJob();
        fw::pages::giveOnly(-1);
        ASSERT_TRUE(ran);
        const std::vector<bool> renamed = expectJournalFollowsDisk();
        const auto done = std::count(renamed.begin(), renamed.end(), true);
        for (int i = 1; i < Files; ++i)
            EXPECT_LE(renamed[size_t(i)], renamed[size_t(i - 1)]) << "row " << i;
        if (done < Files) {
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_TRUE(host.messages[0].startsWith("The renaming stopped because of an error"));
        }
        stoppedMidRun = stoppedMidRun || (done > 0 && done < Files);
        expectUndoGivesAllBack();
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(stoppedMidRun);
}

// Undo meets a revert that fails for good, no thread to be had, or a
// shortage of memory that ends it early: each row it could not revert stays
// under its new name, in the journal, marked "Undo failed.", with Undo on
// offer and a message; a later Undo gives the rest back. So it goes on this
// machine's disks and on a volume that may stop answering (a card, a network
// volume), where no call on the files is made on the window's thread while a
// thread can be had: they used to be made there, every one.
TEST_F(QueueFaults, UndoKeepsAndShowsEveryRowItCouldNotRevert) {
    struct Case {
        const char* what;
        std::vector<int> failing; // rows whose revert fails however often it is tried
        bool threads = true;
        int outOfMemoryAt = -1; // the row whose revert runs out of memory as it is made ready
    };
    const Case cases[] = {
        {"no thread can be started", {}, NoThreads},
        {"the first revert fails", {Files - 1}},
        {"a revert in the middle fails", {70}},
        {"the last revert fails", {0}},
        {"a revert fails where no thread can be started", {70}, NoThreads},
        {"Undo runs out of memory in the middle", {}, true, 70},
        {"Undo runs out of memory where no thread can be started", {}, NoThreads, 70},
    };
    for (const bool mayStop : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(mayStop ? "on a volume that may stop answering"
                                 : "on this machine's disk");
            SCOPED_TRACE(c.what);
            if (!walk())
                GTEST_SKIP() << NotVouched;
            ASSERT_TRUE(runJob());
            ASSERT_EQ(host.journal.count(), Files);
            if (mayStop)
                journalOnAVolumeThatMayStop();
            host.cells.clear();
            FaultyFileOps faulty(ops);
            faulty.refuseThreads = !c.threads;
            for (int row : c.failing)
                faulty.failPaths.insert(host.paths[row]);
            const QString outOfMemory =
                c.outOfMemoryAt < 0 ? QString() : host.paths[c.outOfMemoryAt];
            const std::thread::id windowThread = std::this_thread::get_id();
            int onWindowThread = 0;
            faulty.before = [&](const QString& op, const QString& path) {
                if (std::this_thread::get_id() == windowThread)
                    ++onWindowThread;
                if ((op == "renameQueued" || op == "renameNoReplace") && path == outOfMemory)
                    throw std::bad_alloc();
            };

            ASSERT_TRUE(runUndo(faulty));
            if (!mayStop) {
                EXPECT_GT(faulty.log.filter("renameQueued ").size(), 0) << "the queue was reached";
            } else if (c.threads) {
                EXPECT_EQ(onWindowThread, 0) << "calls made on the window's thread";
            }
            int kept = 0;
            for (int i = 0; i < Files; ++i) {
                SCOPED_TRACE(testing::Message() << "row " << i);
                const bool reverted =
                    !faulty.failPaths.contains(host.paths[i]) && i > c.outOfMemoryAt;
                EXPECT_EQ(readBytes(reverted ? host.paths[i] : newPath(i)), content(i));
                EXPECT_EQ(host.journal.isPlacedName(i, indexName(i)), !reverted);
                EXPECT_EQ(host.cell(i),
                          reverted ? QFileInfo(host.paths[i]).fileName() : JobTexts::UndoFailed);
                kept += !reverted;
            }
            EXPECT_EQ(host.journal.count(), kept);
            EXPECT_EQ(host.undoButton, kept > 0);
            if (c.outOfMemoryAt >= 0) {
                ASSERT_EQ(host.messages.size(), 1);
                EXPECT_TRUE(host.messages[0].startsWith("Undo stopped because of an error"))
                    << host.messages[0].toStdString();
            } else if (kept > 0) {
                EXPECT_EQ(host.messages, QStringList({JobTexts::UndoIncomplete(kept)}));
            } else {
                EXPECT_TRUE(host.messages.isEmpty());
            }
            if (kept > 0)
                expectUndoGivesAllBack();
            EXPECT_EQ(tree(), before) << describe(tree());
            if (HasFailure())
                return;
        }
}

} // namespace
