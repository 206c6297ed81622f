/*
 * Checks the settings window as a whole against the main window beneath it: how it opens, its
 * layout and Tab order, and above all what closing it does. Tests that need a main window call
 * open() first; PrefWin() then opens the settings window or returns the one already open. On
 * closing, the main window's preset menu is filled afresh from the files and the current preset is
 * loaded again, so edits that were not saved are lost. Preset files are written and removed
 * between opening and closing to show how the current row is found again.
 */
#include "mainwindow/mainwintest.h"

#include "settings/ui/prefwindow.h"
#include "shell/ui/aboutquindlewindow.h"

#include "framework/ui/keyboard.h"
#include "framework/ui/windowcontent.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <utility>

namespace {

// The columns the label's text inks, in the coordinates of its window.
std::pair<int, int> inkColumns(fw::Label& label) {
    QImage image(label.size(), QImage::Format_ARGB32);
    // The white ground makes every column without text count as blank in the search below.
    image.fill(Qt::white);
    label.render(&image);
    // These start values are the wrong way round on purpose, so the first dark pixel replaces
    // both. A label without ink gives first greater than last.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    // Adding the label's own Left puts the columns of two labels on one scale, so that they can be
    // subtracted.
    return {label.Left() + first, label.Left() + last};
}

struct SettingsWindow : MainWinTest {
    // Returns null when no settings window is open. PrefWin() would open one and so cannot be used
    // to test for its absence.
    static PrefWindow* openPrefWin() { return fw::SingleInstance<PrefWindow>::IfOpen(); }
};

TEST_F(SettingsWindow, OpensAsThePreferencesSheetAndMakesRomanNumberingUsable) {
    MainWindow& main = open();
    // Both values are set to 0 before the window opens, because it is the opening that raises them
    // to 1.
    main.Settings().RomNameNummer = 0;
    main.Settings().RomNameIncrement = 0;
    PrefWindow& prefs = PrefWin();
    EXPECT_EQ(prefs.Title(), "Preferences");
    EXPECT_EQ(prefs.Content().size(), QSize(600, 380));
    EXPECT_EQ(main.Settings().RomNameNummer, 1);
    EXPECT_EQ(main.Settings().RomNameIncrement, 1);
    EXPECT_EQ(&PrefWin(), &prefs) << "one settings window at a time";
}

TEST_F(SettingsWindow, TheCaptionEndsASpaceBeforeTheMainWindowsPresetName) {
    open();
    PrefWindow& prefs = PrefWin();
    ASSERT_EQ(prefs.MWCurrentPreset().Text(), "Default Set");
    const auto [captionStart, captionEnd] = inkColumns(prefs.CurrentPresetTXT());
    const int nameStart = inkColumns(prefs.MWCurrentPreset()).first;
    const int space = QFontMetrics(prefs.CurrentPresetTXT().font()).horizontalAdvance(u' ');
    // Subtracting 1 counts the blank columns between the two texts: with the caption ending at 99
    // and the name starting at 104, columns 100 to 103 give 4.
    EXPECT_GE(nameStart - captionEnd - 1, space)
        << "caption " << captionStart << ".." << captionEnd << ", name from " << nameStart;
}

// Where the platform says text controls only, neither the tabs nor a
// button, menu or check box take the Tab key; it goes round the fields the
// rename mode shows.
TEST_F(SettingsWindow, TheTabKeyGoesRoundTheShownFieldsOnly) {
    const fw::testing::TabReachScope textOnly(fw::TabReach::TextControls);
    open();
    PrefWindow& prefs = PrefWin();
    prefs.RenameMenu().SetListIndex(0);
    // Focus moves only in an active window, so the Tab keys must wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prefs));
    prefs.PrefixFeld().setFocus();
    QStringList visited;
    // Three Tabs visit the other fields that this mode shows, and the fourth has to come back to
    // where it began.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, QStringList({"SuffixFeld", "NummerFeld", "IncrementFeld", "PrefixFeld"}))
        << visited.join(", ").toStdString();
}

TEST_F(SettingsWindow, ClosingListsThePresetsAfreshAndReloadsTheCurrentOne) {
    writePreset("Alpha", {{"NamePrefix", "A_"}});
    // The "0" makes the first row, Alpha, the current preset.
    writeStatus("0", "", "");
    MainWindow& main = open();
    PrefWin();
    // Changed in memory only. Closing must bring back "A_" from the file.
    main.Settings().NamePrefix = "not saved";
    writePreset("Beta");
    PrefWin().Close();
    EXPECT_EQ(openPrefWin(), nullptr);
    EXPECT_EQ(main.PresetMenu().ListCount(), 3) << "a preset added meanwhile is listed";
    EXPECT_EQ(main.PresetMenu().Text(), "Alpha");
    EXPECT_EQ(main.Settings().NamePrefix, "A_") << "what was not saved is dropped";
}

// Presets that come and go before the main window's own while the settings
// window is open move its row; closing takes that preset again by its name.
TEST_F(SettingsWindow, ClosingFindsTheCurrentPresetByItsName) {
    writePreset("Alpha");
    writePreset("Beta", {{"NamePrefix", "B_"}});
    writeStatus("1", "", "");
    MainWindow& main = open();
    ASSERT_EQ(main.PresetMenu().Text(), "Beta");
    PrefWin();
    // With Alpha gone and two names added that sort before Beta, the stored row 1 would now point
    // at Ab. Beta has moved to row 2, so only a search by name finds it.
    ASSERT_TRUE(QFile::remove(PreferenceFiles::presetFile("Alpha").path()));
    writePreset("Aardvark");
    writePreset("Ab");
    PrefWin().Close();
    EXPECT_EQ(main.PresetMenu().Text(), "Beta");
    EXPECT_EQ(main.PreS, 2);
    EXPECT_EQ(main.Settings().NamePrefix, "B_");
}

// The row matters only when the current preset is not found by its name. A negative row is raised
// to 0, while a row past the end is kept, selects nothing and is reported.
TEST_F(SettingsWindow, ClosingWithARowTheMenuLacks) {
    struct Case {
        const char* fault;
        int PreS;
        bool presetGone; // the main window's preset, deleted meanwhile
        int selected;
        QStringList messages;
    };
    const Case cases[] = {
        {"a negative row becomes the first", -1, false, 0, {}},
        {"a row past the end is told and loads nothing", 3, true, -1, {"Message '9991"}},
    };
    writePreset("Alpha");
    for (const Case& c : cases) {
        MainWindow& main = open();
        PrefWin();
        main.PreS = c.PreS;
        if (c.presetGone) {
            ASSERT_TRUE(
                QFile::remove(PreferenceFiles::presetFile(main.PresetMenu().Text()).path()));
        }
        // The dialogs of all cases collect in one list, so the count is taken first and only what
        // is added after it is compared.
        const qsizetype asked = dialogs.Texts().size();
        PrefWin().Close();
        EXPECT_EQ(main.PresetMenu().ListIndex(), c.selected) << c.fault;
        EXPECT_EQ(main.PreS, std::max(c.PreS, 0)) << c.fault;
        EXPECT_EQ(dialogs.Texts().mid(asked), c.messages) << c.fault;
        main.Close();
        // Qt carries out deleteLater only when this event is handled. Sending it here finishes off
        // the closed windows before the next case opens new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// No main window was opened, so closing has none to refresh and must not create one on the way.
TEST_F(SettingsWindow, WithoutAMainWindowItBuildsNone) {
    PrefWin().Close();
    EXPECT_FALSE(mainOpen());
    EXPECT_TRUE(fw::Window::OpenWindows().isEmpty());
}

TEST_F(SettingsWindow, CommandQInAboutClosesItBeforeTheMainWindow) {
    MainWindow& main = open();
    // The settings window's Close event tells of this row, its preset gone.
    main.PreS = 5;
    ASSERT_TRUE(QFile::remove(PreferenceFiles::presetFile(main.PresetMenu().Text()).path()));
    AboutQuindleWindow& about = AboutQuindle();
    // The key handler is called directly, without a real key event, so the scope supplies the Ctrl
    // key it asks about.
    fw::Keyboard::EventScope command(Qt::ControlModifier);
    about.Event_KeyDown("q");
    EXPECT_EQ(dialogs.Texts(), QStringList({"Message '9991"}))
        << "the settings window closed while the main window was still there";
    EXPECT_FALSE(mainOpen());
    EXPECT_TRUE(app.QuitRequested());
}

} // namespace
