#include "faultyfileops.h"
#include "jobfixture.h"

#include "renamejob/jobtexts.h"
#include "support/inodenumbers.h"

#include <cstdio>
#include <functional>
#include <thread>

namespace {

class Undo : public JobFixture {
protected:
    // Empty folders and a fresh stand-in, as each case of a table starts.
    void startCase() {
        freshHost();
        ASSERT_TRUE(QDir(src).removeRecursively() && QDir().mkdir(src));
        ASSERT_TRUE(QDir(dst).removeRecursively() && QDir().mkdir(dst));
    }
    // Whether the walk vouched for the inode number its listing gave the
    // batch's first row: not on every volume (see FolderWalk::Take).
    bool listingVouched() const {
        return !host.listedInodes.empty() && host.listedInodes.front() != 0;
    }
};

constexpr const char* NotVouched =
    "the temporary folder's volume is not one whose listings a walk vouches for";

} // namespace

// Undo goes by how each row was placed, on this machine's disk and on a
// volume that may stop answering (a card, a network volume), where none of
// its calls on the files is made on the window's thread, a copy's removal and
// a move's way back included: they used to be made there, every one.
TEST_F(Undo, GoesByHowEachRowWasPlacedNotByTheOptionsNow) {
    struct Case {
        const char* fault;
        Placement job;
        bool copyNow, moveNow;
        const char* sourceCell;
        QString newCell;
    };
    const Case cases[] = {
        {"a renamed file is never deleted as if it were a copy", Placement::InPlace, true, false,
         "0.txt", "a.txt"},
        {"a moved file is never deleted as if it were a copy", Placement::Move, true, true, "a.txt",
         JobTexts::MovedBack},
        {"a copy is removed even with copying switched off", Placement::Copy, false, false, "a.txt",
         JobTexts::CopyRemoved},
    };
    for (const bool mayStop : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(mayStop ? "on a volume that may stop answering"
                                 : "on this machine's disk");
            SCOPED_TRACE(c.fault);
            startCase();
            addFile("a.txt", "A");
            if (c.job != Placement::InPlace)
                placeInto(c.job);
            ASSERT_TRUE(runJob());
            if (mayStop)
                journalOnAVolumeThatMayStop();
            host.settings.UseCopyFile = c.copyNow;
            host.settings.UseMoveFile = c.moveNow;
            host.settings.DefaultTargetFolder = dir.filePath("gone");
            FaultyFileOps counted(ops);
            const std::thread::id windowThread = std::this_thread::get_id();
            int onWindowThread = 0;
            counted.before = [&](const QString&, const QString&) {
                onWindowThread += std::this_thread::get_id() == windowThread;
            };

            ASSERT_TRUE(runUndo(counted));
            EXPECT_EQ(tree(), Tree({{"src/a.txt", "A"}}));
            EXPECT_EQ(host.cell(0, ListColumn::SourceName), c.sourceCell);
            EXPECT_EQ(host.cell(0), c.newCell);
            EXPECT_TRUE(host.journal.isEmpty());
            EXPECT_FALSE(host.journal.StatusUndo);
            EXPECT_FALSE(host.undoButton);
            EXPECT_TRUE(host.messages.isEmpty());
            EXPECT_GT(counted.calls, 0);
            if (mayStop) {
                EXPECT_EQ(onWindowThread, 0) << "calls made on the window's thread";
            }
        }
}

TEST_F(Undo, KeepsAndReportsTheRowsItCannotRevert) {
    addFile("a", "A");
    addFile("b", "B");
    addFile("c", "C");
    ASSERT_TRUE(runJob());
    put("src/a", "a newer file took the old name");
    ASSERT_TRUE(QFile::remove(src + "/2"));
    put("src/2", "not the file the job renamed");

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), Tree({{"src/0", "A"},
                            {"src/a", "a newer file took the old name"},
                            {"src/b", "B"},
                            {"src/2", "not the file the job renamed"}}));
    EXPECT_EQ(host.cell(0), JobTexts::UndoFailed);
    EXPECT_EQ(host.cell(1), "b");
    EXPECT_EQ(host.cell(2), JobTexts::UndoFailed);
    ASSERT_EQ(host.journal.count(), 2);
    EXPECT_EQ(host.journal.at(0).row, 0);
    EXPECT_EQ(host.journal.at(1).row, 2);
    EXPECT_TRUE(host.journal.StatusUndo) << "Undo stays on offer for the rows kept";
    EXPECT_TRUE(host.undoButton);
    EXPECT_EQ(host.messages, QStringList({JobTexts::UndoIncomplete(2)}));
    EXPECT_EQ(host.messageIcons, std::vector{MessageIcon::Caution});

    ASSERT_TRUE(QFile::remove(src + "/a"));
    ASSERT_TRUE(runUndo());
    EXPECT_EQ(readBytes(src + "/a"), "A") << "a second Undo takes the row once it can";
    EXPECT_EQ(host.journal.count(), 1);
}

