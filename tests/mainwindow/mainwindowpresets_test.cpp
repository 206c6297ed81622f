/*
 * Selects presets in the main window's menu and checks what arrives in the settings, the lamps,
 * the name preview and the files on disk. Setting the menu's row makes the window load the preset
 * of that name, and PreS keeps the row number. Presets are written before the window opens; one
 * written later needs GetPresetList(), which reads the folder again and leaves no row selected.
 * Further tests cover old and unreadable presets, a running job and saving the last index.
 */
#include "mainwintest.h"

#include "settings/ui/prefwindow.h"

#include <QAccessible>

namespace {

using PresetsMenu = MainWinTest;

// The lit fill goes with LitText or, for a move, with MoveText. The dark fill goes with DarkText.
const QColor LitFill(148, 151, 134);
const QColor DarkFill(214, 219, 191);
const QColor LitText(220, 220, 220);
const QColor DarkText(191, 191, 191);
const QColor MoveText(255, 200, 20);

// Selects the preset of that name in the presets menu, as the user does.
void choose(MainWindow& main, const QString& name) {
    // The row is looked up by the full name, so a test need not know where the sorting puts its
    // preset.
    main.PresetMenu().SetListIndex(main.PresetMenu().findText(name));
}

TEST_F(PresetsMenu, ListsThePresetsInFolderOrderWithNoRowSelectedAfterARefill) {
    writePreset("Zebra");
    writePreset("Alpha");
    // This file has the right ending but a leading dot, and the next one has the wrong ending.
    // Neither may show up in the menu.
    ASSERT_TRUE(writeBytes(PreferenceFiles::presetsFolder().path() + "/.Hidden.plist", "x"));
    ASSERT_TRUE(writeBytes(PreferenceFiles::presetsFolder().path() + "/notes.txt", "x"));
    MainWindow& main = open();
    main.GetPresetList();
    QStringList rows;
    for (int i = 0; i < main.PresetMenu().ListCount(); ++i)
        rows << main.PresetMenu().List(i);
    // Sorted by name although Zebra was written first, and shown without the file ending.
    EXPECT_EQ(rows, QStringList({"Alpha", "Default Set", "Zebra"}));
    EXPECT_EQ(main.PresetMenu().ListIndex(), -1);
}

TEST_F(PresetsMenu, ChoosingAPresetLoadsEveryRuleAndShowsItsPreview) {
    writePreset("Holiday", {{"RenameMenuIDX", "3"},
                            {"NamePrefix", "Trip_"},
                            {"NameFind", "#W-S#"},
                            {"NameIncrement", "5"},
                            {"DefaultTargetFolder", files.path()},
                            {"UseCopyFile", "True"},
                            {"SubFolder", "True"}});
    MainWindow& main = open();
    choose(main, "Holiday");
    // Default Set sorts before Holiday, so Holiday is row 1.
    EXPECT_EQ(main.PreS, 1);
    const RenameSettings& s = main.Settings();
    // The menu index stays text, while the increment below is turned into a number.
    EXPECT_EQ(s.RenameMenuIndex, "3");
    EXPECT_EQ(s.NamePrefix, "Trip_");
    EXPECT_EQ(s.NameFind, " ") << "the white-space token is a space again";
    EXPECT_EQ(s.NameIncrement, 5);
    EXPECT_EQ(s.DefaultTargetFolder, files.path());
    EXPECT_TRUE(s.UseCopyFile);
    EXPECT_TRUE(s.SubFolderStatus);
    EXPECT_TRUE(main.PresetName().Text().startsWith("Trip_"))
        << main.PresetName().Text().toStdString();
    EXPECT_TRUE(dialogs.Requests().isEmpty());

    // This preset has no prefix and no copy option, so leftovers from Holiday would show here.
    choose(main, "Default Set");
    EXPECT_EQ(main.PreS, 0);
    EXPECT_EQ(main.Settings().NamePrefix, "");
    EXPECT_FALSE(main.Settings().UseCopyFile) << "nothing of the preset before survives";
}

TEST_F(PresetsMenu, ALongNameIsShownCutWithAnEllipsisAndStillLoadsItsOwnPreset) {
    // The names differ in the last digit alone, which the cut can hide. Loading by the shown text
    // could then pick the wrong file.
    const QString names[] = {"Holiday Photos Kitchen Renovation 2023",
                             "Holiday Photos Kitchen Renovation 2024"};
    writePreset(names[0], {{"NamePrefix", "Older_"}});
    writePreset(names[1], {{"NamePrefix", "Kitchen_"}});
    MainWindow& main = open();
    for (const auto& [name, prefix] : {std::pair{names[1], "Kitchen_"}, {names[0], "Older_"}}) {
        choose(main, name);
        const QString shown = main.PresetMenu().ShownText();
        EXPECT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
        // The ellipsis is a single character. Without it, the shown text must be the beginning of
        // the full name.
        EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_EQ(main.PresetMenu().Text(), name);
        EXPECT_EQ(main.Settings().NamePrefix, prefix) << "the whole name picks the file";
    }
}

TEST_F(PresetsMenu, TheLampsShowTheLoadedOptions) {
    struct Case {
        const char* fault;
        fw::PlistPairs values;
        // The same index selects the label, the rectangle and the row of StatusLampRows.
        int lamp;
        QString text; // empty: the design text stays
        QColor fill;
        QColor textColour;
    };
    // An existing folder, because a move whose target is missing counts as off, as the last case
    // shows.
    const QString folder = files.path();
    // The last index lamp compares text and not numbers: "00" is also zero, yet the lamp stays
    // dark. When copy and move are both set, the lamp reads "Copy file" in the normal lit colour,
    // and amber is left to a move alone.
    const Case cases[] = {
        {"subfolders on", {{"SubFolder", "True"}}, 0, "", LitFill, LitText},
        {"last index in the index mode", {{"NameLastIndex", "True"}}, 1, "", LitFill, LitText},
        {"last index needs exactly the mode text 0",
         {{"NameLastIndex", "True"}, {"RenameMenuIDX", "00"}},
         1,
         "",
         DarkFill,
         DarkText},
        {"add to batch on", {{"AddFiles", "True"}}, 2, "", LitFill, LitText},
        {"auto quit off", {}, 3, "", DarkFill, DarkText},
        {"new date on", {{"OFDate", "True"}}, 4, "", LitFill, LitText},
        {"copy and move: copy wins",
         {{"UseCopyFile", "True"}, {"UseMoveFile", "True"}, {"DefaultTargetFolder", folder}},
         5,
         "Copy file",
         LitFill,
         LitText},
        {"move alone shows amber",
         {{"UseMoveFile", "True"}, {"DefaultTargetFolder", folder}},
         5,
         "Move file",
         LitFill,
         MoveText},
        {"move into a folder that is gone is off",
         {{"UseMoveFile", "True"}, {"DefaultTargetFolder", folder + "/gone"}},
         5,
         "....... file",
         DarkFill,
         DarkText},
    };
    MainWindow& main = open();
    for (const Case& c : cases) {
        writePreset("Lamps", c.values);
        // Each round rewrites the same preset file. The refill clears the selection, so choosing
        // "Lamps" is a change of row again and the new values are loaded.
        main.GetPresetList();
        choose(main, "Lamps");
        if (!c.text.isEmpty()) {
            EXPECT_EQ(main.LampLabel(c.lamp).Text(), c.text) << c.fault;
        } else {
            EXPECT_EQ(main.LampLabel(c.lamp).Text(),
                      presets::StatusLampRows[size_t(c.lamp)].designText)
                << c.fault;
        }
        EXPECT_EQ(main.LampRectangle(c.lamp).FillColor(), c.fill) << c.fault;
        EXPECT_EQ(main.LampLabel(c.lamp).TextColor(), c.textColour) << c.fault;
        // A screen reader hears the option's state, not the colours.
        QAccessibleInterface* spoken =
            QAccessible::queryAccessibleInterface(&main.LampLabel(c.lamp));
        // Stops the test here, because the next line uses the pointer.
        ASSERT_NE(spoken, nullptr);
        // The state follows the fill and not the text colour, so the amber move lamp is "On" as
        // well.
        EXPECT_EQ(spoken->text(QAccessible::Description), c.fill == LitFill ? "On" : "Off")
            << c.fault;
    }
}

TEST_F(PresetsMenu, AnOldPresetIsConvertedAndTheUserIsTold) {
    const QString path = PreferenceFiles::presetFile("Old").path();
    // Written raw with two keys. Loading has to bring the file up to the full key table while
    // keeping these values.
    ASSERT_TRUE(writeBytes(path, rawPreset(pair("NamePrefix", "Trip") + pair("NameNummer", "7"))));
    MainWindow& main = open();
    choose(main, "Old");
    EXPECT_EQ(keysOnDisk(path), keyTableKeys());
    EXPECT_EQ(main.Settings().NamePrefix, "Trip");
    // The prefix is followed by the number 7, padded to two digits.
    EXPECT_EQ(main.PresetName().Text(), "Trip07");
    // Exactly one message is required before the first one is read, since indexing an empty list
    // would be invalid.
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Texts()[0].startsWith("''Old'' is an old Preset.\n\n"));
}

