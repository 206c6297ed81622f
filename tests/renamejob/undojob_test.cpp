#include "jobfixture.h"

#include "renamejob/jobtexts.h"

namespace {

class Undo : public JobFixture {};

} // namespace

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        host = FakeJobHost();
        host.settings.RenameMenuIndex = "0";
        host.settings.NameNummerFormat = "0";
        addFile("a.txt", "A");
        if (c.job != Placement::InPlace)
            placeInto(c.job);
        ASSERT_TRUE(runJob());
        host.settings.UseCopyFile = c.copyNow;
        host.settings.UseMoveFile = c.moveNow;
        host.settings.DefaultTargetFolder = dir.filePath("gone");

        ASSERT_TRUE(runUndo());
        EXPECT_EQ(tree(), Tree({{"src/a.txt", "A"}}));
        EXPECT_EQ(host.cell(0, ListColumn::SourceName), c.sourceCell);
        EXPECT_EQ(host.cell(0), c.newCell);
        EXPECT_TRUE(host.journal.isEmpty());
        EXPECT_FALSE(host.journal.StatusUndo);
        EXPECT_FALSE(host.undoButton);
        EXPECT_TRUE(host.messages.isEmpty());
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