TEST_F(Undo, EndStepsPutTheNumbersBackAndPassOverSkippedRows) {
    host.settings.NameNummer = 3;
    host.settings.NameIncrement = 2;
    host.settings.QuitAfterJob = false;
    addFile("a", "A");
    addFile("b", "B");
    ASSERT_TRUE(QFile::remove(src + "/a"));
    ASSERT_TRUE(runJob());
    ASSERT_EQ(host.journal.UndoNameArray(0), UndoJournal::UndoSkipMarker);
    host.settings.NameNummer = 40;
    host.settings.NameNrLast = 41;
    host.anzahlDatei = 9;
    const int savesBefore = host.presetSaves;
    host.settings.QuitAfterJob = true;

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), Tree({{"src/b", "B"}}));
    EXPECT_EQ(host.settings.NameNummer, 3);
    EXPECT_EQ(host.settings.NameNrLast, 3);
    EXPECT_EQ(host.anzahlDatei, 0);
    EXPECT_EQ(host.presetSaves, savesBefore + 1);
    EXPECT_TRUE(host.ready);
    EXPECT_TRUE(host.quitRequested);
    EXPECT_TRUE(host.journal.isEmpty());
    EXPECT_EQ(host.monitor.last(), "File 2 of 2");
}

TEST_F(Undo, AnEmptyJournalRunsTheEndStepsAlone) {
    host.journal.NameNummerUndo = 12;
    ASSERT_TRUE(runUndo());
    EXPECT_EQ(host.settings.NameNummer, 12);
    EXPECT_EQ(host.creatNames, 1);
    EXPECT_TRUE(host.ready);
    EXPECT_TRUE(host.monitor.isEmpty());
}