TEST_F(PresetsMenu, APresetThatCannotBeOpenedShowsTheSettingsWindow) {
    // A folder stands where a name list file is expected, so the preset itself can be read but its
    // list cannot be opened.
    const QString folder = makeFolder("not a list");
    writePreset("Unreadable", {{"ImportFileListPath_", folder}, {"NamePrefix", "kept"}});
    MainWindow& main = open();
    // Checked first, to prove that choosing the preset is what opens the settings window.
    EXPECT_EQ(fw::SingleInstance<PrefWindow>::IfOpen(), nullptr);
    choose(main, "Unreadable");
    EXPECT_NE(fw::SingleInstance<PrefWindow>::IfOpen(), nullptr);
    EXPECT_EQ(main.Settings().NamePrefix, "kept") << "what the load applied stays";
}

TEST_F(PresetsMenu, AnUnreadablePresetRefillsTheMenuAndKeepsTheUsersDefaultSet) {
    // An old preset whose conversion cannot be written makes the reader run
    // past the end of its short dictionary.
    const QString defaultSet = PreferenceFiles::presetFile("Default Set").path();
    writePreset("Default Set", {{"NamePrefix", "mine"}});
    const QString old = PreferenceFiles::presetFile("Old").path();
    ASSERT_TRUE(writeBytes(old, rawPreset(pair("NamePrefix", "a"))));
    // The bytes are compared later, so even a rewrite that changes just the layout of the file
    // would be noticed.
    const QByteArray before = readBytes(defaultSet);
    MainWindow& main = open();
    // Adds read and enter rights for other users to the folder, and read rights to the old preset
    // below. The existing rights are kept. Without these, an unprivileged user could not get to
    // the file at all.
    QFile::setPermissions(prefs.path(), QFile::permissions(prefs.path()) | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(old, QFile::permissions(old) | QFile::ReadOther);
    {
        // The guard lives just for this block, so the folder is read-only while the preset is
        // chosen and the checks come afterwards.
        ReadOnlyFolder readOnly(PreferenceFiles::presetsFolder().path());
        if (!readOnly.usable(old))
            GTEST_SKIP() << "no unprivileged user can reach the test folder";
        choose(main, "Old");
    }
    EXPECT_EQ(main.PresetMenu().ListIndex(), -1) << "the menu was refilled";
    EXPECT_EQ(readBytes(defaultSet), before) << "the user's own default set is never replaced";
}

TEST_F(PresetsMenu, WhileAJobRunsChoosingAPresetChangesNothing) {
    writePreset("Alpha", {{"NamePrefix", "A_"}});
    // Alpha is row 0, so row 1 starts the window with Default Set.
    writeStatus("1", "", "");
    MainWindow& main = open();
    ASSERT_EQ(main.PresetMenu().Text(), "Default Set");
    startJob(main);
    // The choice is undone: the settings, PreS and the text of the menu all stay with Default Set.
    choose(main, "Alpha");
    EXPECT_EQ(main.Settings().NamePrefix, "") << "the running job keeps its rules";
    EXPECT_EQ(main.PreS, 1);
    EXPECT_EQ(main.PresetMenu().Text(), "Default Set") << "the menu shows the job's preset";

    // The same choice works once the job has ended, so it was the job that blocked it and not the
    // preset.
    ASSERT_TRUE(endJob(main));
    choose(main, "Alpha");
    EXPECT_EQ(main.Settings().NamePrefix, "A_");
}

TEST_F(PresetsMenu, TheLastIndexIsWrittenIntoTheCurrentPreset) {
    writePreset("Alpha");
    // Row 0 is Alpha, so that is the file which has to receive the number.
    writeStatus("0", "", "");
    MainWindow& main = open();
    main.Settings().NameNrLast = 42;
    main.SavePreSetForLastIDX();
    EXPECT_EQ(valueOnDisk(PreferenceFiles::presetFile("Alpha").path(), "NameLastIndexValue"), "42");

    // The menu has two rows, so row 7 names no preset. Saving then refills the menu, which clears
    // the selection, and shows no dialog.
    main.PreS = 7;
    main.SavePreSetForLastIDX();
    EXPECT_EQ(main.PresetMenu().ListIndex(), -1) << "a row the menu lacks refills the menu";
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

} // namespace
