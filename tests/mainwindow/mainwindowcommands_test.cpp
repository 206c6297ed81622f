/*
 * Presses the main window's buttons, keys and menu items as a user would, and checks what follows
 * in the list, the batch, the dialogs, the job thread and the files on disk. Presets and the
 * status file are written before the window opens, so that it starts with them. Tests that open a
 * window per case clear it away, deferred deletes included, before the next one. The application
 * object and the dialog record live on across those windows, so their values are reset or compared
 * with an earlier reading.
 */
#include "mainwintest.h"

#include "naming/renamemode.h"

#include "mainwindow/ui/deletemessagezeilewindow.h"
#include "settings/ui/prefwindow.h"
#include "shell/ui/aboutquindlewindow.h"
#include "shell/ui/menu.h"
#include "support/nonregularfiles.h"

#include "framework/ui/keyboard.h"

#include <QTest>

namespace {

struct Commands : MainWinTest {
    MainWindow& openWith(const fw::PlistPairs& options) {
        writePreset("Options", options);
        writeStatus("1", "", "");
        MainWindow& main = open();
        // Qt matches shortcuts against the active window, so the key presses in these tests need
        // the window to be active first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        return main;
    }
    void dropFiles(MainWindow& main, int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << makeFile(QStringLiteral("file%1").arg(i));
        // A failed ASSERT returns from this helper only, so the test goes on and its own row
        // counts have to show the failure.
        ASSERT_TRUE(fw::testing::DropFiles(main, paths));
    }
};

// Zero names against two rows is a mismatch too, yet it gets a message of its own; the message
// with both counts belongs to a list that has names. Equal counts pass the check, and a job then
// starts only if there are rows.
TEST_F(Commands, RenameChecksTheNameListAgainstTheBatch) {
    struct Case {
        const char* fault;
        int names;
        int rows;
        QString message; // empty: no message
        bool started;
    };
    const Case cases[] = {
        {"three names for two rows", 3, 2,
         "The number of items and names do not match.\n\n"
         "The number of dropped items are not identical with the number of names in your name "
         "list file.\n\n"
         "The name list contains 3 names but you dropped 2 items to rename.\n"
         "Please check the name list for the number of names or drop 3 items into the main "
         "window.",
         false},
        {"one name for two rows", 1, 2,
         "The number of items and names do not match.\n\n"
         "The number of dropped items are not identical with the number of names in your name "
         "list file.\n\n"
         "The name list contains 1 names but you dropped 2 items to rename.\n"
         "Please check the name list for the number of names or drop 1 items into the main "
         "window.",
         false},
        {"no names loaded", 0, 2,
         "Can not find any name in the name list.\n\nNo name from the Name List File has been "
         "loaded.\n\nPlease check the Name List File if it exists.",
         false},
        {"four names and an empty batch: the count check comes first", 4, 0,
         "The number of items and names do not match.\n\n"
         "The number of dropped items are not identical with the number of names in your name "
         "list file.\n\n"
         "The name list contains 4 names but you dropped 0 items to rename.\n"
         "Please check the name list for the number of names or drop 4 items into the main "
         "window.",
         false},
        {"no names and no rows agree, and nothing waits", 0, 0, "", false},
        {"two names for two rows start the job", 2, 2, "", true},
    };
    for (const Case& c : cases) {
        QStringList names;
        for (int i = 0; i < c.names; ++i)
            names << QStringLiteral("name%1").arg(i);
        QString list = QStringLiteral("No Name List File");
        if (c.names > 0) {
            // The list file lies in the same scratch folder as the batch but is never dropped, so
            // it does not count as a row. Three names are written as name0,name1,name2 and load as
            // three entries.
            list = makeFile("names.txt");
            ASSERT_TRUE(writeBytes(list, names.join(',').toUtf8()));
        }
        MainWindow& main = openWith({{"RenameMenuIDX", QString::number(naming::NameListModeNumber)},
                                     {"ImportFileListPath_", list}});
        app.AnzahlDatei = 0; // the count the window before left behind
        ASSERT_EQ(main.Derived().ImportFileListArray.size(), c.names) << c.fault;
        if (c.rows > 0)
            dropFiles(main, c.rows);
        // The dialog record grows over all the cases; taking its length here lets mid() return
        // just the texts this push caused.
        const qsizetype asked = dialogs.Texts().size();
        main.RenameButton().Push();
        const QStringList shown = dialogs.Texts().mid(asked);
        EXPECT_EQ(shown, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.fault;
        EXPECT_EQ(main.RenameButtonThread.isRunning(), c.started) << c.fault;
        // The job has to end first, because closing the window during a job is put off until the
        // job is over.
        ASSERT_TRUE(endJob(main)) << c.fault;
        main.Close();
        // Deferred deletes are delivered explicitly, as the test does not return to an event loop
        // in which they would run by themselves; the next case then starts without the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Commands, RenameStartsOneJobAtATime) {
    MainWindow& main = openWith({});
    main.RenameButton().Push();
    EXPECT_FALSE(main.RenameButtonThread.isRunning()) << "nothing to rename, nothing said";
    EXPECT_TRUE(dialogs.Requests().isEmpty());
    dropFiles(main, 3);
    QTest::keyClick(&main.FileListeBox(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(main.RenameButtonThread.isRunning()) << "Command-R presses Rename";
    // The button, the menu action and the timer each ask for another job while the first has not
    // ended. Were one of them obeyed, the files could be renamed again or the journal could hold
    // more than its three entries.
    main.RenameButton().Push();
    main._RenameMenu_Action();
    main.Timer1().Fire();
    ASSERT_TRUE(runJobs(main));
    EXPECT_EQ(main.Journal().count(), 3) << "a second Rename leaves the running job alone";
    QStringList renamed;
    for (int row = 0; row < 3; ++row)
        renamed << main.FileListeBox().Cell(row, 2);
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files, QDir::Name), renamed)
        << "each file was renamed once";
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

// The presets menu shows a preset whose load failed (its name list was a
// folder): Rename loads it first. While it still cannot be loaded the load's
// own failure shows again (the settings window) and nothing is renamed; once
// it loads, its rules rename.
TEST_F(Commands, RenameFirstLoadsThePresetTheMenuShows) {
    const QString names = makeFolder("names");
    writePreset("Holiday", {{"NamePrefix", "holiday_"}, {"ImportFileListPath_", names}});
    writeStatus("1", "", "");
    MainWindow& main = open();
    ASSERT_EQ(main.PresetMenu().Text(), "Holiday");
    ASSERT_NE(fw::SingleInstance<PrefWindow>::IfOpen(), nullptr) << "the load failed";
    // Closing the window here makes the later check count: a settings window found after the push
    // must have come from the second load.
    fw::SingleInstance<PrefWindow>::IfOpen()->Close();
    ASSERT_EQ(fw::SingleInstance<PrefWindow>::IfOpen(), nullptr);
    ASSERT_EQ(main.PresetMenu().Text(), "Holiday");
    const QStringList documents{makeFile("a.txt"), makeFile("b.txt")};
    ASSERT_TRUE(fw::testing::DropFiles(main, documents));

    main.RenameButton().Push();
    EXPECT_FALSE(main.RenameButtonThread.isRunning());
    EXPECT_NE(fw::SingleInstance<PrefWindow>::IfOpen(), nullptr) << "the load failed again";
    const QDir folder(files.path());
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList({"a.txt", "b.txt"}));

    fw::SingleInstance<PrefWindow>::IfOpen()->Close();
    // The folder gives way to a file at the same path, so the preset loads without being changed.
    // This file was not dropped, which is why it stays in the folder under its own name below.
    ASSERT_TRUE(QDir(names).removeRecursively());
    ASSERT_TRUE(writeBytes(names, "x,y"));
    main.RenameButton().Push();
    ASSERT_TRUE(runJobs(main));
    EXPECT_EQ(folder.entryList(QDir::Files),
              QStringList({"holiday_01.txt", "holiday_02.txt", "names"}));
}

TEST_F(Commands, CommandBackspaceClearsAWaitingBatchOnlyWithAddToBatch) {
    struct Case {
        const char* fault;
        bool addFiles;
        bool jobRunning;
        bool cleared;
    };
    const Case cases[] = {
        {"Add to Batch on, rows waiting: cleared", true, false, true},
        {"Add to Batch off: kept", false, false, false},
        {"a running job keeps its batch", true, true, false},
    };
    for (const Case& c : cases) {
        MainWindow& main = openWith({{"AddFiles", c.addFiles ? "True" : "False"}});
        dropFiles(main, 3);
        main.FileListeBox().setListIndex(1);
        if (c.jobRunning)
            startJob(main);
        main.FileListeBox().setFocus();
        // keyClick sends a press and a release. The press clears the batch, so the release reaches
        // a window with no rows left.
        QTest::keyClick(&main.FileListeBox(), Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(main.FileListeBox().ListCount(), c.cleared ? 0 : 3) << c.fault;
        EXPECT_EQ(main.Batch().count(), c.cleared ? 0 : 3) << c.fault;
        EXPECT_EQ(app.AnzahlDatei, c.cleared ? 0 : 3) << c.fault;
        EXPECT_EQ(main.JobMonitorFeld().Text(), c.cleared ? "R e a d y" : "3 Files  loaded . . .")
            << c.fault;
        EXPECT_EQ(main.RenameButton().Enabled(), !c.cleared) << c.fault;
        if (c.cleared) {
            EXPECT_EQ(fw::SingleInstance<DeleteMessageZeileWindow>::IfOpen(), nullptr)
                << "the released key finds nothing waiting and asks nothing";
        }
        ASSERT_TRUE(endJob(main)) << c.fault;
        main.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// No job is started: the keys set StopRenaming even on an idle thread, and the flag is lowered
// before each press so that every key has to raise it again. Both the list and the window get the
// keys, since either may have the focus.
TEST_F(Commands, EscapeOrDotAsksTheJobToStop) {
    MainWindow& main = openWith({});
    dropFiles(main, 2);
    const std::pair<QWidget*, Qt::Key> presses[] = {
        {&main.FileListeBox(), Qt::Key_Escape},
        {&main.FileListeBox(), Qt::Key_Period},
        {&main, Qt::Key_Escape},
        {&main, Qt::Key_Period},
    };
    for (const auto& [target, key] : presses) {
        main.RenameButtonThread.StopRenaming = false;
        QTest::keyClick(target, key);
        EXPECT_TRUE(main.RenameButtonThread.StopRenaming) << key;
    }
    main.RenameButtonThread.StopRenaming = false;
    EXPECT_FALSE(main.Event_KeyDown("a"));
    EXPECT_FALSE(main.RenameButtonThread.StopRenaming);
}

TEST_F(Commands, CommandWClosesTheWindowAndQuits) {
    MainWindow& main = openWith({});
    main.SetLeft(77);
    QTest::keyClick(&main.FileListeBox(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(mainOpen());
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_EQ(valueOnDisk(PreferenceFiles::statusFile().path(), "WinPosLeft"), "77");
}

TEST_F(Commands, QuittingLeavesAStatusFileLinkedToAPipeOrADeviceAsItIs) {
    struct Case {
        const char* fault;
        bool (*make)(const QString&);
        bool throughLink; // the status file is a link to the item
    };
    const Case cases[] = {
        {"a status file linked to a pipe", makePipe, true},
        {"a status file linked to a device", makeCharDevice, true},
        {"a status file that is a pipe", makePipe, false},
    };
    const QString status = PreferenceFiles::statusFile().path();
    for (const Case& c : cases) {
        MainWindow& main = openWith({});
        // openWith has written a plain status file, which must go first: neither a link nor a pipe
        // can be made at a path that is taken.
        QFile::remove(status);
        const QString special = files.filePath("special");
        ASSERT_TRUE(c.make(c.throughLink ? special : status)) << c.fault;
        if (c.throughLink) {
            ASSERT_TRUE(QFile::link(special, status)) << c.fault;
        }
        const Node before = nodeAt(c.throughLink ? special : status);
        const QStringList names = prefs.folder().entryNames();

        QTest::keyClick(&main.FileListeBox(), Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(mainOpen()) << c.fault;
        EXPECT_TRUE(app.QuitRequested()) << c.fault;
        EXPECT_EQ(nodeAt(c.throughLink ? special : status), before) << c.fault;
        EXPECT_EQ(QFileInfo(status).isSymLink(), c.throughLink) << c.fault;
        EXPECT_EQ(prefs.folder().entryNames(), names) << c.fault << ": nothing left behind";
        // Qt lists pipes and devices only with QDir::System, and hidden leftovers only with
        // QDir::Hidden; without these flags such items would be missing from the list.
        EXPECT_EQ(
            QDir(files.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            c.throughLink ? QStringList{"special"} : QStringList{})
            << c.fault;
        EXPECT_TRUE(dialogs.Requests().isEmpty()) << c.fault << ": the status file is no concern";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(status);
        QFile::remove(special);
    }
}

TEST_F(Commands, ClosingOrQuittingWaitsForTheJob) {
    MainWindow& main = openWith({});
    dropFiles(main, 2);
    main.RenameButton().Push();
    ASSERT_TRUE(main.RenameButtonThread.isRunning());

    // Both requests are put off rather than dropped: the window stays open for now, the job ends
    // without renaming a file, and the close follows.
    app.Quit(0);
    EXPECT_TRUE(mainOpen());
    EXPECT_FALSE(app.QuitRequested());
    main.Close();
    EXPECT_TRUE(mainOpen());

    // Moving the window after the requests tells when the status is written: 66 on disk means at
    // the real close, not when closing was first asked for.
    main.SetLeft(66);
    ASSERT_TRUE(runJobs(main));
    EXPECT_EQ(main.JobMonitorFeld().Text(), "R e a d y")
        << "the job ended through its end steps, before its first row";
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"file0", "file1"}));
    // The close that was put off may still be queued after the job, so events are processed before
    // the deferred deletes.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(mainOpen());
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_EQ(valueOnDisk(PreferenceFiles::statusFile().path(), "WinPosLeft"), "66");
}

TEST_F(Commands, PreferencesOpensOneSettingsWindow) {
    MainWindow& main = openWith({});
    main.PrefButton().Push();
    PrefWindow* first = fw::SingleInstance<PrefWindow>::IfOpen();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Title(), "Preferences");
    main._PreferencesMenu_Action();
    EXPECT_EQ(fw::SingleInstance<PrefWindow>::IfOpen(), first);
    EXPECT_EQ(fw::Window::OpenWindows().size(), 2);
}

TEST_F(Commands, ThePreferencesItemFollowsTheButtons) {
    MainWindow& main = openWith({});
    struct Case {
        bool prefs;
        bool undo;
        bool itemEnabled;
    };
    const Case cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        main.PrefButton().SetEnabled(c.prefs);
        main.UndoButton().SetEnabled(c.undo);
        // The item is read only after UpdateEnabling, which works its state out from the window's
        // buttons: in these cases one enabled button is enough to enable the item, and with both
        // disabled it is disabled.
        Menu().UpdateEnabling(&main);
        EXPECT_EQ(main.PreferencesMenu().Enabled(), c.itemEnabled) << c.prefs << c.undo;
    }
}

TEST_F(Commands, TheMenuItemsReachTheWindow) {
    MainWindow& main = openWith({});
    EXPECT_TRUE(main.HasMenuHandler("PreferencesMenu"));
    EXPECT_TRUE(main.HasMenuHandler("RenameMenu"));
    EXPECT_TRUE(main.HasMenuHandler("AboutQuindleMenu"));
    EXPECT_TRUE(main.HasMenuHandler("EditUndo"));
    EXPECT_FALSE(main.HasMenuHandler("FileQuit"));
    // Qt maps ControlModifier to the Command key on macOS, so this is Command-I there, and it
    // tests the whole way from the key to the opened window.
    QTest::keyClick(&main, Qt::Key_I, Qt::ControlModifier);
    EXPECT_NE(fw::SingleInstance<AboutQuindleWindow>::IfOpen(), nullptr);
}

} // namespace