TEST_F(Undo, LeavesPreferencesAsTheJobLeftIt) {
    struct Case {
        const char* fault;
        bool job; // false: the journal is empty
    };
    const Case cases[] = {
        {"Undo of a job's rows", true},
        {"Undo of an empty journal", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        host = FakeJobHost();
        if (c.job) {
            addFile("a", "A");
            ASSERT_TRUE(runJob());
        }
        const int writes = host.prefButtonWrites;
        ASSERT_TRUE(runUndo());
        EXPECT_EQ(host.prefButtonWrites, writes);
        EXPECT_TRUE(host.prefButton);
    }
}

// Undo of a copied folder removes what the copy made and nothing else: an
// item found inside it that the copy did not make stays, with the folders
// that hold it, and the row stays on offer until a later Undo can take it.
TEST_F(Undo, OfAFolderCopyRemovesOnlyWhatTheCopyMade) {
    const Tree source = {{"src/F", "<dir>"},
                         {"src/F/one.txt", "1"},
                         {"src/F/sub", "<dir>"},
                         {"src/F/sub/two.txt", "2"},
                         {"src/a.txt", "A"}};
    const auto saveOver = [this](const QString& rel, const QByteArray& content) {
        // As an editor saves: a new file renamed over the old one.
        put(rel + ".new", content);
        ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(rel + ".new")).constData(),
                           QFile::encodeName(dir.filePath(rel)).constData()),
                  0);
    };
    struct Case {
        const char* fault;
        std::function<void()> userMakes;
        Tree staysInCopy;
    };
    const Case cases[] = {
        {"a file the user saved inside the copied folder is not deleted",
         [&] { put("dst/0/mine.txt", "mine"); },
         {{"dst/0", "<dir>"}, {"dst/0/mine.txt", "mine"}}},
        {"a folder the user made inside the copy is not deleted, nor what it holds",
         [&] {
             put("dst/0/sub/mine", "<dir>");
             put("dst/0/sub/mine/x.txt", "x");
         },
         {{"dst/0", "<dir>"},
          {"dst/0/sub", "<dir>"},
          {"dst/0/sub/mine", "<dir>"},
          {"dst/0/sub/mine/x.txt", "x"}}},
        {"a copied file the user saved over is not deleted",
         [&] { saveOver("dst/0/sub/two.txt", "edited"); },
         {{"dst/0", "<dir>"}, {"dst/0/sub", "<dir>"}, {"dst/0/sub/two.txt", "edited"}}},
        {"a copied file the user appended to is not deleted",
         [&] {
             QFile f(dir.filePath("dst/0/one.txt"));
             ASSERT_TRUE(f.open(QIODevice::Append) && f.write("+") == 1);
         },
         {{"dst/0", "<dir>"}, {"dst/0/one.txt", "1+"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        freshHost();
        arrange(source);
        addToBatch("src/F");
        addToBatch("src/a.txt");
        placeInto(Placement::Copy);
        ASSERT_TRUE(runJob());
        ASSERT_EQ(host.journal.UndoPfadArray(0), dst + "/0");
        c.userMakes();

        ASSERT_TRUE(runUndo());
        Tree expected = source;
        expected.insert(c.staysInCopy.begin(), c.staysInCopy.end());
        EXPECT_EQ(tree(), expected) << describe(tree());
        EXPECT_EQ(host.cell(0), JobTexts::UndoFailed);
        EXPECT_EQ(host.cell(1), JobTexts::CopyRemoved);
        EXPECT_EQ(host.journal.count(), 1);
        EXPECT_EQ(host.journal.UndoPfadArray(0), dst + "/0");
        EXPECT_TRUE(host.undoButton) << "Undo stays on offer for the row";
        EXPECT_EQ(host.messages, QStringList({JobTexts::UndoIncomplete(1)}));

        // Once the user's items are gone, a later Undo takes the rest.
        for (const auto& [rel, content] : c.staysInCopy) {
            if (content != "<dir>")
                QFile::remove(dir.filePath(rel));
        }
        QDir().rmdir(dir.filePath("dst/0/sub/mine"));
        ASSERT_TRUE(runUndo());
        EXPECT_EQ(tree(), source) << describe(tree());
        EXPECT_TRUE(host.journal.isEmpty());

        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(src) && QDir().mkdir(dst));
    }
}

// Undo removes a copy only while it is as the job left it: a copy the user
// has edited since stays, and its row says that it could not be undone and
// stays on offer. (Inside a copied folder, see above.)
TEST_F(Undo, KeepsACopyTheUserChangedSince) {
    struct Case {
        const char* fault;
        std::function<void(QFile&)> userChanges;
        QByteArray copyAfter;
    };
    const Case cases[] = {
        {"a copied file the user appended a line to is not deleted",
         [](QFile& f) { ASSERT_TRUE(f.open(QIODevice::Append) && f.write("more\n") == 5); },
         "A\nmore\n"},
        {"a copied file the user gave another date is not deleted",
         [](QFile& f) {
             ASSERT_TRUE(f.open(QIODevice::ReadWrite) &&
                         f.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000),
                                       QFileDevice::FileModificationTime));
         },
         "A\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        freshHost();
        addFile("a.txt", "A\n");
        placeInto(Placement::Copy);
        ASSERT_TRUE(runJob());
        QFile copy(dst + "/0.txt");
        c.userChanges(copy);
        copy.close();

        ASSERT_TRUE(runUndo());
        EXPECT_EQ(tree(), Tree({{"src/a.txt", "A\n"}, {"dst/0.txt", c.copyAfter}}));
        EXPECT_EQ(host.cell(0), JobTexts::UndoFailed);
        EXPECT_EQ(host.journal.count(), 1);
        EXPECT_TRUE(host.undoButton) << "Undo stays on offer for the row";
        ASSERT_TRUE(QFile::remove(dst + "/0.txt"));
    }
}

