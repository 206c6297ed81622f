#include "presetmanagertest.h"

#include "framework/ui/windowcontent.h"

#include <QImage>
#include <QPointer>

namespace {

using PresetWindowTest = PresetManagerTest;

TEST_F(PresetWindowTest, ListsThePresetsInFolderOrderWithoutTheDefaultSet) {
    presets({{"Portraits", {}}, {"Zeta", {}}, {"alpha", {}}, {".Hidden", {}}});
    ASSERT_TRUE(writeBytes(PreferenceFiles::presetsFolder().path() + "/notes.txt", "x"));
    ASSERT_TRUE(writeBytes(PreferenceFiles::presetsFolder().path() + "/Old.PLIST", "x"));
    PresetWindow& w = openDrawer();
    EXPECT_EQ(w.Title(), "Preset Window");
    EXPECT_EQ(w.Content().size(), QSize(600, 120));
    EXPECT_EQ(rows(w), QStringList({"Portraits", "Zeta", "alpha"}))
        << "byte order, the default set, hidden files and other extensions left out";
    EXPECT_EQ(w.PresetList().ListIndex(), -1);
    EXPECT_TRUE(w.ButtSave().Enabled());
    EXPECT_FALSE(w.LoadPresetMonitor().Visible());
    EXPECT_EQ(w.LoadPresetMonitor().Text(), "Loading Preset ...");
    EXPECT_EQ(w.focusWidget(), &w.PresetList());
}

TEST_F(PresetWindowTest, RowsAlternateWhiteAndLightBlue) {
    presets({{"A", {}}, {"B", {}}, {"C", {}}});
    PresetWindow& w = openDrawer();
    fw::ListBoxControl& list = w.PresetList();
    const QImage shot = list.grab().toImage();
    const QColor expected[] = {QColor(255, 255, 255), QColor(237, 243, 254), QColor(255, 255, 255)};
    for (int row = 0; row < 3; ++row) {
        const QRect cell = list.visualRect(list.model()->index(row, 0));
        const QPoint at =
            list.viewport()->mapTo(&list, QPoint(cell.right() - 3, cell.center().y()));
        EXPECT_EQ(shot.pixelColor(at * shot.devicePixelRatio()), expected[row]) << "row " << row;
    }
}

// Activation sets Rename and Delete by the selection, Delete all by the rows.
TEST_F(PresetWindowTest, ActivationSetsTheButtonsFromTheList) {
    struct Case {
        const char* fault;
        int presets;
        int selected;
        QList<bool> buttons;
    };
    const Case cases[] = {
        {"no presets besides the default set", 0, -1, {false, false, false}},
        {"presets, none selected", 2, -1, {false, false, true}},
        {"a preset selected", 2, 1, {true, true, true}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.presets; ++i)
            writePreset(QString("P%1").arg(i));
        PresetWindow& w = openDrawer();
        EXPECT_EQ(buttons(w), QList<bool>({false, false, c.presets > 0}))
            << "showing activates: " << c.fault;
        w.ButtRename().SetEnabled(true);
        w.PresetList().setListIndex(c.selected);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        EXPECT_EQ(buttons(w), c.buttons) << c.fault;
        settings()->Close();
        settle();
        for (int i = 0; i < c.presets; ++i)
            QFile::remove(presetPath(QString("P%1").arg(i)));
    }
}

TEST_F(PresetWindowTest, ThePresetWindowButtonOpensAndClosesTheDrawer) {
    presets({{"Alpha", {}}});
    open();
    PrefWindow& prefs = PrefWin();
    ASSERT_FALSE(prefs.PMOpener().Value());
    EXPECT_EQ(drawer(), nullptr);

    prefs.PresetWinButton().Push();
    PresetWindow* first = drawer();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->parentWidget(), &prefs) << "a drawer of the settings window";
    EXPECT_EQ(first->pos(), QPoint(prefs.geometry().x(), prefs.frameGeometry().bottom() + 1));
    EXPECT_TRUE(prefs.PMOpener().Value());

    prefs.PresetWinButton().Push();
    EXPECT_EQ(drawer(), nullptr);
    EXPECT_FALSE(prefs.PMOpener().Value());

    settle();
    writePreset("Beta");
    prefs.PresetWinButton().Push();
    ASSERT_NE(drawer(), nullptr);
    EXPECT_EQ(rows(*drawer()), QStringList({"Alpha", "Beta"})) << "opened again, listed afresh";
    EXPECT_EQ(drawer()->PresetList().ListIndex(), -1);
}

