/*
 * Runs rename, copy, move and Undo jobs through the main window on real files and compares what
 * the window shows with what ends up on disk, in the journal and in the preset file. A typical
 * test opens the window over a preset, drops files, pushes a button, then either turns the event
 * loop in small steps to act mid-job or lets runJobs bring the job to its end. An answer is handed
 * to dialogs before the step that raises the question, and the recorded requests are checked
 * afterwards. Tests that open a window per case close it and flush its deferred deletion before
 * the next one opens.
 */
#include "mainwintest.h"

#include "mainwindow/ui/deletemessagezeilewindow.h"
#include "mainwindow/ui/mainwindowlayout.h"
#include "presetmanager/ui/presetwindow.h"
#include "presetmanager/ui/renamepresetwindow.h"
#include "settings/ui/prefwindow.h"
#include "shell/ui/menu.h"

#include "framework/core/filenames.h"
#include "framework/core/task.h"
#include "support/inodenumbers.h"
#include "support/rawfiles.h"

#include <QTest>

#include <functional>

namespace {

// Compared whole with the recorded dialog texts, so the blank line and the doubled single quotes
// are part of what the tests expect.
const QString StopQuestion = "Do you want to continue with the Resizing process?\n\n"
                             "Click ''Yes'' to continue or ''No'' to cancel the process!";

// The rename job and Undo in the real window, on real files: every yield is a
// pause, so a test can act between two rows as the user would.
struct JobWindow : MainWinTest {
    // The old slice is read in the initialiser, before the body sets zero. The slice is set
    // through a free function and not per window, so it would outlive this test if the destructor
    // did not put it back.
    JobWindow() : oldSlice(fw::yieldTimeSlice()) {
        fw::setYieldTimeSlice(std::chrono::nanoseconds(0));
        src = makeFolder("src");
        dst = makeFolder("dst");
    }
    ~JobWindow() override { fw::setYieldTimeSlice(oldSlice); }

    // The window over a preset "Job" of the factory values with some changed:
    // index mode, numbers from 1 as "00", prefix "new".
    MainWindow& openWith(const fw::PlistPairs& changes = {}) {
        // The changes are appended after the prefix. No caller passes NamePrefix itself, so the
        // list holds that key once.
        fw::PlistPairs all{{"NamePrefix", "new"}};
        all.insert(all.end(), changes.begin(), changes.end());
        writePreset("Job", all);
        // Preset and status must be on disk before open(). The check on the menu text below
        // confirms that the window came up on "Job".
        writeStatus("1", "", "");
        MainWindow& main = open();
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a reference cannot do. The window has to be active because the tests send it
        // keys and shortcuts.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        EXPECT_EQ(main.PresetMenu().Text(), "Job");
        return main;
    }
    // Files in "src", each holding its own name, dropped on the window.
    void dropFiles(MainWindow& main, const QStringList& names) {
        // Having its own old name as content lets a test tell which file ended up under which new
        // name. A failed ASSERT here leaves only this helper, not the test that called it.
        QStringList paths;
        for (const QString& name : names) {
            paths << src + u'/' + name;
            ASSERT_TRUE(writeBytes(paths.back(), name.toUtf8()));
        }
        ASSERT_TRUE(fw::testing::DropFiles(main, paths));
    }
    // One turn of the event loop: the job takes one step.
    static void turn() { QCoreApplication::processEvents(); }

    // Cells from the top row down. In these tests column 1 holds the name a job started from and
    // column 2 the name it gave or a failure text; a row the job has not reached has an empty cell
    // in column 2.
    static QStringList column(MainWindow& main, int column) {
        QStringList cells;
        for (int row = 0; row < main.FileListeBox().ListCount(); ++row)
            cells << main.FileListeBox().Cell(row, column);
        return cells;
    }
    // Sorted by name, so the result can be compared with a plain list. Hidden files are included
    // so that a leftover with a leading dot would show up; subfolders are left out, and tests that
    // care about them compare raw trees.
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // All three stage lamps must have the fill of the panel. A lit lamp has the StageLit colour
    // instead.
    static bool lampsAtRest(MainWindow& main) {
        const QColor rest = QColor::fromRgb(MainWindowColours::PanelFill);
        return main.BGRead().FillColor() == rest && main.BGRename().FillColor() == rest &&
               main.BGWrite().FillColor() == rest;
    }
    // What the window shows once a job has gone through its end steps.
    static void expectJobEnded(MainWindow& main, const std::string& what) {
        EXPECT_EQ(main.JobMonitorFeld().Text(), "R e a d y") << what;
        EXPECT_EQ(main.JobMonitorFeld().TextColor(), QColor::fromRgb(MainWindowColours::StatusText))
            << what;
        EXPECT_TRUE(lampsAtRest(main)) << what;
        EXPECT_FALSE(main.RenameButton().Enabled()) << what;
        EXPECT_TRUE(main.UndoButton().Enabled()) << what;
        EXPECT_TRUE(main.PrefButton().Enabled()) << what;
        EXPECT_TRUE(EditUndo().AutoEnable()) << what;
        EXPECT_TRUE(main.Journal().StatusUndo) << what;
        EXPECT_EQ(App().AnzahlDatei, 0) << what;
    }