// A file of a walked folder renamed in place is known by what the folder's
// listing said of it: the rename is the only thing the job asks of the file.
// Any other row still looks at its source, for what it is (a copy, a move) or
// for the dates it gets. Undo takes every row back, the files made just
// before the walk included.
TEST_F(Undo, TakesBackFilesOfAWalkedFolderThatTheJobKnewByTheListing) {
    struct Case {
        const char* what;
        Placement placement;
        bool stampDates;
        bool looksAtSource;
    };
    const Case cases[] = {
        {"renamed in place and given the job's date", Placement::InPlace, true, true},
        {"copied", Placement::Copy, false, true},
        {"moved", Placement::Move, false, true},
        {"renamed in place", Placement::InPlace, false, false},
    };
    const Tree before = {{"src/a", "A"}, {"src/F", "<dir>"}, {"src/F/b", "B"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        arrange(before);
        walkIntoBatch("src");
        if (c.placement == Placement::InPlace && !c.stampDates && !listingVouched())
            GTEST_SKIP() << NotVouched;
        if (c.placement != Placement::InPlace)
            placeInto(c.placement);
        host.settings.OFDateStatus = c.stampDates;
        FaultyFileOps watched(ops);
        ASSERT_TRUE(runJob(watched));
        ASSERT_EQ(host.journal.count(), 2);
        for (const QString& path : host.paths)
            EXPECT_EQ(watched.log.contains("identity " + path), c.looksAtSource)
                << path.toStdString();

        ASSERT_TRUE(runUndo());
        EXPECT_EQ(tree(), before) << describe(tree());
        EXPECT_TRUE(host.journal.isEmpty());
    }
}

// A file made after the walk may get the inode number of a renamed file
// deleted since, under its new name: Undo never takes it for that file.
TEST_F(Undo, RefusesAFileMadeUnderTheListedNumberOfOneGoneSince) {
    put("src/a.txt", "A");
    walkIntoBatch("src");
    if (!listingVouched())
        GTEST_SKIP() << NotVouched;
    ASSERT_TRUE(runJob());
    const QTemporaryDir aside; // on the same volume
    ASSERT_TRUE(QFile::remove(src + "/0.txt"));
    if (!makeFileWithInode(src + "/0.txt", host.journal.at(0).identity.inode, "new", aside.path()))
        GTEST_SKIP() << "the volume gave no new file the freed inode number";

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(readBytes(src + "/0.txt"), "new");
    EXPECT_FALSE(QFile::exists(src + "/a.txt"));
    EXPECT_EQ(host.cell(0), JobTexts::UndoFailed);
    EXPECT_EQ(host.journal.count(), 1);
}

// The file listed may be replaced before the job renames the name: the job
// renames what it finds, and Undo, which cannot tell that file from another,
// leaves it where the job put it.
TEST_F(Undo, LeavesAFileThatReplacedTheListedOneBeforeTheJob) {
    struct Case {
        const char* what;
        bool sameNumber;
    };
    const Case cases[] = {
        {"another file put in its place", false},
        {"a file that got the listed one's inode number", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        put("src/a.txt", "A");
        walkIntoBatch("src");
        if (!listingVouched())
            GTEST_SKIP() << NotVouched;
        const QTemporaryDir aside; // on the same volume
        const ino_t listed = inodeOf(src + "/a.txt");
        if (c.sameNumber) {
            ASSERT_TRUE(QFile::remove(src + "/a.txt"));
            if (!makeFileWithInode(src + "/a.txt", listed, "new", aside.path()))
                GTEST_SKIP() << "the volume gave no new file the freed inode number";
        } else {
            put("new.txt", "new");
            ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("new.txt")).constData(),
                               QFile::encodeName(src + "/a.txt").constData()),
                      0);
        }
        ASSERT_TRUE(runJob());
        EXPECT_EQ(host.cell(0), "0.txt");
        EXPECT_EQ(tree(), Tree({{"src/0.txt", "new"}})) << describe(tree());

        ASSERT_TRUE(runUndo());
        EXPECT_EQ(tree(), Tree({{"src/0.txt", "new"}})) << describe(tree());
        EXPECT_EQ(host.cell(0), JobTexts::UndoFailed);
        EXPECT_EQ(host.journal.count(), 1);
    }
}