TEST_F(PresetWindowTest, AClickOnTheBackgroundClosesTheDrawerAndClearsTheFlag) {
    presets({{"Alpha", {{"NamePrefix", "A_"}}}, {"Beta", {{"NamePrefix", "B_"}}}}, "1");
    PresetWindow& w = openDrawer();
    MainWindow& main = MainWin();
    ASSERT_EQ(main.PresetMenu().Text(), "Beta");
    clickRow(w, 0);
    ASSERT_EQ(main.Settings().NamePrefix, "A_");

    // A press on a button, disabled or not, is no press on the background.
    w.ButtDelete().SetEnabled(false);
    QTest::mouseClick(&w.ButtDelete(), Qt::LeftButton);
    QTest::mouseClick(&w.Separator11(), Qt::LeftButton);
    ASSERT_EQ(drawer(), &w);

    QTest::mouseClick(&w.Content(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(drawer(), nullptr);
    EXPECT_FALSE(settings()->PMOpener().Value());
    EXPECT_EQ(main.PresetMenu().Text(), "Beta");
    EXPECT_EQ(main.Settings().NamePrefix, "B_") << "the main window's own preset again";
    EXPECT_EQ(settings()->PrefixFeld().Text(), "A_") << "the settings window keeps the load";

    settle();
    settings()->PresetWinButton().Push();
    EXPECT_NE(drawer(), nullptr) << "the next press opens it again";
}

// Closing the drawer selects the main window's remembered row again, which
// may name another preset by now; a row the menu no longer has selects
// nothing and the close still completes.
TEST_F(PresetWindowTest, ClosingSelectsTheMainWindowsRowByNumber) {
    struct Case {
        const char* fault;
        QStringList removed; // deleted from the folder while the drawer is open
        QString selected;
    };
    // The menu: Alpha, Beta, Default Set, Gamma; the main window is on row 1.
    const Case cases[] = {
        {"nothing changed", {}, "Beta"},
        {"a preset before the row went: the row names the next", {"Alpha"}, "Default Set"},
        {"the row is past the end of the menu", {"Alpha", "Beta", "Gamma"}, ""},
    };
    for (const Case& c : cases) {
        presets({{"Alpha", {}}, {"Beta", {{"NamePrefix", "B_"}}}, {"Gamma", {}}}, "1");
        PresetWindow& w = openDrawer();
        MainWindow& main = MainWin();
        ASSERT_EQ(main.PresetMenu().Text(), "Beta");
        clickRow(w, 2);
        ASSERT_EQ(main.Settings().NamePrefix, "");
        for (const QString& name : c.removed)
            ASSERT_TRUE(QFile::remove(presetPath(name)));
        w.Close();
        EXPECT_EQ(main.PresetMenu().Text(), c.selected) << c.fault;
        EXPECT_EQ(main.PreS, 1) << c.fault;
        if (c.removed.isEmpty()) {
            EXPECT_EQ(main.Settings().NamePrefix, "B_") << c.fault;
        }
        main.Close();
        settle();
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            QFile::remove(presetPath(name));
    }
}

TEST_F(PresetWindowTest, ClosingTheSettingsWindowClosesTheDrawer) {
    presets({{"Alpha", {}}});
    PresetWindow& w = openDrawer();
    QPointer<PresetWindow> watch(&w);
    settings()->CancelButton().Push();
    EXPECT_EQ(settings(), nullptr);
    EXPECT_EQ(drawer(), nullptr);
    settle();
    EXPECT_TRUE(watch.isNull());

    PrefWindow& again = PrefWin();
    EXPECT_FALSE(again.PMOpener().Value()) << "a new settings window starts without its drawer";
    EXPECT_EQ(drawer(), nullptr);
}

// The drawer's keys that its list leaves alone are the settings window's.
TEST_F(PresetWindowTest, CommandWAndCommandQFromTheDrawer) {
    presets({{"Alpha", {}}});
    PresetWindow& w = openDrawer();
    press(w, Qt::Key_W);
    EXPECT_NE(settings(), nullptr) << "w alone is no command";
    press(w, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(settings(), nullptr);
    EXPECT_EQ(drawer(), nullptr);
    EXPECT_TRUE(mainOpen());
    EXPECT_FALSE(app.QuitRequested());
    settle();

    // The drawer is the active window, as when the user types in it.
    PresetWindow& again = openDrawer();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    press(again, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(settings(), nullptr);
    EXPECT_EQ(drawer(), nullptr);
    EXPECT_TRUE(app.AutoQuit);
    EXPECT_TRUE(app.QuitRequested());
}

} // namespace
