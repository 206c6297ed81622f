/*
 * Opens the main window on presets and a status file prepared on disk, and checks the selected
 * row, the loaded settings, the window's place and what closing writes back. The status file holds
 * the preset row and the window's left and top, all as text. It has to be written before open(),
 * because the window reads it while opening, and closing writes it anew. The last test compares
 * the controls with fixed layout values.
 */
#include "mainwintest.h"

#include "mainwindow/windowstatus.h"
#include "presets/statuslamps.h"

#include "framework/core/strings.h"
#include "framework/ui/screen.h"
#include "framework/ui/windowcontent.h"

namespace {

using Opening = MainWinTest;

// Computed from the current main screen, so the expected place fits whatever screen the tests run
// on.
QPoint centred() {
    return WindowStatus::centredPosition(fw::MainScreenRect());
}

QString statusFile() {
    return PreferenceFiles::statusFile().path();
}

// Nothing is written beforehand, so the one preset in the menu is the default set that the start
// itself provides.
TEST_F(Opening, FirstStartLoadsTheDefaultSetAndCentresTheWindow) {
    MainWindow& main = open();
    EXPECT_EQ(main.Title(), "Quindle");
    EXPECT_EQ(main.Content().size(), QSize(600, 220));
    EXPECT_EQ(main.PresetMenu().ListCount(), 1);
    EXPECT_EQ(main.PresetMenu().Text(), "Default Set");
    EXPECT_EQ(main.PreS, 0);
    EXPECT_EQ(main.Settings().NameNummerFormat, "00") << "the factory preset was loaded";
    EXPECT_EQ(main.Settings().ImportFileListPath, "No Name List File");
    // This is the layout's placeholder. It has to give way to a name preview once a preset is
    // loaded.
    EXPECT_NE(main.PresetName().Text(), "Preset File Name ...123456789012345678901234567890");
    EXPECT_EQ(QPoint(main.Left(), main.Top()), centred());
    EXPECT_TRUE(main.JobMonitorFeld().Visible());
    EXPECT_EQ(main.JobMonitorFeld().Text(), "Drop items here.");
    EXPECT_FALSE(main.RenameButton().Enabled());
    EXPECT_FALSE(main.UndoButton().Enabled());
    EXPECT_TRUE(main.PrefButton().Enabled());
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

TEST_F(Opening, AShortStatusFileIsRepairedAndReadAgain) {
    // WinPosTop is missing. That is enough for the whole place to be rewritten: the left of 300 is
    // replaced too, by a value derived from the screen width, while the preset row stays.
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::statusFile(),
                               {{"PresetStatus", "0"}, {"WinPosLeft", "300"}}));
    MainWindow& main = open();
    const QString repairedLeft = WindowStatus::repairLeftText(fw::MainScreenWidth());
    EXPECT_EQ(pairsOnDisk(statusFile()),
              fw::PlistPairs(
                  {{"PresetStatus", "0"}, {"WinPosLeft", repairedLeft}, {"WinPosTop", "170"}}));
    EXPECT_EQ(main.PresetMenu().ListIndex(), 0);
    EXPECT_EQ(QPoint(main.Left(), main.Top()), centred());
}

TEST_F(Opening, TheRememberedRowIsSelectedAndItsPresetLoaded) {
    writePreset("Alpha", {{"NamePrefix", "A_"}});
    writePreset("Beta", {{"NamePrefix", "B_"}});
    // The menu is sorted by name: Alpha is row 0, Beta row 1 and Default Set row 2, so "1" means
    // Beta.
    writeStatus("1", "60", "80");
    MainWindow& main = open();
    EXPECT_EQ(main.PresetMenu().ListCount(), 3);
    EXPECT_EQ(main.PresetMenu().Text(), "Beta");
    EXPECT_EQ(main.PreS, 1);
    EXPECT_EQ(main.Settings().NamePrefix, "B_");
    EXPECT_EQ(QPoint(main.Left(), main.Top()), QPoint(60, 80));
}

TEST_F(Opening, ARowThePresetsFolderNoLongerHasResetsTheStatusFile) {
    // No preset is written, so the menu has just row 0 and the remembered row 1 does not exist.
    writeStatus("1", "60", "80");
    MainWindow& main = open();
    // Read before the window closes, because closing overwrites the reset values.
    EXPECT_EQ(pairsOnDisk(statusFile()),
              fw::PlistPairs({{"PresetStatus", "0"}, {"WinPosLeft", ""}, {"WinPosTop", ""}}));
    EXPECT_EQ(main.PresetMenu().ListCount(), 1);
    EXPECT_EQ(main.PresetMenu().ListIndex(), -1) << "no preset is loaded";
    EXPECT_EQ(main.Settings().NameNummerFormat, "");
    EXPECT_FALSE(main.JobMonitorFeld().Visible());
    // The reset reaches the file but not PreS, which still holds the row that was read. Close()
    // below writes it back.
    EXPECT_EQ(main.PreS, 1);

    main.Close();
    EXPECT_EQ(valueOnDisk(statusFile(), "PresetStatus"), "1")
        << "the unchanged row is written back, and the next start repeats the reset";
}

