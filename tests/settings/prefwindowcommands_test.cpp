/*
 * Drives the settings window's commands as a user would and checks their effect in three places:
 * the window, the main window's settings and the preset files on disk. openWith() opens the main
 * window, changes its settings if asked and only then opens the settings window, which fills its
 * controls from them. Answers for file dialogs are queued before the button that shows the dialog
 * is pushed. Many tests run several cases in one fixture, so they call closePrefWin() at the end
 * of each and compare only the dialogs added since the case began.
 */
#include "mainwindow/mainwintest.h"

#include "naming/renamemode.h"

#include "presets/presetformat.h"
#include "presets/presetloader.h"
#include "settings/ui/prefwindow.h"
#include "shell/ui/menu.h"

#include "framework/core/filenames.h"
#include "framework/ui/keyboard.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <string>

namespace {

// Black and FolderRed mark a target folder that is usable or not; PathGrey and PathRed do the same
// for the path of the name list file.
const QColor Black(0, 0, 0);
const QColor FolderRed(220, 0, 0);
const QColor PathGrey(89, 89, 89);
const QColor PathRed(217, 0, 0);

const QString NotSaved = "The preset could not be saved.\n\n"
                         "Please check that the presets folder can be written to and try again.";

// The settings window over the main window, driven as the user drives it.
struct SettingsCommands : MainWinTest {
    // The main window on its remembered preset, its settings changed as the
    // test says, then the settings window over them.
    PrefWindow& openWith(const std::function<void(RenameSettings&)>& change = {}) {
        // The order matters: the window takes its values from the main window's settings when it
        // opens, so a change made later would not reach the controls.
        MainWindow& main = open();
        if (change)
            change(main.Settings());
        PrefWindow& w = PrefWin();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }
    static PrefWindow* openPrefWin() { return fw::SingleInstance<PrefWindow>::IfOpen(); }
    // Works whether or not the command under test has already closed the window. The deferred
    // deletions are handled either way, so the next openWith() does not meet the old window.
    static void closePrefWin() {
        if (PrefWindow* w = openPrefWin())
            w->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QString defaultSet() { return PreferenceFiles::presetFile("Default Set").path(); }
    // PresetSaveOrder() gives indexes into PresetKeyTable. Turning them into key names gives the
    // sequence in which a saved file must hold its keys.
    static QStringList saveOrderKeys() {
        QStringList keys;
        for (int index : PresetSaveOrder())
            keys.append(QString::fromLatin1(PresetKeyTable[size_t(index)].key));
        return keys;
    }
    QString writeList(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        // ASSERT can only be used in functions that return nothing, so helpers that return a value
        // use EXPECT and carry on.
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    // Column 0 holds the row number counted from 1 and column 1 the name. The numbers are checked
    // on every call, so callers compare the names only.
    static QStringList listed(PrefWindow& w) {
        QStringList names;
        for (int row = 0; row < w.Listbox1().ListCount(); ++row) {
            EXPECT_EQ(w.Listbox1().Cell(row, 0), QString::number(row + 1));
            names.append(w.Listbox1().Cell(row, 1));
        }
        return names;
    }
    // Chooses the file in the open-file dialog of "Select a name list file".
    void chooseNameList(PrefWindow& w, const QString& path) {
        // The answer has to be queued first, because the dialog is shown and answered while Push()
        // is running.
        dialogs.ChoosePath(path);
        w.ButtNameListFile().Push();
    }
    // A preset "Alpha" that the main window has selected, beside the
    // default set.
    void startOnAlpha() {
        writePreset("Alpha", {{"NamePrefix", "A_"}});
        writeStatus("0", "", "");
    }
};

// ----------------------------------------------------------------------------
// Save as Default Set, Factory Reset, Close Preferences

TEST_F(SettingsCommands, SaveAsDefaultSetWritesTheWindowAndLoadsIt) {
    // Alpha is the selected preset, yet the command writes the Default Set and switches the main
    // window to it. Alpha's bytes are read beforehand to show that its file stays as it was.
    startOnAlpha();
    const QString folder = makeFolder("target");
    const QByteArray alpha = readBytes(PreferenceFiles::presetFile("Alpha").path());
    PrefWindow& w = openWith();
    ASSERT_EQ(MainWin().PresetMenu().Text(), "Alpha");
    w.RenameMenu().SetListIndex(2);
    w.PrefixFeld().SetText("Trip ");
    // A single blank would be hard to tell from an empty value in the file. It is stored there as
    // "#W-S#" and comes back as a blank in the settings, and both are checked below.
    w.FindFeld().SetText(" ");
    w.SubFolderBox().SetValue(true);
    dialogs.ChoosePath(folder);
    w.SetTargetFolderButton().Push();
    QTest::mouseClick(&w.SaveButton(), Qt::LeftButton);

    EXPECT_EQ(openPrefWin(), nullptr);
    MainWindow& main = MainWin();
    EXPECT_EQ(main.PresetMenu().Text(), "Default Set");
    EXPECT_EQ(main.Settings().RenameMenuIndex, "2");
    EXPECT_EQ(main.Settings().NamePrefix, "Trip ");
    EXPECT_EQ(main.Settings().NameFind, " ");
    EXPECT_EQ(main.Settings().DefaultTargetFolder, folder);
    EXPECT_TRUE(main.Settings().SubFolderStatus);
    // Compares the keys and their order, so a key that is missing, added or moved fails the test.
    EXPECT_EQ(keysOnDisk(defaultSet()), saveOrderKeys());
    EXPECT_EQ(valueOnDisk(defaultSet(), "NameFind"), "#W-S#");
    EXPECT_EQ(valueOnDisk(defaultSet(), "DefaultTargetFolder"), folder);
    EXPECT_EQ(readBytes(PreferenceFiles::presetFile("Alpha").path()), alpha)
        << "the preset that was selected is not touched";
    EXPECT_EQ(dialogs.Requests().size(), 1) << "only the folder chooser was shown";
}

// What the window saves, the loader reads back as it was stored, odd texts
// and the loader's own notice in the default folder included.
TEST_F(SettingsCommands, WhatTheWindowSavesLoadsBackIdentically) {
    PrefWindow& w = openWith([](RenameSettings& s) {
        s.DefaultTargetFolder = presets::folderNotice();
        // The value is set in the settings and not through a field, and it must still reach the
        // file as NameLastIndexValue.
        s.NameNrLast = 77;
    });
    w.RenameMenu().SetListIndex(0);
    // These texts contain markup characters, a closing tag and words that look like parts of a
    // file format. Each must come back as plain text and must not end or alter the entry that
    // holds it.
    w.PrefixFeld().SetText("A&B <C> PHstring");
    w.SuffixFeld().SetText("PLACEHOLDER__End_PList");
    w.FindFeld().SetText("PHstring");
    w.ReplaceFeld().SetText(" ");
    // Row 5 is the blank separator, as the check of PrefixPSep below shows, so a menu value goes
    // through the blank's replacement as well.
    w.PrefixMPSep().SetListIndex(5);
    w.PrefixRomFeld().SetText(QString::fromUtf8("Jürgen – 日本 "));
    w.AddAtPositionTextField().SetText("</string>tab\there");
    // The lower bound is larger than the upper one. Saving must store both as typed and not swap
    // them.
    w.PrefRandomURangeFeld().SetText("900");
    w.PrefRandomORangeFeld().SetText("12");
    // SetPref() moves the values of the controls into the main window's settings, so that they can
    // be copied before the save.
    w.SetPref();
    // This has to be a copy and not a reference: saving loads the preset again into the same
    // settings object, and a reference would compare it with itself.
    const RenameSettings expected = MainWin().Settings();
    ASSERT_EQ(expected.NameReplace, " ");
    ASSERT_EQ(expected.PrefixPSep, " ");

    w.SaveButton().Push();
    EXPECT_EQ(openPrefWin(), nullptr);
    EXPECT_EQ(MainWin().Settings(), expected);
    EXPECT_EQ(valueOnDisk(defaultSet(), "DefaultTargetFolder"), presets::folderNotice());
    EXPECT_EQ(valueOnDisk(defaultSet(), "NameLastIndexValue"), "77");
    EXPECT_EQ(valueOnDisk(defaultSet(), "NamePrefix"), "A&B <C> PHstring");
    EXPECT_EQ(valueOnDisk(defaultSet(), "NameReplace"), "#W-S#");
    EXPECT_EQ(valueOnDisk(defaultSet(), "PPSep"), "#W-S#");
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

// With an undo on offer, the button is enabled and the menu item keeps its automatic enabling.
// Without one, the button stays as it was, on or off, and the menu's automatic enabling is
// switched off.
TEST_F(SettingsCommands, SavingOffersUndoOnlyWhenTheLastJobCanBeUndone) {
    struct Case {
        const char* fault;
        bool statusUndo;
        bool buttonBefore;
        bool buttonAfter;
        bool menuAutoEnable;
    };
    const Case cases[] = {
        {"an undo on offer enables the button", true, false, true, true},
        {"without one the button keeps its state", false, true, true, false},
        {"and a disabled button stays disabled", false, false, false, false},
    };
    MainWindow& main = open();
    for (const Case& c : cases) {
        main.Journal().StatusUndo = c.statusUndo;
        main.UndoButton().SetEnabled(c.buttonBefore);
        // Set to true before each case, because a case without an undo leaves it false and the
        // next one would start from that.
        EditUndo().SetAutoEnable(true);
        PrefWin().SaveButton().Push();
        EXPECT_EQ(openPrefWin(), nullptr) << c.fault;
        EXPECT_EQ(main.UndoButton().Enabled(), c.buttonAfter) << c.fault;
        EXPECT_EQ(EditUndo().AutoEnable(), c.menuAutoEnable) << c.fault;
        closePrefWin();
    }
}

TEST_F(SettingsCommands, TheNameListModeIsSavedOnlyWithNames) {
    const QString list = writeList("names.txt", "Anna,Bert");
    struct Case {
        const char* fault;
        const char* mode;
        bool loadNames;
        bool saved;
    };
    // The table stores a pointer into this string, so it must live as long as the cases do. A
    // temporary in the initialiser would leave them dangling.
    const std::string nameList = std::to_string(naming::NameListModeNumber);
    const Case cases[] = {
        {"name list mode without names refuses", nameList.c_str(), false, false},
        {"name list mode with names saves", nameList.c_str(), true, true},
        {"another mode needs no names", "0", false, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PreferenceFiles::FirstSet());
        // Taken before the window opens, so that a refused save can be shown to leave the file
        // unchanged byte for byte.
        const QByteArray before = readBytes(defaultSet());
        PrefWindow& w = openWith([&](RenameSettings& s) { s.RenameMenuIndex = c.mode; });
        if (c.loadNames)
            chooseNameList(w, list);
        w.PrefixFeld().SetText("saved_");
        const qsizetype asked = dialogs.Texts().size();
        w.SaveButton().Push();
        if (c.saved) {
            EXPECT_EQ(openPrefWin(), nullptr) << c.fault;
            EXPECT_EQ(valueOnDisk(defaultSet(), "NamePrefix"), "saved_") << c.fault;
            EXPECT_EQ(dialogs.Texts().size(), asked) << c.fault;
        } else {
            // A refusal keeps the same window open, with the mode still selected, so the user can
            // choose a list and save again.
            EXPECT_EQ(openPrefWin(), &w) << c.fault;
            EXPECT_EQ(readBytes(defaultSet()), before) << c.fault;
            EXPECT_EQ(dialogs.Texts().mid(asked),
                      QStringList({"Missing the Name List File.\n\n"
                                   "The selected name list file can not be found.\n\n"
                                   "Please select a new Name List File before you save the "
                                   "settings."}))
                << c.fault;
            EXPECT_EQ(w.RenameMenu().ListIndex(), naming::NameListModeNumber);
        }
        closePrefWin();
    }
}

TEST_F(SettingsCommands, FactoryResetWritesTheFactorySetAndDropsTheEdits) {
    startOnAlpha();
    // The Default Set is first given values that differ from the factory's. Otherwise the test
    // would pass even if the reset wrote nothing.
    writePreset("Default Set", {{"NamePrefix", "Mine_"}, {"UseCopyFile", "True"}});
    PrefWindow& w = openWith();
    // An edit in the window must be dropped by the reset; if it were saved, the prefix below would
    // not be empty.
    w.PrefixFeld().SetText("edited");
    w.ResetButton().Push();
    EXPECT_EQ(openPrefWin(), nullptr);
    EXPECT_EQ(pairsOnDisk(defaultSet()), factoryPresetPairs());
    MainWindow& main = MainWin();
    EXPECT_EQ(main.PresetMenu().Text(), "Default Set");
    EXPECT_EQ(main.Settings().NamePrefix, "");
    EXPECT_FALSE(main.Settings().UseCopyFile);
    EXPECT_TRUE(dialogs.Requests().isEmpty()) << "nothing is asked";
}

// One edit goes to a text field and one to a check box. After closing, the settings must hold
// Alpha's stored values again and the Default Set file must be unchanged.
TEST_F(SettingsCommands, ClosePreferencesStoresNothing) {
    startOnAlpha();
    const QByteArray before = readBytes(defaultSet());
    PrefWindow& w = openWith();
    w.PrefixFeld().SetText("edited");
    w.OFDateBox().SetValue(true);
    w.CancelButton().Push();
    EXPECT_EQ(openPrefWin(), nullptr);
    EXPECT_EQ(MainWin().Settings().NamePrefix, "A_");
    EXPECT_FALSE(MainWin().Settings().OFDateStatus);
    EXPECT_EQ(MainWin().PresetMenu().Text(), "Alpha");
    EXPECT_EQ(readBytes(defaultSet()), before);
}

// A save that cannot be written keeps the old file, tells the user, and
// leaves the window open with the edits, so the user can save again.
TEST_F(SettingsCommands, AFailedSaveKeepsTheOldFileAndTheWindow) {
    // The two causes fail at different points: a read-only folder is there but takes no new file,
    // whereas a folder that has gone cannot even be found.
    enum class Cause { ReadOnlyFolder, FolderGone };
    struct Case {
        const char* fault;
        Cause cause;
        bool factoryReset;
    };
    const Case cases[] = {
        {"save into a read-only presets folder", Cause::ReadOnlyFolder, false},
        {"save after the presets folder has gone", Cause::FolderGone, false},
        {"factory reset into a read-only presets folder", Cause::ReadOnlyFolder, true},
        {"factory reset after the presets folder has gone", Cause::FolderGone, true},
    };
    // The user "nobody" that a root test acts as must reach the presets.
    const auto readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto exe = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    // Reading a file needs the execute permission on every folder above it, so the outer folder is
    // opened to group and others too.
    QFile::setPermissions(prefs.path(), readable | exe);
    startOnAlpha();
    for (const Case& c : cases) {
        // Written again for every case, with a value that differs from both the edit and the
        // factory set, so a partial write would show.
        writePreset("Default Set", {{"NamePrefix", "Mine_"}});
        const QByteArray before = readBytes(defaultSet());
        PrefWindow& w = openWith();
        MainWindow& main = MainWin();
        w.PrefixFeld().SetText("edited");
        const qsizetype asked = dialogs.Texts().size();
        fw::PushButton& command = c.factoryReset ? w.ResetButton() : w.SaveButton();
        if (c.cause == Cause::ReadOnlyFolder) {
            // Must be done before the folder is locked and the acting user may have changed, so
            // that the old file can still be read.
            QFile::setPermissions(defaultSet(), readable);
            // Lives only in this block. The folder has to be writable again for the next case,
            // which rewrites the Default Set.
            ReadOnlyFolder readOnly(PreferenceFiles::presetsFolder().path());
            // If the restricted user could not even read the presets, the save would fail for the
            // wrong reason. The case is then reported and not counted as passed.
            if (!readOnly.usable(defaultSet())) {
                ADD_FAILURE() << "no unprivileged user can reach the presets: " << c.fault;
                continue;
            }
            command.Push();
        } else {
            // Renaming the folder keeps its files, so after it is moved back the old Default Set
            // can be compared with the bytes read before.
            const QString aside = prefs.path() + "/aside";
            ASSERT_TRUE(QDir().rename(PreferenceFiles::presetsFolder().path(), aside));
            command.Push();
            ASSERT_TRUE(QDir().rename(aside, PreferenceFiles::presetsFolder().path()));
        }
        EXPECT_EQ(dialogs.Texts().mid(asked), QStringList({NotSaved})) << c.fault;
        EXPECT_EQ(openPrefWin(), &w) << c.fault;
        // The edit has to survive the failure, or a second attempt would save something else than
        // the user typed.
        EXPECT_EQ(w.PrefixFeld().Text(), "edited") << c.fault;
        EXPECT_EQ(readBytes(defaultSet()), before) << c.fault;
        EXPECT_EQ(main.PresetMenu().Text(), "Alpha") << "nothing is loaded anew: " << c.fault;
        EXPECT_EQ(main.PreS, 0) << c.fault;
        closePrefWin();
    }
}

// ----------------------------------------------------------------------------
// The default folder, copy and move

TEST_F(SettingsCommands, AFolderChosenOrDroppedIsTakenAtOnce) {
    // Choosing and dropping must have the same effect: the path goes into the main window's
    // settings before any save, and the copy and move boxes become usable but stay off.
    const QString folder = makeFolder("target");
    const QString other = makeFolder("other");
    const QString file = makeFile("plain.txt");
    struct Case {
        const char* fault;
        std::function<void(PrefWindow&)> act;
        bool taken;
    };
    const Case cases[] = {
        {"a folder chosen",
         [&](PrefWindow& w) {
             dialogs.ChoosePath(folder);
             w.SetTargetFolderButton().Push();
         },
         true},
        {"the chooser cancelled",
         [&](PrefWindow& w) {
             // An empty path stands for a dialog that was cancelled.
             dialogs.ChoosePath(QString());
             w.SetTargetFolderButton().Push();
         },
         false},
        {"a folder dropped", [&](PrefWindow& w) { fw::testing::DropFiles(w.BGpath(), {folder}); },
         true},
        {"only the first of several folders counts",
         [&](PrefWindow& w) {
             fw::testing::DropFiles(w.BGpath(), {folder, other});
         },
         true},
        {"a file is no folder",
         [&](PrefWindow& w) {
             // The drop is refused on the way in, and then the handler is called directly with the
             // same file. Both levels have to reject it, since either could be changed alone.
             EXPECT_FALSE(fw::testing::DropFiles(w.BGpath(), {file}));
             w.BGpath_DropObject({file});
         },
         false},
    };
    for (const Case& c : cases) {
        // The factory default set names no folder; loading it leaves the notice.
        PrefWindow& w = openWith([](RenameSettings& s) { s.PrefTabIndex = 1; });
        const QString notice = presets::folderNotice();
        ASSERT_EQ(w.TargetFolderMonitorFeld().Text(), notice);
        ASSERT_FALSE(w.UseCopyFileBox().Enabled());
        c.act(w);
        const QString shown = c.taken ? folder : notice;
        EXPECT_EQ(w.TargetFolderMonitorFeld().Text(), shown) << c.fault;
        EXPECT_EQ(MainWin().Settings().DefaultTargetFolder, shown) << "at once: " << c.fault;
        EXPECT_EQ(w.TargetFolderMonitorFeld().TextColor(), c.taken ? Black : FolderRed) << c.fault;
        EXPECT_EQ(w.UseCopyFileBox().Enabled(), c.taken) << c.fault;
        EXPECT_EQ(w.UseMoveFileBox().Enabled(), c.taken) << c.fault;
        EXPECT_FALSE(w.UseCopyFileBox().Value()) << c.fault;
        EXPECT_FALSE(w.UseMoveFileBox().Value()) << c.fault;
        closePrefWin();
        // The folder reached the settings at once but not the preset file, so reloading the preset
        // on closing brings the notice back.
        EXPECT_EQ(MainWin().Settings().DefaultTargetFolder, notice)
            << "closing without saving brings back the preset's folder: " << c.fault;
    }
}

TEST_F(SettingsCommands, CopyAndMoveExcludeEachOtherAndNeedAFolder) {
    // The state of the folder at the time of the click: still there, removed after the window
    // opened, or replaced by a file of the same name.
    enum class Folder { There, Deleted, NowAFile };
    // Left unscoped so that the table can say Copy and Move directly.
    enum Box { Copy, Move };
    struct Case {
        const char* fault;
        Folder folder;
        bool copyBefore;
        bool moveBefore;
        Box clicked;
        bool copyAfter;
        bool moveAfter;
        // Whether both boxes are still enabled after the click. It depends on the folder alone, so
        // the folder text's colour is checked with the same flag.
        bool usable;
    };
    const Case cases[] = {
        {"copy turned on turns move off", Folder::There, false, true, Copy, true, false, true},
        {"move turned on turns copy off", Folder::There, true, false, Move, false, true, true},
        {"copy turned off leaves move alone", Folder::There, true, false, Copy, false, false, true},
        {"move turned off changes nothing else", Folder::There, false, true, Move, false, false,
         true},
        {"copy without its folder goes off again", Folder::Deleted, false, false, Copy, false,
         false, false},
        {"move without its folder turns copy off too", Folder::Deleted, true, false, Move, false,
         false, false},
        {"copy turned off after the folder went", Folder::Deleted, true, false, Copy, false, false,
         false},
        {"a file in the folder's place is no folder", Folder::NowAFile, false, false, Copy, false,
         false, false},
    };
    for (const Case& c : cases) {
        const QString folder = makeFolder("target");
        PrefWindow& w = openWith([&](RenameSettings& s) {
            s.PrefTabIndex = 1;
            s.DefaultTargetFolder = folder;
            s.UseCopyFile = c.copyBefore;
            s.UseMoveFile = c.moveBefore;
        });
        ASSERT_EQ(w.UseCopyFileBox().Value(), c.copyBefore) << c.fault;
        ASSERT_EQ(w.UseMoveFileBox().Value(), c.moveBefore) << c.fault;
        // The folder goes only after the window has opened and taken it as valid. The click
        // therefore has to look at the disk again and cannot rely on what was found at opening.
        if (c.folder != Folder::There) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }
        if (c.folder == Folder::NowAFile)
            makeFile("target");
        fw::CheckBox& box = c.clicked == Copy ? w.UseCopyFileBox() : w.UseMoveFileBox();
        // A real mouse click turns the box over as a user would and sets off its action; setting
        // the value directly could pass that by.
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
        EXPECT_EQ(w.UseCopyFileBox().Value(), c.copyAfter) << c.fault;
        EXPECT_EQ(w.UseMoveFileBox().Value(), c.moveAfter) << c.fault;
        EXPECT_EQ(w.UseCopyFileBox().Enabled(), c.usable) << c.fault;
        EXPECT_EQ(w.UseMoveFileBox().Enabled(), c.usable) << c.fault;
        EXPECT_EQ(w.TargetFolderMonitorFeld().TextColor(), c.usable ? Black : FolderRed) << c.fault;
        closePrefWin();
        // The name may now belong to a file, a folder or nothing. The first call removes a file
        // and the second a folder, so the next case can create its folder again.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
    }
}

// ----------------------------------------------------------------------------
// The name list

TEST_F(SettingsCommands, AChosenNameListIsListedByTheSeparatorChosen) {
    struct Case {
        const char* fault;
        // Raw bytes and not a QString, because one case holds a byte that is not valid UTF-8 and
        // has to reach the reader unchanged.
        QByteArray content;
        // The row of the separator menu: 0 splits at commas, 1 at semicolons, 2 at line feeds and
        // 3 at tabs. Only the chosen character splits, so CR-LF files keep the CR at the end of
        // each name.
        int separator;
        QStringList names;
    };
    const Case cases[] = {
        {"a trailing comma gives an empty last name",
         "Anna,Bert,Carl,",
         0,
         {"Anna", "Bert", "Carl", ""}},
        {"empty pieces stay", "Anna;;Bert", 1, {"Anna", "", "Bert"}},
        {"CR-LF lines keep their carriage returns",
         "Anna\r\nBert\r\n",
         2,
         {"Anna\r", "Bert\r", ""}},
        {"lines ended by CR alone are one name", "Anna\rBert", 2, {"Anna\rBert"}},
        {"without tabs the text is one name", "Anna,Bert", 3, {"Anna,Bert"}},
        {"colons become hyphens", "12:30,13:00", 0, {"12-30", "13-00"}},
        {"bytes that are no text are kept for the file names, shown as replacement marks",
         "caf\xe9,ok",
         0,
         {fw::decodeFileName("caf\xe9"), "ok"}},
        {"an empty file holds no names", "", 0, {}},
    };
    for (const Case& c : cases) {
        const QString list = writeList("names.csv", c.content);
        PrefWindow& w = openWith([](RenameSettings& s) {
            s.RenameMenuIndex = QString::number(naming::NameListModeNumber);
        });
        // The separator has to be picked before the file, because it is applied when the file is
        // read.
        w.NameListSepMenu().SetListIndex(c.separator);
        chooseNameList(w, list);
        EXPECT_EQ(listed(w), c.names) << c.fault;
        // The array must hold the same names as the list, empty ones included, so a trailing comma
        // adds an entry in both.
        EXPECT_EQ(w.TempImportNameListArray, c.names) << c.fault;
        // What the list displays can differ from what the cell holds: bytes that are no text are
        // shown as marks, while the cell keeps the form from which the file name can be made.
        for (int row = 0; row < c.names.size(); ++row)
            EXPECT_EQ(w.Listbox1().model()->index(row, 1).data().toString(),
                      fw::shownName(c.names[row]))
                << c.fault;
        EXPECT_EQ(w.NameListFilePathFeld().Text(), list) << c.fault;
        EXPECT_EQ(w.NameListFilePathFeld().TextColor(), PathGrey) << c.fault;
        EXPECT_TRUE(w.ButtNameListFileRL().Enabled()) << c.fault;
        const fw::DialogRequest& asked = dialogs.Requests().back();
        EXPECT_EQ(asked.kind, fw::DialogKind::OpenFile);
        EXPECT_EQ(asked.filter.toStdString(),
                  "Name list files (*.text *.txt *.rtf *.rtx *.csv *.tsv)");
        closePrefWin();
    }
}

TEST_F(SettingsCommands, AChoiceCancelledOrMissingChangesNothing) {
    const QString list = writeList("names.txt", "Anna,Bert");
    // An empty path is a cancelled dialog, the other a file that does not exist. In both cases the
    // list read before must remain, with its path, colour and reload button.
    for (const QString& chosen : {QString(), files.filePath("missing.txt")}) {
        PrefWindow& w = openWith([](RenameSettings& s) {
            s.RenameMenuIndex = QString::number(naming::NameListModeNumber);
        });
        chooseNameList(w, list);
        chooseNameList(w, chosen);
        EXPECT_EQ(listed(w), QStringList({"Anna", "Bert"})) << chosen.toStdString();
        EXPECT_EQ(w.NameListFilePathFeld().Text(), list);
        EXPECT_EQ(w.NameListFilePathFeld().TextColor(), PathGrey);
        EXPECT_TRUE(w.ButtNameListFileRL().Enabled());
        closePrefWin();
    }
}

// A file that cannot be read shows the path as not found and lists nothing;
// no message is shown.
TEST_F(SettingsCommands, AnUnreadableNameListEmptiesThePanel) {
    const QString list = writeList("names.txt", "Anna,Bert");
    // The folder's name ends in .txt, so the extension alone would let it through and only the
    // reading can fail.
    const QString folder = makeFolder("a folder.txt");
    const QString locked = writeList("locked.txt", "Carl");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    struct Case {
        const char* fault;
        QString path;
        bool dropped;
    };
    std::vector<Case> cases = {
        {"a folder chosen", folder, false},
        {"a file gone before it is read", files.filePath("gone.txt"), true},
    };
    // Root can read a file whatever its permissions say, so this case would not fail as intended
    // and is added for other users only.
    if (::geteuid() != 0)
        cases.push_back({"a file without read permission", locked, false});
    for (const Case& c : cases) {
        PrefWindow& w = openWith([](RenameSettings& s) {
            s.RenameMenuIndex = QString::number(naming::NameListModeNumber);
        });
        // A readable list is loaded first. Without it the checks for an empty panel would pass
        // even if nothing had been cleared.
        chooseNameList(w, list);
        const qsizetype asked = dialogs.Requests().size();
        // The drop handler is called directly, so a path that no longer exists can be passed to
        // it.
        if (c.dropped)
            w.Listbox1_DropObject({c.path});
        else
            chooseNameList(w, c.path);
        EXPECT_EQ(w.NameListFilePathFeld().Text(), c.path) << c.fault;
        EXPECT_EQ(w.NameListFilePathFeld().TextColor(), PathRed) << c.fault;
        EXPECT_EQ(w.Listbox1().ListCount(), 0) << c.fault;
        EXPECT_TRUE(w.TempImportNameListArray.isEmpty()) << c.fault;
        EXPECT_FALSE(w.ButtNameListFileRL().Enabled()) << c.fault;
        // Choosing shows one dialog, the chooser itself, and dropping shows none. Any more would
        // be a message about the failure.
        EXPECT_EQ(dialogs.Requests().size(), asked + (c.dropped ? 0 : 1)) << c.fault;
        closePrefWin();
    }
}

TEST_F(SettingsCommands, TheSeparatorTakesEffectAtTheNextReading) {
    // The text splits differently by comma and by line. With commas the middle piece is
    // "Bert\nCarl", with line feeds there are two names that each keep their comma.
    const QString list = writeList("names.txt", "Anna,Bert\nCarl,Dora");
    PrefWindow& w = openWith(
        [](RenameSettings& s) { s.RenameMenuIndex = QString::number(naming::NameListModeNumber); });
    chooseNameList(w, list);
    ASSERT_EQ(listed(w), QStringList({"Anna", "Bert\nCarl", "Dora"}));
    // Remembered to show that picking another separator does not rebuild the example.
    const QString example = w.NameMonitorFeld().Text();
    w.NameListSepMenu().SetListIndex(2);
    EXPECT_EQ(listed(w), QStringList({"Anna", "Bert\nCarl", "Dora"})) << "a pick only repaints";
    EXPECT_EQ(w.NameMonitorFeld().Text(), example);
    EXPECT_TRUE(w.ImportNamelistGroupBox().Visible());

    // The reload button reads the same path again, this time with the separator picked above.
    w.ButtNameListFileRL().Push();
    EXPECT_EQ(listed(w), QStringList({"Anna,Bert", "Carl,Dora"}));

    // A file that has gone keeps the names shown.
    ASSERT_TRUE(QFile::remove(list));
    // A separator that would give other names is picked first, so keeping the old list cannot be
    // mistaken for a successful reading. A failed reload keeps the names but marks the path red
    // and disables the button; a newly chosen file that fails empties the list.
    w.NameListSepMenu().SetListIndex(0);
    w.ButtNameListFileRL().Push();
    EXPECT_EQ(listed(w), QStringList({"Anna,Bert", "Carl,Dora"}));
    EXPECT_EQ(w.TempImportNameListArray, QStringList({"Anna,Bert", "Carl,Dora"}));
    EXPECT_EQ(w.NameListFilePathFeld().TextColor(), PathRed);
    EXPECT_FALSE(w.ButtNameListFileRL().Enabled());
}

TEST_F(SettingsCommands, DroppedNameListsAreRead) {
    const QString first = writeList("first.txt", "Anna,Bert");
    const QString second = writeList("second.csv", "Carl");
    const QString picture = writeList("photo.jpg", "not names");
    PrefWindow& w = openWith(
        [](RenameSettings& s) { s.RenameMenuIndex = QString::number(naming::NameListModeNumber); });
    // The .jpg is turned away by its name, although its content could be read as a list. Qt
    // delivers drops on a scrolling list to its viewport, so that is where the files are dropped.
    EXPECT_FALSE(fw::testing::DropFiles(*w.Listbox1().viewport(), {picture}));
    EXPECT_EQ(w.Listbox1().ListCount(), 0);
    // Both files are acceptable lists, so the drop is taken, but the second one must not be read
    // or appended.
    EXPECT_TRUE(fw::testing::DropFiles(*w.Listbox1().viewport(), {first, second}));
    EXPECT_EQ(listed(w), QStringList({"Anna", "Bert"})) << "only the first file counts";
    EXPECT_EQ(w.NameListFilePathFeld().Text(), first);
    EXPECT_EQ(w.NameListFilePathFeld().TextColor(), PathGrey);
    EXPECT_TRUE(w.ButtNameListFileRL().Enabled());
}

// deep/hop leads to inner, so deep/hop/.. is the scratch folder itself: a
// folder or a name list dropped through it is the one the kernel finds there,
// never deep's item of the same name that the text alone would name.
TEST_F(SettingsCommands, DropsThroughALinkAndDotDotTakeWhatTheKernelFinds) {
    const QString folder = makeFolder("target");
    const QString list = writeList("names.txt", "Anna,Bert");
    // Decoys: if ".." were removed from the text alone, "deep/hop/../target" would become
    // "deep/target" and these items would be found.
    makeFolder("deep/target");
    writeList("deep/names.txt", "Wrong");
    makeFolder("inner");
    // A relative link is resolved from the folder that holds it, here deep, so "../inner" is the
    // inner folder beside deep.
    ASSERT_TRUE(QFile::link("../inner", files.filePath("deep/hop")));
    PrefWindow& w = openWith(
        [](RenameSettings& s) { s.RenameMenuIndex = QString::number(naming::NameListModeNumber); });

    EXPECT_TRUE(fw::testing::DropFiles(w.BGpath(), {files.filePath("deep/hop/../target")}));
    // The stored path is the direct one, without the link and the dots, so it stays valid if the
    // link goes later.
    EXPECT_EQ(MainWin().Settings().DefaultTargetFolder, folder);
    EXPECT_EQ(w.TargetFolderMonitorFeld().Text(), folder);
    EXPECT_TRUE(fw::testing::DropFiles(*w.Listbox1().viewport(),
                                       {files.filePath("deep/hop/../names.txt")}));
    EXPECT_EQ(listed(w), QStringList({"Anna", "Bert"}));
    EXPECT_EQ(w.NameListFilePathFeld().Text(), list);
}

TEST_F(SettingsCommands, TheListsRowsAreStriped) {
    PrefWindow& w = openWith();
    // Rows 0 and 2 are white and row 1 is tinted, so three rows are enough to see the stripes
    // alternate.
    const QColor expected[] = {QColor(255, 255, 255), QColor(236, 243, 254), QColor(255, 255, 255)};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            QImage cell(40, 16, QImage::Format_RGB32);
            // Starting from black, which is neither stripe colour, makes any pixel left unpainted
            // show up.
            cell.fill(Qt::black);
            QPainter g(&cell);
            g.setClipRect(cell.rect());
            EXPECT_FALSE(w.Listbox1_CellBackgroundPaint(g, cell.size(), row, column));
            // The painter has to finish before the pixels are read.
            g.end();
            // This pixel and the next are opposite corners of the 40 by 16 cell, so the colour
            // must reach both ends and not just the area behind the text.
            EXPECT_EQ(cell.pixelColor(0, 0), expected[row]) << row;
            EXPECT_EQ(cell.pixelColor(39, 15), expected[row]) << row;
        }
    }
}

// A stored separator the menu has no row for splits as the reader splits
// it, not at all, and is stored back as it was.
TEST_F(SettingsCommands, ASeparatorBeyondTheMenuKeepsTheReadersRule) {
    const QString list = writeList("names.txt", "Anna,Bert");
    PrefWindow& w = openWith([](RenameSettings& s) {
        s.RenameMenuIndex = QString::number(naming::NameListModeNumber);
        // A separator number that the menu does not offer, as a preset file might hold it.
        s.ImportFileListSep = 7;
    });
    // -1 means that no row is selected. Saving must not write this -1 over the stored 7, which is
    // checked below.
    EXPECT_EQ(w.NameListSepMenu().ListIndex(), -1);
    chooseNameList(w, list);
    EXPECT_EQ(listed(w), QStringList({"Anna,Bert"}));
    w.SaveButton().Push();
    EXPECT_EQ(valueOnDisk(defaultSet(), "ImportFileListSep_"), "7");
    EXPECT_EQ(MainWin().Settings().ImportFileListSep, 7);
    // After the save the main window holds the list too, split by the same rule: as one name.
    EXPECT_EQ(MainWin().Derived().ImportFileListArray, QStringList({"Anna,Bert"}));
}

// ----------------------------------------------------------------------------
// Keys

TEST_F(SettingsCommands, CommandWClosesTheWindowAndOtherKeysNothing) {
    struct Case {
        const char* fault;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The key goes either to the window itself or to the prefix field, because a text field
        // handles keys first and could swallow the shortcut.
        bool inField;
        bool closes;
    };
    const Case cases[] = {
        {"Ctrl+W closes it", Qt::Key_W, Qt::ControlModifier, false, true},
        {"also from a text field", Qt::Key_W, Qt::ControlModifier, true, true},
        {"w alone is typed", Qt::Key_W, Qt::NoModifier, true, false},
        {"q alone is typed", Qt::Key_Q, Qt::NoModifier, false, false},
        {"Ctrl+X is no window key", Qt::Key_X, Qt::ControlModifier, false, false},
    };
    for (const Case& c : cases) {
        PrefWindow& w = openWith();
        // Waits until the window is active, so that the keys and the focus below go where they are
        // meant to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QWidget* target = &w;
        if (c.inField) {
            w.PrefixFeld().setFocus();
            target = &w.PrefixFeld();
        }
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_EQ(openPrefWin() == nullptr, c.closes) << c.fault;
        // Only the settings window may close. The main window has to stay and no quit may be asked
        // for, even when Ctrl+W was pressed.
        EXPECT_TRUE(mainOpen()) << c.fault;
        EXPECT_FALSE(app.QuitRequested()) << c.fault;
        closePrefWin();
    }
}

// The handler returns false even when it closes the window, as the last part shows with Ctrl+W.
// The return value therefore does not tell whether the key had an effect.
TEST_F(SettingsCommands, TheKeyHandlerNeverClaimsAKey) {
    for (const char* key : {"w", "q", "x"}) {
        PrefWindow& w = openWith();
        // Sets the modifiers that the handler asks about, here none, so "w" and "q" count as plain
        // letters.
        fw::Keyboard::EventScope plain(Qt::NoModifier);
        EXPECT_FALSE(w.Event_KeyDown(key)) << key;
        EXPECT_EQ(openPrefWin(), &w) << key;
        closePrefWin();
    }
    PrefWindow& w = openWith();
    fw::Keyboard::EventScope command(Qt::ControlModifier);
    EXPECT_FALSE(w.Event_KeyDown("w"));
    EXPECT_EQ(openPrefWin(), nullptr);
}

TEST_F(SettingsCommands, CommandQClosesTheWindowBeforeQuitting) {
    PrefWindow& w = openWith();
    // The settings window's Close event tells of this row, its preset gone.
    MainWin().PreS = 5;
    ASSERT_TRUE(QFile::remove(PreferenceFiles::presetFile(MainWin().PresetMenu().Text()).path()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(dialogs.Texts(), QStringList({"Message '9991"}))
        << "the settings window closed while the main window was still there";
    EXPECT_EQ(openPrefWin(), nullptr);
    // Quitting has to set both the flag and the request, and the main window must be gone by then
    // as well.
    EXPECT_TRUE(app.AutoQuit);
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_FALSE(mainOpen());
}

} // namespace