    std::chrono::nanoseconds oldSlice;
    // Holds the files that dropFiles makes. Tests that need subfolders or a fresh folder per run
    // make their own.
    QString src;
    // The target of copy and move, once a test names it as DefaultTargetFolder; a rename in place
    // leaves it empty.
    QString dst;
};

// The files are dropped as b, a, c but listed by name, so a.txt gets number 01. The ending is
// kept, and "c", which has none, becomes "new03".
TEST_F(JobWindow, RenameShowsTheNewNamesAndUndoBringsEveryFileBack) {
    MainWindow& main = openWith();
    dropFiles(main, {"b.txt", "a.txt", "c"});
    main.RenameButton().Push();
    // Collects the status text only when it differs from the last one seen, so turns that change
    // nothing do not matter. The text is read after the turn and before JobRunning is asked again,
    // so the closing "R e a d y" of the last turn is caught too.
    QStringList shown;
    while (main.JobRunning()) {
        turn();
        if (shown.isEmpty() || shown.back() != main.JobMonitorFeld().Text())
            shown << main.JobMonitorFeld().Text();
    }
    EXPECT_EQ(shown, QStringList({"File 1 of 3", "File 2 of 3", "File 3 of 3", "R e a d y"}));
    EXPECT_EQ(column(main, 1), QStringList({"a.txt", "b.txt", "c"}));
    EXPECT_EQ(column(main, 2), QStringList({"new01.txt", "new02.txt", "new03"}));
    EXPECT_EQ(filesIn(src), QStringList({"new01.txt", "new02.txt", "new03"}));
    EXPECT_EQ(readBytes(src + "/new01.txt"), "a.txt");
    expectJobEnded(main, "after the job");
    // Three files numbered from 1 use 1, 2 and 3, so the last index becomes 4 while the start
    // number stays 1.
    EXPECT_EQ(main.Settings().NameNummer, 1) << "numbering starts again where this job did";
    EXPECT_EQ(main.Settings().NameNrLast, 4);
    // The new index must reach the preset file as well as the settings in memory.
    EXPECT_EQ(valueOnDisk(PreferenceFiles::presetFile("Job").path(), "NameLastIndexValue"), "4");

    QTest::keyClick(&main, Qt::Key_Z, Qt::ControlModifier);
    // Undo has to be running as soon as the key event returns; no turn of the event loop lies
    // between.
    ASSERT_TRUE(main.UndoThread.isRunning()) << "Command-Z reaches Undo";
    ASSERT_TRUE(runJobs(main));
    EXPECT_EQ(filesIn(src), QStringList({"a.txt", "b.txt", "c"}));
    EXPECT_EQ(readBytes(src + "/a.txt"), "a.txt");
    // Undo fills the columns the other way round: column 1 holds the names it found, column 2 the
    // names it gave back.
    EXPECT_EQ(column(main, 1), QStringList({"new01.txt", "new02.txt", "new03"}));
    EXPECT_EQ(column(main, 2), QStringList({"a.txt", "b.txt", "c"}));
    EXPECT_EQ(main.JobMonitorFeld().Text(), "R e a d y");
    EXPECT_FALSE(main.UndoButton().Enabled());
    EXPECT_FALSE(EditUndo().AutoEnable());
    EXPECT_FALSE(main.Journal().StatusUndo);
    // Undo takes the index back from 4 to 1, in memory and on disk, so the next job would use the
    // same numbers again.
    EXPECT_EQ(main.Settings().NameNrLast, 1);
    EXPECT_EQ(valueOnDisk(PreferenceFiles::presetFile("Job").path(), "NameLastIndexValue"), "1");
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

// Names are bytes: a folder holding a name that is not UTF-8 and the name it
// would turn into as text holds two files, each copied once and each removed
// once by Undo. The list shows the odd byte as a replacement mark.
TEST_F(JobWindow, ACopyOverAFolderHoldingANameAndItsLookAlikeCopiesEachOnce) {
    // Built as bytes, since a QString could not carry the odd name to the disk unchanged.
    const QByteArray album = fw::encodeFileName(src) + "/album";
    const RawFolderCleaner cleaner(fw::encodeFileName(files.path()));
    // The byte ff is not valid UTF-8 and decodes to the replacement mark U+FFFD. The second name
    // is that mark properly encoded, so both names read the same as text and differ only as bytes.
    const RawTree original = {{"\xff.txt", "not UTF-8"}, {"\xef\xbf\xbd.txt", "its look-alike"}};
    ASSERT_EQ(::mkdir(album.constData(), 0777), 0);
    ASSERT_TRUE(layRawTree(album, original));
    MainWindow& main = openWith({{"UseCopyFile", "True"}, {"DefaultTargetFolder", dst}});
    ASSERT_TRUE(fw::testing::DropFiles(main, {fw::decodeFileName(album)}));
    // Two rows, although their texts are equal: the intake must not merge files by the name it
    // shows.
    ASSERT_EQ(main.FileListeBox().ListCount(), 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(main.FileListeBox().model()->index(row, 1).data().toString(),
                  QString::fromUtf8("\uFFFD.txt"))
            << "row " << row;

    main.RenameButton().Push();
    ASSERT_TRUE(runJobs(main));
    // The contents tell the copies apart. A job that went through the decoded names would open the
    // look-alike twice, and both copies would hold the same text.
    EXPECT_EQ(rawTreeOf(fw::encodeFileName(dst)),
              RawTree({{"new01.txt", "not UTF-8"}, {"new02.txt", "its look-alike"}}));
    EXPECT_EQ(rawTreeOf(album), original);
    EXPECT_EQ(column(main, 2), QStringList({"new01.txt", "new02.txt"}));

    main.UndoButton().Push();
    ASSERT_TRUE(runJobs(main));
    // Undo of a copy removes the copies and leaves the sources as they were, so the album is
    // compared once more.
    EXPECT_TRUE(rawTreeOf(fw::encodeFileName(dst)).empty());
    EXPECT_EQ(rawTreeOf(album), original);
}

// The files of a dropped folder are known by what its listing said of them.
// A file made after that may get the inode number of one the job renamed
// and that was deleted since, under its new name: Undo leaves it, and its
// row says so.
TEST_F(JobWindow, UndoLeavesAFileMadeUnderTheNumberOfARenamedOneGoneSince) {
    ASSERT_TRUE(writeBytes(src + "/a.txt", "A"));
    MainWindow& main = openWith();
    ASSERT_TRUE(fw::testing::DropFiles(main, {src}));
    ASSERT_EQ(main.FileListeBox().ListCount(), 1);
    // Zero means that the row carries no inode number from the listing. The case under test cannot
    // arise then, so the test is skipped and not failed.
    if (main.Batch().listedInode(0) == 0)
        GTEST_SKIP() << "the temporary folder's volume is not one whose listings a walk "
                        "vouches for";
    main.RenameButton().Push();
    ASSERT_TRUE(runJobs(main));
    ASSERT_EQ(filesIn(src), QStringList({"new01.txt"}));
    EXPECT_NE(main.Journal().at(0).identity.listedNs, 0) << "the job knew it by the listing";
    const QTemporaryDir aside; // on the same volume
    // Read before the file is removed, as the number can no longer be asked for afterwards.
    const ino_t renamed = inodeOf(src + "/new01.txt");
    ASSERT_TRUE(QFile::remove(src + "/new01.txt"));
    // Puts a different file under both the same name and the same inode number, so neither of the
    // two can tell Undo that the file was exchanged. Whether a volume hands out a freed number
    // again is up to the volume, hence the skip.
    if (!makeFileWithInode(src + "/new01.txt", renamed, "new", aside.path()))
        GTEST_SKIP() << "the volume gave no new file the freed inode number";

    main.UndoButton().Push();
    ASSERT_TRUE(runJobs(main));
    EXPECT_EQ(filesIn(src), QStringList({"new01.txt"}));
    // The content shows that the new file was neither renamed to a.txt nor replaced.
    EXPECT_EQ(readBytes(src + "/new01.txt"), "new");
    EXPECT_EQ(column(main, 2), QStringList({"Undo failed."}));
    EXPECT_TRUE(main.UndoButton().Enabled()) << "Undo stays on offer for the row";
}

TEST_F(JobWindow, EscapeAsksBeforeTheNextRowAndNoEndsTheJob) {
    MainWindow& main = openWith();
    dropFiles(main, {"a", "b", "c"});
    main.RenameButton().Push();
    // A filled cell in column 2 means the first row is done, so Escape falls between the first and
    // the second row.
    ASSERT_TRUE(turnUntil([&] { return !main.FileListeBox().Cell(0, 2).isEmpty(); }));
    // Given before the key, so that the answer is there when the question comes up.
    dialogs.Answer(fw::Answer::No);
    QTest::keyClick(&main, Qt::Key_Escape);
    ASSERT_TRUE(turnUntil([&] { return !dialogs.Requests().isEmpty(); }));
    EXPECT_EQ(dialogs.Requests().front().kind, fw::DialogKind::YesNo);
    EXPECT_EQ(dialogs.Requests().front().icon, fw::DialogIcon::Question);
    EXPECT_EQ(dialogs.Requests().front().parent, &main) << "asked window-modal";
    // The question comes up after the second row has lit its read lamp but before its file is
    // touched: "b" still has its old name below.
    EXPECT_EQ(main.BGRead().FillColor(), QColor::fromRgb(MainWindowColours::StageLit))
        << "the next row waits in its read stage";
    ASSERT_TRUE(runJobs(main));

    EXPECT_EQ(dialogs.Texts(), QStringList({StopQuestion}));
    EXPECT_EQ(filesIn(src), QStringList({"b", "c", "new01"}));
    EXPECT_EQ(column(main, 2), QStringList({"new01", "", ""}));
    expectJobEnded(main, "after No");
    EXPECT_EQ(main.Journal().count(), 1);
    EXPECT_EQ(main.Settings().NameNummer, 1);
    // One file was renamed, so the index goes from 1 to 2 and not to 4 as it would for the whole
    // batch.
    EXPECT_EQ(main.Settings().NameNrLast, 2);
    // The stop request must not outlast its job, or the next job would begin with it set.
    EXPECT_FALSE(main.RenameButtonThread.StopRenaming);
}

// The stop keys come as the system delivers them, to whatever holds the
// focus in the main window: a menu of the menu bar closed with Escape, or Alt
// pressed alone, leaves the menu bar holding the keyboard with no menu open.
TEST_F(JobWindow, TheStopKeysAskWhereverTheFocusIs) {
    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    // Returns a step that types the given keys. They go to the native window and not to a widget,
    // so Qt delivers them to whatever holds the focus. The list is captured by copy because the
    // step runs long after this call has returned.
    const auto keys = [](Keys keys) {
        return [keys](MainWindow& main) {
            for (const auto& [key, modifiers] : keys) {
                if (key != Qt::Key_Alt) {
                    QTest::keyClick(main.windowHandle(), key, modifiers);
                    continue;
                }
                // Qt's key helpers know no text for Alt alone.
                QTest::sendKeyEvent(QTest::Press, main.windowHandle(), key, QString(), modifiers);
                // Alt is up again by the time of its release, so this event carries no modifiers.
                QTest::sendKeyEvent(QTest::Release, main.windowHandle(), key, QString(), {});
            }
        };
    };
    // A failed ASSERT in here ends only this step. Both waits matter: Preferences must be active
    // to take its close key, and the main window must be active again before the job's stop key is
    // sent.
    const auto preferences = [&](MainWindow& main) {
        // File, down to Preferences, Return; closed with Command-W.
        keys({{Qt::Key_F, Qt::AltModifier}, {Qt::Key_Down, {}}, {Qt::Key_Return, {}}})(main);
        PrefWindow* pref = fw::SingleInstance<PrefWindow>::IfOpen();
        ASSERT_NE(pref, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(pref));
        QTest::keyClick(pref->windowHandle(), Qt::Key_W, Qt::ControlModifier);
        ASSERT_EQ(fw::SingleInstance<PrefWindow>::IfOpen(), nullptr);
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    };
    struct Case {
        const char* focus;
        // Brings the focus to the place under test; it runs after the drop and before the job
        // starts.
        std::function<void(MainWindow&)> before;
    };
    const Case cases[] = {
        {"the list", [](MainWindow& main) { main.FileListeBox().setFocus(); }},
        {"the menu bar, after a menu closed with Escape",
         keys({{Qt::Key_F, Qt::AltModifier}, {Qt::Key_Escape, {}}})},
        {"the menu bar, after Alt alone", keys({{Qt::Key_Alt, Qt::AltModifier}})},
        {"the window, after Preferences opened from the menu and closed", preferences},
    };
    // Two keys times four places make eight runs, in folders job1 to job8, so files renamed in one
    // run do not mix with those of the next.
    int job = 0;
    for (const char* key : {"\x1b", "."}) {
        for (const Case& c : cases) {
            MainWindow& main = openWith();
            const QString folder = makeFolder(QString("job%1").arg(++job));
            QStringList paths;
            for (const char* name : {"a", "b", "c", "d"}) {
                paths << folder + u'/' + name;
                ASSERT_TRUE(writeBytes(paths.back(), name));
            }
            ASSERT_TRUE(fw::testing::DropFiles(main, paths));
            c.before(main);
            // Requests pile up over all runs. Remembering the count lets the check below look at
            // this run's questions alone.
            const qsizetype asked = dialogs.Requests().size();
            dialogs.Answer(fw::Answer::No);
            main.RenameButton().Push();
            ASSERT_TRUE(turnUntil([&] { return !main.FileListeBox().Cell(0, 2).isEmpty(); }));
            const Qt::Key code = *key == '.' ? Qt::Key_Period : Qt::Key_Escape;
            QTest::sendKeyEvent(QTest::Click, main.windowHandle(), code, QString(key),
                                Qt::NoModifier);
            ASSERT_TRUE(runJobs(main));
            // Exactly one question: the key must neither get lost in the menu bar nor be taken
            // twice.
            EXPECT_EQ(dialogs.Texts().mid(asked), QStringList{StopQuestion})
                << c.focus << ", key " << int(*key);
            // Fewer than the four files means the job ended early. The exact row is left open,
            // because the key may be noticed one row sooner or later.
            EXPECT_LT(main.Journal().count(), 4) << c.focus << ", key " << int(*key);
            main.Close();
            // Delivers the pending deletion of the closed window at once, so that the next run
            // opens its own window with the old one gone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The job keeps its displays until it gives way; what the window shows at a
// pause is what the rows before it set: one row of scrolling each, and the
// progress of the last of them.
TEST_F(JobWindow, EachPauseShowsTheRowsDoneSinceTheLast) {
    MainWindow& main = openWith();
    QStringList names;
    // Two digits with a leading zero, f00 to f29, keep the order by name equal to the order by
    // number.
    for (int i = 0; i < 30; ++i)
        names << QString("f%1").arg(i, 2, 10, QChar('0'));
    dropFiles(main, names);
    fw::ListBoxControl& list = main.FileListeBox();
    const int bottom = list.ScrollPosition();
    // Keeps the end position well away from 3, so that the two scroll checks below cannot be mixed
    // up.
    ASSERT_GT(bottom, 10) << "the list shows its last rows";
    main.RenameButton().Push();
    ASSERT_TRUE(turnUntil([&] { return !list.Cell(0, 2).isEmpty(); }));
    // Sets a known start while the job is paused. Rows 1, 2 and 3 are done before the next check,
    // which gives a scroll position of 3, and row 3 is the fourth file.
    list.setScrollPosition(0);
    ASSERT_TRUE(turnUntil([&] { return !list.Cell(3, 2).isEmpty(); }));
    EXPECT_EQ(list.ScrollPosition(), 3) << "one row for each row done since";
    EXPECT_EQ(main.JobMonitorFeld().Text(), "File 4 of 30");
    EXPECT_TRUE(lampsAtRest(main)) << "a row done leaves its lamps at rest";

    list.setScrollPosition(0);
    // With a slice of an hour the job does not give way again before its end. Four of the 30 rows
    // are done, so the other 26 must do their scrolling without a pause and still arrive at the
    // bottom.
    fw::setYieldTimeSlice(std::chrono::hours(1));
    ASSERT_TRUE(runJobs(main));
    EXPECT_EQ(list.ScrollPosition(), bottom) << "the last 26 rows in one slice";
    expectJobEnded(main, "after one long slice");
    // No cell is left empty: QString() compares equal to an empty string, so a row that was passed
    // over would be counted here.
    EXPECT_EQ(column(main, 2).count(QString()), 0);
}

// A large copy gives way between its steps: the window shows the lit
// Saving lamp while no part of the copy has a name yet, Escape is taken
// then, and its question comes before the next row, once the copy is whole.
TEST_F(JobWindow, ALargeCopyShowsItsLampAndTakesEscapeBeforeTheNextRow) {
    MainWindow& main = openWith({{"UseCopyFile", "True"}, {"DefaultTargetFolder", dst}});
    dropFiles(main, {"a", "b"});
    // Nine MiB and three bytes, 9437187 in all: large enough for the copy to pause on its way,
    // with a tail that does not fill a round block. It overwrites the small "a" after the drop, so
    // the job meets a larger file than the intake did.
    const QByteArray big((9 << 20) + 3, 'x');
    ASSERT_TRUE(writeBytes(src + "/a", big));
    main.RenameButton().Push();
    const QColor lit = QColor::fromRgb(MainWindowColours::StageLit);
    // The lit lamp can be seen from here only because the copy gives way before it is finished.
    ASSERT_TRUE(turnUntil([&] { return main.BGWrite().FillColor() == lit; }));
    EXPECT_TRUE(filesIn(dst).isEmpty()) << "the copy takes its name only when whole";
    EXPECT_TRUE(main.JobRunning());
    dialogs.Answer(fw::Answer::No);
    QTest::keyClick(&main, Qt::Key_Escape);
    ASSERT_TRUE(turnUntil([&] { return !dialogs.Requests().isEmpty(); }));
    EXPECT_EQ(dialogs.Texts(), QStringList({StopQuestion}));
    EXPECT_EQ(filesIn(dst), QStringList({"new01"})) << "the row under way ends first";
    // At the time of the question the first copy has its name and its full content, although
    // Escape was pressed halfway through it.
    EXPECT_EQ(readBytes(dst + "/new01"), big);
    ASSERT_TRUE(runJobs(main));
    EXPECT_EQ(filesIn(dst), QStringList({"new01"})) << "No leaves the next row alone";
    EXPECT_EQ(column(main, 2), QStringList({"new01", ""}));
    expectJobEnded(main, "after No");
}

// The files a and b become new01 and new02, and new02 is already in the target folder. The first
// row therefore goes through and the second one raises the question.
TEST_F(JobWindow, CopyAndMoveIntoTheTargetFolderAskBeforeReplacing) {
    struct Case {
        const char* fault;
        const char* option;
        fw::Answer answer;
        QStringList inSrc;
        QStringList inDst;
        QByteArray new02; // what dst/new02 holds afterwards
        int journalRows;
    };
    const Case cases[] = {
        {"copy, Yes replaces the file there and leaves the sources",
         "UseCopyFile",
         fw::Answer::Yes,
         {"a", "b"},
         {"new01", "new02"},
         "b",
         2},
        {"move, Cancel ends the job before the conflicting file is touched",
         "UseMoveFile",
         fw::Answer::Cancel,
         {"b"},
         {"new01", "new02"},
         "there before",
         1},
    };
    for (const Case& c : cases) {
        // Both folders start afresh for each case, and before the window opens, because the preset
        // names dst as its target.
        ASSERT_TRUE(QDir(src).removeRecursively() && QDir().mkpath(src));
        ASSERT_TRUE(QDir(dst).removeRecursively() && QDir().mkpath(dst));
        ASSERT_TRUE(writeBytes(dst + "/new02", "there before"));
        MainWindow& main = openWith({{c.option, "True"}, {"DefaultTargetFolder", dst}});
        dropFiles(main, {"a", "b"});
        const qsizetype asked = dialogs.Requests().size();
        dialogs.Answer(c.answer);
        main.RenameButton().Push();
        ASSERT_TRUE(runJobs(main)) << c.fault;

        const QList<fw::DialogRequest> requests = dialogs.Requests().mid(asked);
        ASSERT_EQ(requests.size(), 1) << c.fault;
        EXPECT_EQ(requests[0].kind, fw::DialogKind::MessageDialog) << c.fault;
        EXPECT_EQ(requests[0].icon, fw::DialogIcon::Caution) << c.fault;
        // Three ways out are offered: Yes, Replace all and Cancel. The text must name the file in
        // conflict by its new name.
        EXPECT_EQ(requests[0].text, "The file ''new02'' still exists in the folder. Do you want "
                                    "to replace this file?")
            << c.fault;
        EXPECT_EQ(requests[0].explanation,
                  "Click ''Yes'' to replace the file. If you want to replace the next files "
                  "too, press the button ''Replace all''.")
            << c.fault;
        EXPECT_EQ(requests[0].actionCaption, "Yes") << c.fault;
        EXPECT_EQ(requests[0].alternateCaption, "Replace all") << c.fault;
        EXPECT_EQ(filesIn(src), c.inSrc) << c.fault;
        EXPECT_EQ(filesIn(dst), c.inDst) << c.fault;
        EXPECT_EQ(readBytes(dst + "/new01"), "a") << c.fault;
        EXPECT_EQ(readBytes(dst + "/new02"), c.new02) << c.fault;
        // Whether the file was replaced or the job cancelled, nothing may stay behind in the
        // temporary folder.
        EXPECT_TRUE(filesIn(PreferenceFiles::tempFolder().path()).isEmpty()) << c.fault;
        expectJobEnded(main, c.fault);
        EXPECT_EQ(main.Journal().count(), c.journalRows) << c.fault;
        main.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A folder of a dropped tree swapped for a link to another folder while the
// job runs, after the intake walked it: its row fails and keeps its file, and
// the files of the other folder, which bear the same names, are neither
// renamed, nor moved, nor copied.
TEST_F(JobWindow, AFolderSwappedForALinkMidJobFailsItsRowAndLeavesTheOtherFolderAlone) {
    struct Case {
        const char* fault;
        fw::PlistPairs options;
        // What f1 and f3 hold afterwards. The entries for f2 are the same in all cases and are
        // added from untouched.
        RawTree after;
    };
    // After the swap f2 is the link and the real folder is f2-away, whose file must still have its
    // old name and content. In a raw tree "<dir>" and "<link>" stand where a file has its content.
    const RawTree untouched = {{"f2", "<link>"}, {"f2-away", "<dir>"}, {"f2-away/two", "two"}};
    const Case cases[] = {
        {"in place",
         {},
         {{"f1", "<dir>"}, {"f1/new01", "one"}, {"f3", "<dir>"}, {"f3/new02", "three"}}},
        {"move",
         {{"UseMoveFile", "True"}, {"DefaultTargetFolder", dst}},
         {{"f1", "<dir>"}, {"f3", "<dir>"}}},
        {"copy",
         {{"UseCopyFile", "True"}, {"DefaultTargetFolder", dst}},
         {{"f1", "<dir>"}, {"f1/one", "one"}, {"f3", "<dir>"}, {"f3/three", "three"}}},
    };
    const QByteArray tree = fw::encodeFileName(makeFolder("tree"));
    const QByteArray other = fw::encodeFileName(makeFolder("other"));
    for (const Case& c : cases) {
        emptyRawFolder(tree);
        emptyRawFolder(other);
        emptyRawFolder(fw::encodeFileName(dst));
        ASSERT_TRUE(layRawTree(tree, {{"f1", "<dir>"},
                                      {"f1/one", "one"},
                                      {"f2", "<dir>"},
                                      {"f2/two", "two"},
                                      {"f3", "<dir>"},
                                      {"f3/three", "three"}}));
        ASSERT_TRUE(layRawTree(other, {{"two", "not in the batch"}}));
        fw::PlistPairs options = c.options;
        options.push_back({"SubFolder", "True"});
        MainWindow& main = openWith(options);
        ASSERT_TRUE(fw::testing::DropFiles(main, {fw::decodeFileName(tree)}));
        // The batch is ordered by file name and not by folder, so "two" from f2 comes last. That
        // leaves room to swap its folder once the first row is done.
        ASSERT_EQ(main.Batch().DateiNameListeArray(), QStringList({"one", "three", "two"}));
        main.RenameButton().Push();
        ASSERT_TRUE(turnUntil([&] { return !main.FileListeBox().Cell(0, 2).isEmpty(); }));
        // The folder is moved aside before the link takes its name. From here the path f2/two
        // leads to the file in the other folder, which exists, so a job that merely followed the
        // path would find a file to work on.
        ASSERT_EQ(::rename((tree + "/f2").constData(), (tree + "/f2-away").constData()), 0);
        ASSERT_EQ(::symlink(other.constData(), (tree + "/f2").constData()), 0);
        ASSERT_TRUE(runJobs(main)) << c.fault;

        RawTree expected = c.after;
        expected.insert(untouched.begin(), untouched.end());
        EXPECT_EQ(rawTreeOf(tree), expected) << c.fault;
        EXPECT_EQ(rawTreeOf(other), RawTree({{"two", "not in the batch"}})) << c.fault;
        const RawTree placed = {{"new01", "one"}, {"new02", "three"}};
        // The case without options renames in place and must leave dst empty. Move and copy put
        // the two good rows there, and the failed row adds nothing.
        EXPECT_EQ(rawTreeOf(fw::encodeFileName(dst)), c.options.empty() ? RawTree() : placed)
            << c.fault;
        EXPECT_EQ(column(main, 2), QStringList({"new01", "new02", "Renaming failed."})) << c.fault;
        expectJobEnded(main, c.fault);
        main.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(JobWindow, TheJobsMessagesAreShownWithTheirIcons) {
    MainWindow& main = openWith();
    const std::pair<MessageIcon, fw::DialogIcon> cases[] = {
        {MessageIcon::Note, fw::DialogIcon::Note},
        {MessageIcon::Caution, fw::DialogIcon::Caution},
    };
    for (const auto& [asked, shown] : cases) {
        // Nobody waits on this result; the test looks only at the request that the call has
        // recorded by the time it returns.
        fw::Awaitable<bool> closed;
        main.showMessage("Look.", asked, closed);
        ASSERT_FALSE(dialogs.Requests().isEmpty());
        // The requests of earlier turns of this loop are still in the list, so the latest one is
        // at the back.
        EXPECT_EQ(dialogs.Requests().back().kind, fw::DialogKind::Message);
        EXPECT_EQ(dialogs.Requests().back().icon, shown);
    }
}

TEST_F(JobWindow, ACancelledFolderQuestionEmptiesTheBatch) {
    const QString gone = makeFolder("gone");
    MainWindow& main = openWith({{"UseCopyFile", "True"}, {"DefaultTargetFolder", gone}});
    dropFiles(main, {"a", "b"});
    // The folder has to exist while the preset is loaded and be missing when the job starts, which
    // is when the job asks for another one.
    ASSERT_TRUE(QDir(gone).removeRecursively()) << "the target folder goes after the preset load";
    dialogs.Answer(fw::Answer::Cancel);
    main.RenameButton().Push();
    ASSERT_TRUE(runJobs(main));

    ASSERT_EQ(dialogs.Requests().size(), 1);
    const fw::DialogRequest& asked = dialogs.Requests().front();
    EXPECT_EQ(asked.kind, fw::DialogKind::ChooseFolder);
    EXPECT_EQ(asked.text, "Please select a folder, to put the new images into.");
    EXPECT_EQ(asked.title, "Folder Selection");
    EXPECT_EQ(asked.actionCaption, "Select");
    EXPECT_EQ(asked.parent, &main);
    // Cancel gives up the whole batch: rows, file list and count are emptied, which also turns the
    // Rename button off.
    EXPECT_EQ(main.FileListeBox().ListCount(), 0);
    EXPECT_TRUE(main.Batch().isEmpty());
    EXPECT_EQ(App().AnzahlDatei, 0);
    EXPECT_EQ(main.JobMonitorFeld().Text(), "R e a d y");
    EXPECT_FALSE(main.RenameButton().Enabled());
    // No row was done, so there is nothing to take back. This is where the window differs from
    // what expectJobEnded describes.
    EXPECT_FALSE(main.UndoButton().Enabled());
    EXPECT_TRUE(main.PrefButton().Enabled());
    EXPECT_FALSE(EditUndo().AutoEnable());
    EXPECT_EQ(filesIn(src), QStringList({"a", "b"}));
    EXPECT_TRUE(filesIn(dst).isEmpty());
}

TEST_F(JobWindow, ARunningJobKeepsItsBatchRulesAndRows) {
    // Gives the menu a second preset to switch to. Its prefix would show in the file names if the
    // switch took effect mid-job.
    writePreset("Other", {{"NamePrefix", "other"}});
    MainWindow& main = openWith({{"AddFiles", "True"}});
    dropFiles(main, {"a", "b", "c"});
    main.RenameButton().Push();
    ASSERT_TRUE(turnUntil([&] { return !main.FileListeBox().Cell(0, 2).isEmpty(); }));
    ASSERT_TRUE(main.RenameButtonThread.isRunning());

    const QString late = makeFile("late");
    EXPECT_FALSE(fw::testing::DropFiles(main, {late})) << "the drop is refused";
    // From here on each step tries to disturb the paused job: another preset, the delete key on a
    // selected row, a second Rename and an Undo. The last menu row is "Other".
    main.PresetMenu().SetListIndex(main.PresetMenu().ListCount() - 1);
    main.FileListeBox().setListIndex(2);
    QTest::keyRelease(&main.FileListeBox(), Qt::Key_Backspace);
    main.RenameButton().Push();
    main.UndoButton().Push();
    ASSERT_TRUE(runJobs(main));

    EXPECT_EQ(fw::SingleInstance<DeleteMessageZeileWindow>::IfOpen(), nullptr);
    EXPECT_EQ(main.Batch().DateiNameListeArray(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(main.PresetMenu().Text(), "Job");
    EXPECT_EQ(filesIn(src), QStringList({"new01", "new02", "new03"}))
        << "one job, by the rules it started with";
    // An Undo would have taken its rows out of the journal, as the test of a full Undo shows with
    // an empty one.
    EXPECT_EQ(main.Journal().count(), 3) << "no Undo ran under the job";
    EXPECT_TRUE(QFileInfo::exists(late));
    expectJobEnded(main, "after the job");
}

TEST_F(JobWindow, UndoLeavesPreferencesOnAndTheSettingsWindowChangesNothingUnderIt) {
    writePreset("Other", {{"NamePrefix", "other"}});
    MainWindow& main = openWith({{"AddFiles", "True"}});
    dropFiles(main, {"a", "b", "c"});
    main.RenameButton().Push();
    ASSERT_TRUE(runJobs(main));
    main.UndoButton().Push();
    // The row of "c" has its old name back while Undo still runs, so the steps below fall in the
    // middle of it.
    ASSERT_TRUE(turnUntil([&] { return column(main, 2).contains("c"); }));
    ASSERT_TRUE(main.UndoThread.isRunning());

    EXPECT_TRUE(main.PrefButton().Enabled());
    // Brings the menu items up to date with the window's state before one of them is read.
    Menu().UpdateEnabling(&main);
    EXPECT_TRUE(main.PreferencesMenu().Enabled());
    main.PrefButton().Push();
    PrefWindow* prefs = fw::SingleInstance<PrefWindow>::IfOpen();
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->windowModality(), Qt::WindowModal);
    EXPECT_EQ(prefs->parentWidget(), &main) << "modal to the main window";
    // What reaches the main window meanwhile changes nothing under Undo.
    const QString late = makeFile("late");
    EXPECT_FALSE(fw::testing::DropFiles(main, {late})) << "the drop is refused";
    main.PresetMenu().SetListIndex(main.PresetMenu().ListCount() - 1);
    prefs->Close(); // lists the presets afresh and selects the current one
    // One more key that must not touch the rows; the batch is checked in full once Undo has ended.
    QTest::keyClick(&main, Qt::Key_Backspace, Qt::ControlModifier);
    ASSERT_TRUE(runJobs(main));

    EXPECT_EQ(filesIn(src), QStringList({"a", "b", "c"}));
    EXPECT_EQ(column(main, 2), QStringList({"a", "b", "c"}));
    EXPECT_EQ(main.Batch().DateiNameListeArray(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(main.PresetMenu().Text(), "Job");
    // Had "Other" been loaded by the menu change or by closing Preferences, the prefix would be
    // "other".
    EXPECT_EQ(main.Settings().NamePrefix, "new");
    EXPECT_TRUE(main.Journal().isEmpty());
    EXPECT_TRUE(main.PrefButton().Enabled());
    EXPECT_FALSE(main.UndoButton().Enabled());
    EXPECT_FALSE(main.RenameButton().Enabled());
}

// Undo writes its last index into the main window's preset. A rename in the
// preset drawer while Undo runs moves that preset to another row of the
// menu: the menu follows it by its name, and the default set now standing at
// the old row is left alone.
TEST_F(JobWindow, UndoWritesTheLastIndexIntoItsPresetThatTheDrawerRenamed) {
    writePreset("Other", {{"NamePrefix", "other"}});
    MainWindow& main = openWith(); // Default Set, Job, Other: on row 1
    dropFiles(main, {"a", "b"});
    main.RenameButton().Push();
    ASSERT_TRUE(runJobs(main));
    // Taken after the job and before Undo, so that the comparison at the end covers just what Undo
    // and the rename did.
    const QByteArray defaultSet = readBytes(PreferenceFiles::presetFile("Default Set").path());
    const QByteArray other = readBytes(PreferenceFiles::presetFile("Other").path());
    main.UndoButton().Push();
    ASSERT_TRUE(main.UndoThread.isRunning());

    main.PrefButton().Push();
    PrefWindow& prefs = PrefWin();
    prefs.PresetWinButton().Push();
    PresetWindow* drawer = fw::SingleInstance<PresetWindow>::IfOpen();
    ASSERT_NE(drawer, nullptr);
    // The drawer starts with "Job", unlike the menu, where the default set comes first; the next
    // line makes sure of it.
    drawer->PresetList().setListIndex(0);
    ASSERT_EQ(drawer->SelectedName(), "Job");
    drawer->ButtRename().Push();
    RenamePresetWindow* dialog = fw::SingleInstance<RenamePresetWindow>::IfOpen();
    ASSERT_NE(dialog, nullptr);
    dialog->RenameEditFeld().SetText("A Job");
    dialog->PushButton1().Push();
    prefs.Close();
    EXPECT_EQ(main.PresetMenu().Text(), "A Job");
    EXPECT_EQ(main.PreS, 0);
    ASSERT_TRUE(runJobs(main));

    EXPECT_EQ(filesIn(src), QStringList({"a", "b"}));
    // Two files had raised the index to 3. Undo must write 1 into the file under its new name.
    EXPECT_EQ(valueOnDisk(PreferenceFiles::presetFile("A Job").path(), "NameLastIndexValue"), "1");
    EXPECT_EQ(readBytes(PreferenceFiles::presetFile("Default Set").path()), defaultSet);
    EXPECT_EQ(readBytes(PreferenceFiles::presetFile("Other").path()), other);
}

TEST_F(JobWindow, NoJobStartsWhileTheSettingsWindowIsOpen) {
    MainWindow& main = openWith();
    dropFiles(main, {"a"});
    PrefWindow& prefs = PrefWin();
    main.RenameButton().Push();
    EXPECT_FALSE(main.JobRunning()) << "the rules could change under the job";
    prefs.Close();
    // The closed Preferences window must really be gone before the second push, or it could still
    // count as open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The refused push has left the batch in place, so the same file can be renamed now without
    // another drop.
    main.RenameButton().Push();
    ASSERT_TRUE(runJobs(main));
    EXPECT_EQ(filesIn(src), QStringList({"new01"}));
}

TEST_F(JobWindow, StoredSpacesAreSpacesAgainWhenUndoHoldsThePresetsMenu) {
    MainWindow& main = openWith();
    dropFiles(main, {"a", "b", "c"});
    main.RenameButton().Push();
    ASSERT_TRUE(runJobs(main));
    main.UndoButton().Push();
    ASSERT_TRUE(main.UndoThread.isRunning());
    PrefWindow& prefs = PrefWin();
    // A single space is the value at stake. Whatever form it is stored in, the settings must hold
    // a plain " " right after SetPref and again after the window has closed.
    prefs.FindFeld().SetText(" ");
    prefs.SetPref();
    ASSERT_EQ(main.Settings().NameFind, " ");
    prefs.Close(); // the presets menu is held by Undo: nothing is loaded again
    EXPECT_EQ(main.Settings().NameFind, " ");
    // Lets the Undo that was held in the background come to its end before the fixture takes the
    // window down.
    ASSERT_TRUE(runJobs(main));
}

TEST_F(JobWindow, ClosingDuringAJobWaitsForItsEndSteps) {
    struct Case {
        const char* fault;
        bool questionOpen; // closed while the stop question waits
    };
    const Case cases[] = {
        {"between two rows: the job ends after its row", false},
        {"at the stop question: the question counts as No", true},
    };
    for (const Case& c : cases) {
        // The case before has left new01 behind, so the folder is made anew.
        ASSERT_TRUE(QDir(src).removeRecursively() && QDir().mkpath(src));
        MainWindow& main = openWith();
        dropFiles(main, {"a", "b", "c"});
        main.RenameButton().Push();
        ASSERT_TRUE(turnUntil([&] { return !main.FileListeBox().Cell(0, 2).isEmpty(); }));
        const qsizetype asked = dialogs.Requests().size();
        if (c.questionOpen) {
            // Yes would carry on with all three files. That "b" and "c" keep their names below
            // shows that this answer did not count.
            dialogs.Answer(fw::Answer::Yes); // the answer that the close overtakes
            QTest::keyClick(&main, Qt::Key_Escape);
            turn();
            ASSERT_EQ(dialogs.Requests().size(), asked + 1) << c.fault;
        }
        // A position that can be recognised in the status file, where it proves that the window's
        // own closing steps ran too.
        main.SetLeft(55);
        main.Close();
        // Close returns with the window still open, since the job needs it for its end steps.
        EXPECT_TRUE(mainOpen()) << c.fault;
        ASSERT_TRUE(runJobs(main)) << c.fault;
        EXPECT_EQ(filesIn(src), QStringList({"b", "c", "new01"})) << c.fault;
        EXPECT_EQ(main.JobMonitorFeld().Text(), "R e a d y") << c.fault;
        // One file was renamed, so the index on disk is 2.
        EXPECT_EQ(valueOnDisk(PreferenceFiles::presetFile("Job").path(), "NameLastIndexValue"), "2")
            << c.fault << ": the end steps ran";
        // The turn lets the postponed close happen, and the flush after it carries out the
        // deletion. Only then can the window be expected to be gone.
        turn();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(mainOpen()) << c.fault;
        EXPECT_EQ(valueOnDisk(PreferenceFiles::statusFile().path(), "WinPosLeft"), "55") << c.fault;
    }
}

} // namespace