TEST_F(Opening, AStatusFileThatCannotBeReadStopsTheOpeningQuietly) {
    ASSERT_TRUE(writeBytes(statusFile(), "no plist"));
    MainWindow& main = open();
    EXPECT_EQ(main.PresetMenu().ListIndex(), -1);
    EXPECT_FALSE(main.JobMonitorFeld().Visible());
    // Nothing has been loaded: the lamps keep the look of the layout.
    EXPECT_EQ(main.LampLabel(5).Text(), "Move file");
    EXPECT_EQ(main.LampLabel(5).TextColor(), QColor(191, 191, 191));
    EXPECT_EQ(main.LampRectangle(5).FillColor(), QColor(214, 219, 191));
    // The placeholder is still there, which shows that no preview was made.
    EXPECT_EQ(main.PresetName().Text(), "Preset File Name ...123456789012345678901234567890");
    EXPECT_TRUE(dialogs.Requests().isEmpty());
    EXPECT_TRUE(fw::testing::DropFiles(main, {makeFile("a")})) << "drops are accepted all the same";
}

TEST_F(Opening, WhereTheWindowGoes) {
    const QRect screen = fw::MainScreenRect();
    struct Case {
        // Printed when a check fails, to tell which case it was.
        const char* fault;
        QString left;
        QString top;
        QPoint expected;
    };
    // The limits are tested from both sides: a left of -1 and a top of 43 are refused, 0 and 44
    // are kept. The case beyond the right edge passes both limits but lies on no screen. The last
    // case is an ordinary place.
    const Case cases[] = {
        {"a negative left is centred", "-1", "100", centred()},
        {"a top under the menu bar is centred", "100", "43", centred()},
        {"an empty top reads as 0 and is centred", "100", "", centred()},
        {"0 and 44 are places of their own", "0", "44", QPoint(0, 44)},
        {"a place on no screen (a screen since removed) is centred",
         fw::Str(int64_t(screen.right() + 500)), "100", centred()},
        {"a stored place on the screen is kept", "120", "90", QPoint(120, 90)},
    };
    for (const Case& c : cases) {
        // Written anew in each round, because the Close() of the round before has stored its own
        // row and place.
        writeStatus("0", c.left, c.top);
        MainWindow& main = open();
        EXPECT_EQ(QPoint(main.Left(), main.Top()), c.expected) << c.fault;
        main.Close();
        // Deletes the closed window at once. A deferred delete otherwise waits for the event loop,
        // and the old window would still exist when the next round opens one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Opening, ClosingWritesTheRowAndThePlaceAndQuits) {
    writePreset("Alpha");
    MainWindow& main = open();
    // Alpha is row 0 and Default Set row 1, so the "1" expected in the file is the row selected
    // here and not the one from the start.
    main.PresetMenu().SetListIndex(1);
    main.SetLeft(140);
    main.SetTop(150);
    main.Close();
    EXPECT_FALSE(mainOpen());
    EXPECT_EQ(pairsOnDisk(statusFile()),
              fw::PlistPairs({{"PresetStatus", "1"}, {"WinPosLeft", "140"}, {"WinPosTop", "150"}}));
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_EQ(app.ExitCode(), 0);
}

TEST_F(Opening, ControlsStandWhereTheLayoutPutsThem) {
    MainWindow& main = open();
    // Holds a reference, so each control is measured in place in the open window. The rectangle is
    // left, top, width and height.
    struct Place {
        fw::Control& control;
        QRect rect;
    };
    const Place places[] = {
        {main.FileListeBox(), {13, 11, 575, 144}},    {main.RenameButton(), {396, 185, 90, 20}},
        {main.UndoButton(), {496, 178, 90, 18}},      {main.Rectangle1(), {210, 177, 180, 36}},
        {main.JobMonitorFeld(), {220, 190, 160, 20}}, {main.BGRead(), {219, 179, 42, 12}},
        {main.RenameDisplay(), {277, 179, 44, 12}},   {main.PresetMenu(), {11, 187, 90, 18}},
        {main.PrefButton(), {109, 185, 90, 20}},      {main.BGAnzeige(), {13, 157, 574, 18}},
        {main.LampRectangle(5), {535, 159, 46, 14}},  {main.LampLabel(0), {257, 158, 52, 16}},
        {main.PresetName(), {20, 159, 235, 14}},
    };
    for (const Place& p : places)
        EXPECT_EQ(QRect(p.control.Left(), p.control.Top(), p.control.Width(), p.control.Height()),
                  p.rect)
            << p.control.Name().toStdString();
    fw::ListBoxControl& list = main.FileListeBox();
    EXPECT_EQ(list.ColumnCount(), 3);
    EXPECT_EQ(list.Heading(1), "Source file Name");
    EXPECT_EQ(list.Heading(2), "New file Name");
    EXPECT_EQ(list.DefaultRowHeight(), 18);
    EXPECT_EQ(main.Timer1().GetMode(), fw::Timer::Mode::Single);
    EXPECT_EQ(main.Timer1().Period(), 1800);
    EXPECT_FALSE(main.JobRunning());
}

} // namespace
