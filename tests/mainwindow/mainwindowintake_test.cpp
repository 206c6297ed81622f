/*
 * Brings files, folders and documents into the main window and checks the rows, the batch, the
 * application's count, the status text, Rename and the journal. There are two ways in: a drop on
 * the window, which a running job refuses, and documents opened on the application, which then
 * wait for the job's end. A drop with something to list replaces the batch, or joins it when Add
 * to Batch is on and rows are still waiting. SteppedIntake slows the intake down so that tests can
 * act in the middle of one and check that later actions follow it.
 */
#include "mainwintest.h"
#include "support/deeptrees.h"

#include "shell/ui/menu.h"

#include "framework/core/task.h"

#include <QTest>

#include <cstring>
#include <functional>

#include <QFontMetrics>
#include <QImage>

namespace {

struct Intake : MainWinTest {
    // Column 1 holds the name a file was dropped with; the new name goes to column 2.
    QStringList rowNames(const MainWindow& main) const {
        QStringList names;
        for (int i = 0; i < main.FileListeBox().ListCount(); ++i)
            names << main.FileListeBox().Cell(i, 1);
        return names;
    }
    // A preset with these options, loaded.
    MainWindow& openWith(const fw::PlistPairs& options) {
        writePreset("Options", options);
        writeStatus("1", "", "");
        MainWindow& main = open();
        // The options apply only if this preset is the one the window loaded, so the name is
        // checked before a test relies on them.
        EXPECT_EQ(main.PresetMenu().Text(), "Options");
        return main;
    }
    static bool drop(MainWindow& main, const QStringList& paths) {
        return fw::testing::DropFiles(main, paths);
    }
};

TEST_F(Intake, DroppedFilesAreListedSortedWithTheirCount) {
    MainWindow& main = open();
    EditUndo().SetAutoEnable(true);
    // The files arrive as b, C, a and sort without regard to case to a, b, C; a plain byte order
    // would put C first. The drag record instead keeps the arrival order reversed: a, C, b.
    ASSERT_TRUE(drop(main, {makeFile("b.txt"), makeFile("C.txt"), makeFile("a.txt")}));
    EXPECT_EQ(rowNames(main), QStringList({"a.txt", "b.txt", "C.txt"}));
    EXPECT_EQ(
        main.Batch().DateiPfadListeArray(),
        QStringList({files.filePath("a.txt"), files.filePath("b.txt"), files.filePath("C.txt")}));
    EXPECT_EQ(main.Drop().DragAndDropNameArray, QStringList({"a.txt", "C.txt", "b.txt"}))
        << "the last dragged item comes first";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(main.FileListeBox().Picture(i), fw::RowPicture::Document);
    EXPECT_EQ(app.AnzahlDatei, 3);
    EXPECT_EQ(main.JobMonitorFeld().Text(), "3 Files  loaded . . .");
    EXPECT_TRUE(main.RenameButton().Enabled());
    EXPECT_FALSE(main.UndoButton().Enabled());
    EXPECT_FALSE(main.Journal().StatusUndo);
    EXPECT_FALSE(EditUndo().AutoEnable());

    ASSERT_TRUE(drop(main, {makeFile("one")}));
    EXPECT_EQ(rowNames(main), QStringList({"one"})) << "without Add to Batch a drop starts anew";
    EXPECT_EQ(main.JobMonitorFeld().Text(), "1 File  loaded . . .");
}

TEST_F(Intake, ADroppedFolder) {
    struct Case {
        const char* fault;
        bool subFolders;
        QStringList rows;
    };
    const Case cases[] = {
        {"one row per visible entry, subfolders and bundles included",
         false,
         {"Beta.app", "inner", "top.txt"}},
        {"the whole tree: files and bundles, no plain folder, hidden folders entered",
         true,
         {"Beta.app", "deep.txt", "secret.txt", "top.txt"}},
    };
    // One tree serves both cases. Without subfolders the hidden .dot.txt and .cache are left out
    // and inner is a row itself. With them, inner gives deep.txt and even .cache gives secret.txt,
    // while .dot.txt stays out and nothing inside Beta.app is listed.
    const QString folder = makeFolder("drop");
    makeFile("drop/top.txt");
    makeFile("drop/.dot.txt");
    makeFile("drop/inner/deep.txt");
    makeFile("drop/.cache/secret.txt");
    makeFile("drop/Beta.app/Contents/Info.plist");
    for (const Case& c : cases) {
        MainWindow& main = openWith({{"SubFolder", c.subFolders ? "True" : "False"}});
        ASSERT_TRUE(drop(main, {folder}));
        EXPECT_EQ(rowNames(main), c.rows) << c.fault;
        EXPECT_EQ(main.JobMonitorFeld().Text(),
                  QString::number(c.rows.size()) + " Files  loaded . . .")
            << c.fault;
        const int app = int(c.rows.indexOf("Beta.app"));
        EXPECT_EQ(main.FileListeBox().Picture(app), fw::RowPicture::Folder) << c.fault;
        main.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A dropped folder that cannot be listed to its end (no more files may be
// opened) adds none of its files and says so: the rows waiting, their count
// and Rename stay as they were. Such a drop used to add what had been found
// so far, or nothing, without a word.
TEST_F(Intake, ADroppedFolderThatCannotBeListedWholeChangesNothingAndSaysSo) {
    if (SanitizersNeedDescriptors)
        GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own, so no test here "
                        "can take them all";
    const QString folder = makeFolder("drop");
    makeFile("drop/top.txt");
    makeFile("drop/inner/deep.txt");
    for (const bool subFolders : {false, true}) {
        SCOPED_TRACE(subFolders ? "with subfolders" : "without subfolders");
        MainWindow& main =
            openWith({{"AddFiles", "True"}, {"SubFolder", subFolders ? "True" : "False"}});
        // These rows wait with Add to Batch on, so a folder that could be read would have joined
        // them; a changed list afterwards would mean that a partial intake got through.
        ASSERT_TRUE(drop(main, {makeFile("a.txt"), makeFile("b.txt")}));
        const qsizetype shown = dialogs.Texts().size();
        {
            // The limit is held in a block of its own, so that the checks and the next round can
            // open files again.
            const FewOpenFiles few(0);
            ASSERT_TRUE(few.set());
            // The drop is still accepted; the failure is told in a dialog, not by the answer to
            // the drag.
            ASSERT_TRUE(drop(main, {folder}));
        }
        EXPECT_EQ(rowNames(main), QStringList({"a.txt", "b.txt"}));
        EXPECT_EQ(app.AnzahlDatei, 2);
        EXPECT_EQ(main.JobMonitorFeld().Text(), "2 Files  loaded . . .");
        EXPECT_TRUE(main.RenameButton().Enabled());
        ASSERT_EQ(dialogs.Texts().size(), shown + 1);
        const QString text = dialogs.Texts().back();
        EXPECT_TRUE(text.startsWith("Can not load all files of the dropped folder."))
            << text.toStdString();
        // The message names the folder and the system's own text for the error. strerror returns
        // it in the local encoding, hence fromLocal8Bit.
        EXPECT_TRUE(text.contains(folder + ": " + QString::fromLocal8Bit(strerror(EMFILE))))
            << text.toStdString();
        main.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Intake, FoldersDroppedTogetherAndASingleBundleAreRowsThemselves) {
    MainWindow& main = open();
    // A plain folder dropped alone is replaced by its contents, but with a second folder beside it
    // both stay as rows.
    ASSERT_TRUE(drop(main, {makeFolder("one"), makeFolder("two")}));
    EXPECT_EQ(rowNames(main), QStringList({"one", "two"}));
    EXPECT_EQ(main.FileListeBox().Picture(0), fw::RowPicture::Folder);
    makeFile("Tool.app/Contents/x");
    ASSERT_TRUE(drop(main, {files.filePath("Tool.app")}));
    EXPECT_EQ(rowNames(main), QStringList({"Tool.app"}));
}

TEST_F(Intake, AFolderWithNothingToRename) {
    MainWindow& main = open();
    // A hidden file is not listed, so a folder that holds nothing else counts as empty, with a
    // status text of its own.
    makeFile("empty/.hidden");
    ASSERT_TRUE(drop(main, {files.filePath("empty")}));
    EXPECT_EQ(main.FileListeBox().ListCount(), 0);
    EXPECT_EQ(main.JobMonitorFeld().Text(), "Folder contains no Files.");
    EXPECT_FALSE(main.RenameButton().Enabled());
}

TEST_F(Intake, AddToBatchJoinsAWaitingBatchOnly) {
    MainWindow& main = openWith({{"AddFiles", "True"}});
    ASSERT_TRUE(drop(main, {makeFile("m.txt"), makeFile("z.txt")}));
    ASSERT_TRUE(drop(main, {makeFile("a.txt"), files.filePath("m.txt")}));
    EXPECT_EQ(rowNames(main), QStringList({"a.txt", "m.txt", "m.txt", "z.txt"}))
        << "joined, sorted as a whole, a second drop of a file lists it twice";
    EXPECT_EQ(main.JobMonitorFeld().Text(), "4 Files  loaded . . .");

    makeFile("empty/.hidden");
    ASSERT_TRUE(drop(main, {files.filePath("empty")}));
    EXPECT_EQ(main.FileListeBox().ListCount(), 4) << "an empty folder leaves the waiting rows";
    EXPECT_TRUE(main.RenameButton().Enabled());

    // After a job: the rows wait no more and the journal holds the job.
    main.RenameButton().SetEnabled(false);
    // The count at zero and the disabled Rename button imitate a finished job without running one;
    // it is these, not the rows still in the list, that tell whether a batch is waiting.
    app.AnzahlDatei = 0;
    main.Journal() = journalOf({"/x/1", "/x/2", "/x/3", "/x/4"});
    ASSERT_TRUE(drop(main, {files.filePath("z.txt")}));
    EXPECT_EQ(rowNames(main), QStringList({"z.txt"})) << "a drop after a job starts anew";
    // The journal's entries belong to row numbers of the old list, so the new batch has to empty
    // it.
    EXPECT_TRUE(main.Journal().isEmpty());
}

// While a job runs nothing changes: a drop is refused where the drag source
// sees it, and documents handed over wait until the job has ended, to be
// listed then as if they had arrived just after it.
TEST_F(Intake, WhileAJobRunsDropsAreRefusedAndDocumentsWaitForItsEnd) {
    MainWindow& main = open();
    ASSERT_TRUE(drop(main, {makeFile("a.txt"), makeFile("b.txt")}));
    main.Journal() = journalOf({"/renamed/a"});
    startJob(main);
    const QStringList before = rowNames(main);
    EXPECT_EQ(fw::testing::DragFiles(main, {makeFile("c.txt")}), fw::testing::DragAnswers{})
        << "entering, moving and dropping are all refused";
    EXPECT_EQ(fw::testing::DragFiles(main.FileListeBox(), {files.filePath("c.txt")}),
              fw::testing::DragAnswers{})
        << "on the list too";
    app.OpenDocuments({makeFile("d.txt")});
    EXPECT_EQ(rowNames(main), before);
    EXPECT_EQ(main.Batch().DateiNameListeArray(), before);
    EXPECT_EQ(main.Journal().count(), 1);
    EXPECT_EQ(main.Journal().UndoPfadArray(0), "/renamed/a");
    EXPECT_EQ(app.AnzahlDatei, 2);

    ASSERT_TRUE(runJobs(main));
    // The documents may be taken some turns of the event loop after the job's end, so the test
    // turns the loop until they appear. They replace the old rows, as a drop after a job does.
    ASSERT_TRUE(turnUntil([&] { return rowNames(main) == QStringList({"d.txt"}); }))
        << rowNames(main).join(", ").toStdString();
    EXPECT_EQ(main.JobMonitorFeld().Text(), "1 File  loaded . . .");
    EXPECT_TRUE(app.DropItemPfad.isEmpty());
    EXPECT_TRUE(fw::testing::DropFiles(main, {files.filePath("c.txt")})) << "drops are taken again";
}

// A job that would quit the program at its end keeps it open for documents
// handed over while it ran, and lists them, rather than losing them.
TEST_F(Intake, DocumentsHandedOverDuringAJobThatQuitsAtItsEndKeepTheProgramOpen) {
    MainWindow& main = open();
    main.Settings().QuitAfterJob = true;
    ASSERT_TRUE(drop(main, {makeFile("a.txt")}));
    startJob(main);
    app.OpenDocuments({makeFile("d.txt")});
    ASSERT_TRUE(runJobs(main));
    ASSERT_TRUE(turnUntil([&] { return rowNames(main) == QStringList({"d.txt"}); }))
        << rowNames(main).join(", ").toStdString();
    EXPECT_FALSE(app.QuitRequested());
    EXPECT_TRUE(main.IsOpen());
}

TEST_F(Intake, DocumentsOpenedOnTheApplicationJoinAndStartTheJobWhenEarly) {
    MainWindow& main = open();
    main.Timer1().Fire();
    EXPECT_FALSE(main.RenameButtonThread.isRunning()) << "no documents, no job";

    // The path gone was never made and is skipped, so two of the three documents are listed and
    // counted.
    app.OpenDocuments({makeFile("B"), makeFile("A"), files.filePath("gone")});
    EXPECT_EQ(rowNames(main), QStringList({"A", "B"}));
    EXPECT_EQ(main.JobMonitorFeld().Text(), "2 Files  loaded . . .");
    // A firing leaves the timer Off, so it is armed again before the second one, which now finds
    // documents waiting.
    main.Timer1().SetMode(fw::Timer::Mode::Single);
    main.Timer1().Fire();
    EXPECT_TRUE(main.RenameButtonThread.isRunning());
    EXPECT_EQ(main.Timer1().GetMode(), fw::Timer::Mode::Off) << "the timer fires once";
}

// A start-up that loads no preset leaves the window with empty rules: the
// documents opened with it wait, listed and untouched, and neither the timer
// nor the user's Rename (button, Command-R, menu) renames them by those rules
// (a.txt would become 0.txt). A preset chosen later renames them as the user
// asks.
struct FailedStartUp {
    const char* fault;
    QByteArray statusFile;        // written as it stands; empty: a plist of this row
    QString row;                  // the remembered row
    std::optional<QString> empty; // a preset whose file is empty
};

// GoogleTest finds this overload through the namespace of FailedStartUp and prints the case's
// text; without it a failing case would be shown as raw bytes.
void PrintTo(const FailedStartUp& c, std::ostream* os) {
    *os << c.fault;
}

struct StartUpWithoutPreset : Intake, ::testing::WithParamInterface<FailedStartUp> {};

TEST_P(StartUpWithoutPreset, DocumentsWaitForTheUserToChooseOne) {
    const FailedStartUp& c = GetParam();
    // Holiday is valid in every case, so the start fails for the remembered preset only and there
    // is one to choose later.
    writePreset("Holiday", {{"NamePrefix", "holiday_"}});
    if (c.empty) {
        ASSERT_TRUE(writeBytes(PreferenceFiles::presetFile(*c.empty).path(), ""));
    }
    // An empty statusFile means the plist is written from row; otherwise the bytes go to disk as
    // they are and row plays no part.
    if (c.statusFile.isEmpty()) {
        writeStatus(c.row, "", "");
    } else {
        ASSERT_TRUE(writeBytes(PreferenceFiles::statusFile().path(), c.statusFile));
    }
    const QStringList documents{makeFile("a.txt"), makeFile("b.txt")};
    MainWindow& main = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const int32_t remembered = main.PreS;
    app.OpenDocuments(documents);
    // The timer, the button, Command-R and the menu action are tried in turn with rows waiting; a
    // job started by any of them would rename by empty rules.
    main.Timer1().Fire();
    main.RenameButton().Push();
    QTest::keyClick(&main.FileListeBox(), Qt::Key_R, Qt::ControlModifier);
    main._RenameMenu_Action();
    EXPECT_FALSE(main.RenameButtonThread.isRunning());
    EXPECT_EQ(main.PreS, remembered) << "the row written back on closing stays";
    ASSERT_TRUE(runJobs(main));

    const QDir folder(files.path());
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(rowNames(main), QStringList({"a.txt", "b.txt"}));
    EXPECT_TRUE(main.RenameButton().Enabled());
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << "nothing is told";

    // The row of Holiday is found by its text, because its place may change when the Broken preset
    // is there as well.
    for (int row = 0; row < main.PresetMenu().ListCount(); ++row) {
        if (main.PresetMenu().List(row) == "Holiday")
            main.PresetMenu().SetListIndex(row);
    }
    main.RenameButton().Push();
    ASSERT_TRUE(runJobs(main));
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList({"holiday_01.txt", "holiday_02.txt"}));
    EXPECT_EQ(main.FileListeBox().Cell(0, 2), "holiday_01.txt");
}

const FailedStartUp FailedStartUps[] = {
    {"the remembered preset was deleted while Quindle was closed", {}, "5", {}},
    {"the status file is no XML", "no plist", {}, {}},
    {"the remembered preset's file is empty", {}, "0", "Broken"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartUpWithoutPreset, ::testing::ValuesIn(FailedStartUps));

TEST_F(Intake, DocumentsThatAreAllGoneChangeNothing) {
    MainWindow& main = open();
    ASSERT_TRUE(drop(main, {makeFile("a")}));
    // After a job: nothing waits, and the job can be undone.
    main.RenameButton().SetEnabled(false);
    app.AnzahlDatei = 0;
    // An undoable job is set up by hand: journal entry, undo status and enabled button. Documents
    // that exist would have started a new batch and emptied the journal.
    main.Journal() = journalOf({"/renamed/a"});
    main.Journal().StatusUndo = true;
    main.UndoButton().SetEnabled(true);
    app.OpenDocuments({files.filePath("gone"), files.filePath("also gone")});
    EXPECT_EQ(rowNames(main), QStringList({"a"}));
    EXPECT_TRUE(main.Journal().StatusUndo);
    EXPECT_TRUE(main.UndoButton().Enabled());
    EXPECT_EQ(app.DragDropAppQuit, 0);
}

TEST_F(Intake, ASingleBundleOpenedOnTheApplicationIsTakenApart) {
    MainWindow& main = open();
    makeFile("Tool.app/Contents");
    makeFile("Tool.app/Readme");
    // Opened on the application, a single bundle is entered like a plain folder, while a bundle
    // dropped alone on the window stays one row.
    app.OpenDocuments({files.filePath("Tool.app")});
    EXPECT_EQ(rowNames(main), QStringList({"Contents", "Readme"}));
}

TEST_F(Intake, RowsAreStripedWhiteAndLightBlue) {
    MainWindow& main = open();
    ASSERT_TRUE(drop(main, {makeFile("a"), makeFile("b"), makeFile("c")}));
    fw::ListBoxControl& list = main.FileListeBox();
    // A selected row would be painted in the highlight colour, so the selection is removed before
    // the picture is taken.
    list.setListIndex(-1);
    const QImage shot = list.grab().toImage();
    const QColor expected[] = {Qt::white, QColor(237, 243, 254), Qt::white};
    for (int row = 0; row < 3; ++row) {
        const QRect cell = list.visualRect(list.model()->index(row, 2));
        // visualRect gives viewport coordinates while grab() covers the whole widget, hence the
        // mapping.
        const QPoint at = list.viewport()->mapTo(&list, cell.center());
        EXPECT_EQ(shot.pixelColor(at), expected[row]) << "row " << row;
    }
}

// With one step at once and every step a pause, any intake goes on from the
// event loop as a large one does: the window shows the batch it had until
// the intake is complete, and what the user does meanwhile follows it, in
// order.
struct SteppedIntake : Intake {
    // The slice belongs to the framework and the step count to the window class, so both outlive a
    // window. They are read before a test changes them and put back at the end, or later tests
    // would run stepped too.
    SteppedIntake() : oldSlice(fw::yieldTimeSlice()) {}
    ~SteppedIntake() override {
        fw::setYieldTimeSlice(oldSlice);
        MainWindow::IntakeStepsAtOnce = oldStepsAtOnce;
    }
    // The rows "a" and "b" wait; every later intake takes its steps.
    void waiting(MainWindow& main) {
        // Normal speed comes back first, so that a and b are taken at once even when an earlier
        // case left the intake stepped. A slice of zero and one step at once then hold for what
        // follows.
        fw::setYieldTimeSlice(oldSlice);
        MainWindow::IntakeStepsAtOnce = oldStepsAtOnce;
        // With Rename disabled no rows count as waiting, so a and b replace an earlier case's rows
        // even with Add to Batch on.
        main.RenameButton().SetEnabled(false);
        EXPECT_TRUE(drop(main, {makeFile("a"), makeFile("b")}));
        EXPECT_FALSE(main.IntakeRunning()) << "a small drop is taken at once";
        fw::setYieldTimeSlice(std::chrono::nanoseconds(0));
        MainWindow::IntakeStepsAtOnce = 1;
    }
    MainWindow& openWaiting() {
        MainWindow& main = open();
        waiting(main);
        return main;
    }
    QString folderOf(const QString& name, const QStringList& items) {
        for (const QString& item : items)
            makeFile(name + "/" + item);
        return files.filePath(name);
    }
    static bool endIntake(MainWindow& main) {
        return turnUntil([&] { return !main.IntakeRunning(); });
    }
    std::chrono::nanoseconds oldSlice;
    const int oldStepsAtOnce = MainWindow::IntakeStepsAtOnce;
};

TEST_F(SteppedIntake, TheWindowKeepsItsBatchUntilTheIntakeIsComplete) {
    MainWindow& main = openWaiting();
    ASSERT_TRUE(drop(main, {folderOf("drop", {"x", "y", "z"})}));
    // The drop has been accepted, yet the intake is unfinished; the old rows, batch, count and
    // text must agree with each other until it ends, then change together.
    ASSERT_TRUE(main.IntakeRunning());
    EXPECT_EQ(rowNames(main), QStringList({"a", "b"}));
    EXPECT_EQ(main.Batch().DateiNameListeArray(), QStringList({"a", "b"}));
    EXPECT_EQ(app.AnzahlDatei, 2);
    EXPECT_EQ(main.JobMonitorFeld().Text(), "2 Files  loaded . . .");
    ASSERT_TRUE(endIntake(main));
    EXPECT_EQ(rowNames(main), QStringList({"x", "y", "z"}));
    EXPECT_EQ(main.Batch().DateiNameListeArray(), QStringList({"x", "y", "z"}));
    EXPECT_EQ(app.AnzahlDatei, 3);
    EXPECT_EQ(main.JobMonitorFeld().Text(), "3 Files  loaded . . .");
    EXPECT_TRUE(main.RenameButton().Enabled());
}

TEST_F(SteppedIntake, WhatComesDuringAnIntakeFollowsItInOrder) {
    struct Case {
        const char* fault;
        bool addToBatch;
        std::function<void(SteppedIntake&, MainWindow&)> during;
        QStringList rows;
    };
    const Case cases[] = {
        {"a second drop replaces the batch after the first",
         false,
         [](SteppedIntake& t, MainWindow& main) { t.drop(main, {t.makeFile("late")}); },
         {"late"}},
        {"with Add to Batch a second drop joins the first, not the rows before it",
         true,
         [](SteppedIntake& t, MainWindow& main) { t.drop(main, {t.makeFile("late")}); },
         {"late", "x", "y"}},
        {"documents opened meanwhile join after the drop",
         true,
         [](SteppedIntake& t, MainWindow&) { t.app.OpenDocuments({t.makeFile("doc")}); },
         {"doc", "x", "y"}},
        {"Command-Backspace clears what the intake brought",
         true,
         [](SteppedIntake&, MainWindow& main) {
             // The key is pressed while a and b still show but acts after x and y have arrived, so
             // the list ends empty and not with x and y.
             QTest::keyClick(&main, Qt::Key_Backspace, Qt::ControlModifier);
         },
         {}},
    };
    MainWindow& main = open();
    for (const Case& c : cases) {
        // In the second case a and b no longer wait, so x and y replace them; late then finds x
        // and y waiting and joins, giving late, x, y. With the setting off it replaces them and
        // stands alone.
        main.Settings().AddFilesStatus = c.addToBatch;
        waiting(main);
        // The waiting rows were a job's: the drop starts a new batch.
        main.RenameButton().SetEnabled(false);
        ASSERT_TRUE(drop(main, {folderOf(QString("drop%1").arg(&c - cases), {"x", "y"})}));
        ASSERT_TRUE(main.IntakeRunning()) << c.fault;
        c.during(*this, main);
        EXPECT_EQ(rowNames(main), QStringList({"a", "b"})) << c.fault << ": nothing yet";
        ASSERT_TRUE(endIntake(main)) << c.fault;
        EXPECT_EQ(rowNames(main), c.rows) << c.fault;
        EXPECT_EQ(main.Batch().DateiNameListeArray(), c.rows) << c.fault;
        EXPECT_EQ(app.AnzahlDatei, c.rows.size()) << c.fault;
    }
}

TEST_F(SteppedIntake, ARenameDuringAnIntakeRenamesWhatItBrings) {
    MainWindow& main = openWaiting();
    const QString folder = folderOf("drop", {"x", "y"});
    ASSERT_TRUE(drop(main, {folder}));
    // Rename is remembered, not refused: the job starts once x and y are the batch and gives them
    // 01 and 02. Acting at once would have renamed a and b.
    main.RenameButton().Push();
    EXPECT_FALSE(main.JobRunning()) << "no job on a batch half taken";
    ASSERT_TRUE(endIntake(main));
    ASSERT_TRUE(runJobs(main));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), QStringList({"01", "02"}));
    EXPECT_TRUE(QFileInfo::exists(files.filePath("a"))) << "the rows before the drop are left";
}

// Documents handed over during an intake that a job follows (a Rename, or
// the documents opened at start, asked for meanwhile) wait for the job's end,
// as those handed over during the job do, and are then taken. They used to
// be refused as the job had begun, and lost.
TEST_F(SteppedIntake, DocumentsHandedOverBeforeAJobThatFollowsTheIntakeWaitForItsEnd) {
    MainWindow& main = openWaiting();
    const QString folder = folderOf("drop", {"x", "y"});
    ASSERT_TRUE(drop(main, {folder}));
    // The order matters: Rename was asked for before doc arrived, so the job takes x and y only
    // and doc has to wait until it is over.
    main.RenameButton().Push();
    app.OpenDocuments({makeFile("doc")});
    ASSERT_TRUE(endIntake(main));
    ASSERT_TRUE(runJobs(main));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), QStringList({"01", "02"}));
    ASSERT_TRUE(turnUntil([&] { return rowNames(main) == QStringList({"doc"}); }))
        << rowNames(main).join(", ").toStdString();
}

TEST_F(SteppedIntake, ClosingLetsAnUnfinishedIntakeGo) {
    MainWindow& main = openWaiting();
    ASSERT_TRUE(drop(main, {folderOf("drop", {"x", "y"})}));
    main.RenameButton().Push();
    main.Close();
    // A number of turns lets a step still queued show itself, so a job that survived the close
    // would be seen by the checks below.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(mainOpen());
    EXPECT_EQ(app.AnzahlDatei, 2) << "the count stays that of the batch the window showed";
    EXPECT_EQ(QDir(files.filePath("drop")).entryList(QDir::Files, QDir::Name),
              QStringList({"x", "y"}))
        << "the Rename that waited for the intake went with it";
}

// The status text holds the counts of the largest batches whole: a text
// wider than its label would lose a digit on each side, so the ink must stay
// clear of both edges and still reach across most of the natural width.
TEST_F(Intake, TheStatusTextShowsEveryDigitOfLargeCounts) {
    MainWindow& main = open();
    fw::Label& status = main.JobMonitorFeld();
    status.SetVisible(true);
    const QString texts[] = {"200000 Files  loaded . . .", "File 199999 of 200000",
                             "2000000 Files  loaded . . .", "File 1999999 of 2000000"};
    for (const QString& text : texts) {
        status.SetText(text);
        const QImage shot = status.grab().toImage();
        // Without ink, left stays at the width and right at -1, so the last check gets minus the
        // width and fails: a blank label cannot pass.
        int left = shot.width(), right = -1;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qGray(shot.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_GT(left, 0) << text.toStdString() << ": cut on the left";
        EXPECT_LT(right, shot.width() - 1) << text.toStdString() << ": cut on the right";
        // tightBoundingRect measures the ink alone, without the spacing around it. At a natural
        // width of 200 the shown ink must span at least 140 pixels, which rules out a text that is
        // mostly missing.
        const int natural = QFontMetrics(status.font()).tightBoundingRect(text).width();
        EXPECT_GE(right - left + 1, natural * 7 / 10) << text.toStdString();
    }
}

} // namespace
