#include "jobfixture.h"

#include "framework/core/task.h"
#include "renamejob/jobtexts.h"
#include "support/deeptrees.h"

#include <QSet>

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
    // Puts the walked rows in the order of that list of their items, as a
    // sort of the window's list may.
    void listInOrder(const QStringList& rels) {
        const QStringList paths = host.paths, names = host.names;
        const std::vector<fw::FolderTrail> trails = host.folders;
        const std::vector<ino_t> inodes = host.listedInodes;
        ASSERT_EQ(rels.size(), paths.size());
        for (qsizetype i = 0; i < rels.size(); ++i) {
            const qsizetype from = paths.indexOf(dir.filePath(rels[i]));
            ASSERT_GE(from, 0) << rels[i].toStdString();
            host.paths[i] = paths[from];
            host.names[i] = names[from];
            host.folders[size_t(i)] = trails[size_t(from)];
            host.listedInodes[size_t(i)] = inodes[size_t(from)];
        }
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
