/*
 * Drives the preset window's save, rename, delete and delete-all commands through its widgets and
 * checks what they leave on disk, in the list, in the dialogs shown and in the focus. A test fills
 * the presets folder, opens the window, sets the answer a question will get, and then presses the
 * button, because the question is answered while the press is still running. The recorded dialogs
 * pile up over a whole test, so loops note the count before acting and look only at what was
 * added. Cases of a loop also share one presets folder, which is why they close the settings
 * window and clear away their files before the next one starts.
 */
#include "presetmanagertest.h"

#include "naming/renamemode.h"

#include "presetmanager/presetrules.h"
#include "support/nonregularfiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <unistd.h>

namespace {

// Failed saves are compared with this text in full, so a change of the program's wording has to be
// made here too.
const QString NotSaved = "The preset could not be saved.\n\n"
                         "Please check that the presets folder can be written to and try again.";

using PresetCommands = PresetManagerTest;

// The name dialog of Save as Preset, or of Rename Preset for the first row.
PresetNameDialog* openNameDialog(PresetWindow& w, bool rename) {
    if (!rename) {
        w.ButtSave().Push();
        return PresetCommands::addDialog();
    }
    PresetCommands::clickRow(w, 0);
    w.ButtRename().Push();
    return PresetCommands::renameDialog();
}

// The two dialogs give their text field different control names, so the flag has to be the one
// passed to openNameDialog.
fw::TextField& nameField(PresetNameDialog& dialog, bool rename) {
    return dialog.FindControl<fw::TextField>(rename ? "RenameEditFeld" : "AddEditFeld");
}

// ----------------------------------------------------------------------------
// Save as Preset

TEST_F(PresetCommands, SavingUnderANewNameWritesTheSettingsWindowAndListsIt) {
    presets({{"Alpha", {}}, {"Gamma", {}}});
    PresetWindow& w = openDrawer();
    PrefWindow& prefs = *settings();
    // Both values are changed in the window's controls alone. Finding "3" and "New_" in the file
    // later proves that the save takes them from the window and not from the settings stored
    // before.
    prefs.RenameMenu().SetListIndex(3);
    prefs.PrefixFeld().SetText("New_");
    w.ButtSave().Push();
    AddPresetWindow* add = addDialog();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->Title(), "Add a Preset");
    EXPECT_EQ(add->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(add->AddEditFeld().Text(), "") << "no row selected: no name";
    EXPECT_FALSE(add->PushButton1().Enabled()) << "no name, no saving";

    // Real key strokes are used so that the button's state follows typing, and Return then has to
    // act like the first button.
    QTest::keyClicks(&add->AddEditFeld(), "Beta");
    EXPECT_TRUE(add->PushButton1().Enabled());
    QTest::keyClick(&add->AddEditFeld(), Qt::Key_Return);
    EXPECT_EQ(addDialog(), nullptr);
    EXPECT_EQ(valueOnDisk(presetPath("Beta"), "NamePrefix"), "New_");
    EXPECT_EQ(valueOnDisk(presetPath("Beta"), "RenameMenuIDX"), "3");
    EXPECT_EQ(MainWin().Settings().NamePrefix, "New_") << "stored before it was written";
    // The new preset is sorted in between the other two instead of being appended, and no row is
    // selected after the save.
    EXPECT_EQ(rows(w), QStringList({"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(w.PresetList().ListIndex(), -1);
    EXPECT_EQ(MainWin().PresetMenu().ListCount(), 3) << "the main menu follows on closing only";
    EXPECT_TRUE(dialogs.Requests().isEmpty());
    w.Close();
    EXPECT_EQ(MainWin().PresetMenu().ListCount(), 4);
}

TEST_F(PresetCommands, ANameTheListShowsIsReplacedOnlyAfterOk) {
    struct Case {
        const char* fault;
        fw::Answer answer;
        // True means both that the file is overwritten and that the dialog closes; the two never
        // come apart in these cases.
        bool replaced;
    };
    const Case cases[] = {
        {"Cancel keeps the file and the dialog", fw::Answer::Cancel, false},
        {"OK replaces the file and closes the dialog", fw::Answer::Ok, true},
    };
    for (const Case& c : cases) {
        presets({{"Alpha", {{"NamePrefix", "A_"}}}, {"Beta", {}}});
        // The whole file is kept as bytes, so that after Cancel even a rewrite with equal settings
        // but another layout would show.
        const QByteArray before = readBytes(presetPath("Alpha"));
        PresetWindow& w = openDrawer();
        clickRow(w, 0);
        // Makes the window differ from the stored "A_", so a replaced file can be told from an
        // untouched one.
        settings()->PrefixFeld().SetText("Changed_");
        w.ButtSave().Push();
        AddPresetWindow& add = *addDialog();
        EXPECT_EQ(add.AddEditFeld().Text(), "Alpha") << c.fault;
        EXPECT_EQ(add.AddEditFeld().SelStart(), 0) << "selected whole: " << c.fault;
        // 5 is the length of "Alpha": the suggested name is selected in full, so typing at once
        // replaces it.
        EXPECT_EQ(add.AddEditFeld().SelLength(), 5) << c.fault;

        dialogs.Answer(c.answer);
        // Requests of the earlier case are still in the record. The first case goes from 0 to 1
        // and the second from 1 to 2, so only the difference shows that exactly one question was
        // asked.
        const qsizetype asked = dialogs.Requests().size();
        QTest::keyClick(&add.AddEditFeld(), Qt::Key_Return);
        ASSERT_EQ(dialogs.Requests().size(), asked + 1) << c.fault;
        const fw::DialogRequest& question = dialogs.Requests().back();
        EXPECT_EQ(question.kind, fw::DialogKind::OkCancel) << c.fault;
        EXPECT_EQ(question.icon, fw::DialogIcon::Caution) << c.fault;
        EXPECT_EQ(question.text, presetrules::ReplaceQuestion("Alpha")) << c.fault;
        EXPECT_EQ(addDialog() != nullptr, !c.replaced) << c.fault;
        if (c.replaced) {
            EXPECT_EQ(valueOnDisk(presetPath("Alpha"), "NamePrefix"), "Changed_") << c.fault;
            EXPECT_EQ(w.PresetList().ListIndex(), -1) << c.fault;
        } else {
            EXPECT_EQ(readBytes(presetPath("Alpha")), before) << c.fault;
            EXPECT_EQ(add.AddEditFeld().Text(), "Alpha") << c.fault;
            // Cancel leaves row 0 selected, whereas the completed save above clears the selection
            // to -1.
            EXPECT_EQ(w.PresetList().ListIndex(), 0) << c.fault;
        }
        EXPECT_EQ(rows(w), QStringList({"Alpha", "Beta"})) << c.fault;
        // The next case opens the window again, so this one has to be closed before the presets
        // are written anew.
        settings()->Close();
        settle();
    }
}

TEST_F(PresetCommands, NamesTheListDoesNotShowAreSavedWithoutAQuestion) {
    struct Case {
        const char* fault;
        QString name;
        QStringList listed;
    };
    // The list decides about the question, not the disk: the default set's file exists and is
    // still replaced unasked. The preset path appends ".plist", so ".." becomes the plain file
    // name "...plist", which stays in the folder and is hidden by its leading dot.
    const Case cases[] = {
        {"the default set is replaced and stays unlisted", "Default Set", {"Alpha"}},
        {"a hidden name is written and never listed", ".Secret", {"Alpha"}},
        {"dots alone stay in the presets folder, hidden", "..", {"Alpha"}},
    };
    for (const Case& c : cases) {
        presets({{"Alpha", {}}});
        PresetWindow& w = openDrawer();
        settings()->PrefixFeld().SetText("Saved_");
        w.ButtSave().Push();
        addDialog()->AddEditFeld().SetText(c.name);
        addDialog()->PushButton1().Push();
        EXPECT_EQ(addDialog(), nullptr) << c.fault;
        EXPECT_EQ(valueOnDisk(presetPath(c.name), "NamePrefix"), "Saved_") << c.fault;
        EXPECT_EQ(rows(w), c.listed) << c.fault;
        EXPECT_TRUE(dialogs.Requests().isEmpty()) << c.fault;
        settings()->Close();
        settle();
        QFile::remove(presetPath(c.name));
    }
}

// A ":" or a "/" is told and the name cut before the first of them; the
// first button needs a name.
TEST_F(PresetCommands, TheNameRuleRefusesColonsAndSlashes) {
    // Typed text arrives key by key and pasted text in one piece, so the same rule gives different
    // names. Typing "a/b" loses the slash at once and the "b" still follows, which makes "ab";
    // pasting "ab:cd" is cut at the colon and leaves "ab" without the rest.
    struct Case {
        const char* fault;
        QString typed;
        QString pasted;
        QString name;
        QStringList messages;
    };
    const QString colon = presetrules::RefusedMessage(u':');
    const QString slash = presetrules::RefusedMessage(u'/');
    // Text with two refused characters gives one message, for the first of them: "x/y:z" is cut to
    // "x" at the slash, so the colon is never met. The length limit drops "y" and "z" of the 26
    // typed letters without a message.
    const Case cases[] = {
        {"a colon typed after a name", "Trip:", "", "Trip", {colon}},
        {"a colon typed into an empty field", ":", "", "", {colon}},
        {"a slash typed, then more", "a/b", "", "ab", {slash}},
        {"a pasted name keeps only what comes before the colon", "", "ab:cd", "ab", {colon}},
        {"a pasted path cannot lead out of the folder", "", "../Evil", "..", {slash}},
        {"the first refused character counts", "", "x/y:z", "x", {slash}},
        {"typing stops at 24 characters",
         "abcdefghijklmnopqrstuvwxyz",
         "",
         "abcdefghijklmnopqrstuvwx",
         {}},
    };
    presets({{"Alpha", {}}});
    PresetWindow& w = openDrawer();
    // The preset window stays open through both passes; only the name dialog is opened and
    // dismissed for each case.
    for (bool rename : {false, true}) {
        for (const Case& c : cases) {
            PresetNameDialog* dialog = openNameDialog(w, rename);
            ASSERT_NE(dialog, nullptr) << c.fault;
            fw::TextField& field = nameField(*dialog, rename);
            fw::PushButton& action = dialog->FindControl<fw::PushButton>("PushButton1");
            // The rename dialog starts with the selected preset's name, so the field is emptied
            // first. This happens before the messages are counted, so nothing it might cause is
            // charged to the case.
            field.SetText("");
            const qsizetype asked = dialogs.Texts().size();
            QTest::keyClicks(&field, c.typed);
            if (!c.pasted.isEmpty()) {
                QGuiApplication::clipboard()->setText(c.pasted);
                field.Paste();
            }
            EXPECT_EQ(field.Text(), c.name) << c.fault << (rename ? " (rename)" : " (add)");
            EXPECT_EQ(dialogs.Texts().mid(asked), c.messages) << c.fault;
            // The button follows the name that is left, not what was typed: after a lone ":" the
            // field is empty and the button stays disabled.
            EXPECT_EQ(action.Enabled(), !c.name.isEmpty()) << c.fault;
            // The second button dismisses the dialog without carrying out the command, so the
            // folder must be unchanged after all the cases.
            dialog->FindControl<fw::PushButton>("PushButton2").Push();
            settle();
        }
    }
    EXPECT_EQ(folderNames(), QStringList({".TempFolder", "Alpha.plist", "Default Set.plist"}));
}

// A name pasted from a text of several lines becomes one line, so no
// preset file is named with a line break.
TEST_F(PresetCommands, APastedLineBreakBecomesABlankInThePresetsFileName) {
    for (bool rename : {false, true}) {
        const char* dialogName = rename ? "rename" : "add";
        presets({{"Alpha", {}}});
        PresetWindow& w = openDrawer();
        PresetNameDialog* dialog = openNameDialog(w, rename);
        ASSERT_NE(dialog, nullptr) << dialogName;
        fw::TextField& field = nameField(*dialog, rename);
        // The paste has to replace the whole name; in the rename dialog it would otherwise join
        // the "Alpha" already there.
        field.selectAll();
        // The two-character line break must turn into a single blank, which gives "Trip Day" and
        // not a name with two blanks.
        QGuiApplication::clipboard()->setText("Trip\r\nDay");
        QTest::keySequence(&field, QKeySequence::Paste);
        QTest::keyClick(&field, Qt::Key_Return);
        // Renaming moves the only preset, so Alpha.plist is gone, while saving puts the new file
        // beside it.
        const QStringList expected =
            rename ? QStringList({".TempFolder", "Default Set.plist", "Trip Day.plist"})
                   : QStringList(
                         {".TempFolder", "Alpha.plist", "Default Set.plist", "Trip Day.plist"});
        EXPECT_EQ(folderNames(), expected) << dialogName;
        settings()->Close();
        settle();
        // Both passes produce this file, so it is removed to keep the second from starting with
        // the result of the first.
        QFile::remove(presetPath("Trip Day"));
    }
}

TEST_F(PresetCommands, AFailedSaveIsToldAndKeepsTheDialogAndTheOldFile) {
    struct Case {
        const char* fault;
        QString name;
        bool folderGone;
    };
    // The first case fails because the folder is missing at the moment of writing, the second
    // because a path handed to the system ends at its first NUL, so this name cannot be passed on
    // whole.
    const Case cases[] = {
        {"the presets folder has gone", "Alpha", true},
        {"a name holding NUL can name no file", QString("Al") + QChar(0) + "pha", false},
    };
    for (const Case& c : cases) {
        presets({{"Alpha", {{"NamePrefix", "A_"}}}});
        const QByteArray before = readBytes(presetPath("Alpha"));
        PresetWindow& w = openDrawer();
        w.ButtSave().Push();
        AddPresetWindow& add = *addDialog();
        add.AddEditFeld().SetText(c.name);
        // Saving as "Alpha" meets a listed name and so raises the replace question. OK lets the
        // save go on to the failure, and this is also why only the last text is compared below.
        dialogs.Answer(fw::Answer::Ok);
        const qsizetype asked = dialogs.Texts().size();
        const QString aside = prefs.path() + "/aside";
        if (c.folderGone) {
            // The folder is moved and not deleted, so the old preset can be compared once it is
            // back.
            ASSERT_TRUE(QDir().rename(PreferenceFiles::presetsFolder().path(), aside));
        }
        add.PushButton1().Push();
        if (c.folderGone) {
            // It has to be back before the checks read the preset and the folder, and before the
            // next case writes its presets.
            ASSERT_TRUE(QDir().rename(aside, PreferenceFiles::presetsFolder().path()));
        }
        EXPECT_EQ(dialogs.Texts().mid(asked).last(), NotSaved) << c.fault;
        // Comparing addresses shows that the same dialog stayed open, not that a new one took its
        // place.
        EXPECT_EQ(addDialog(), &add) << c.fault;
        EXPECT_EQ(add.AddEditFeld().Text(), c.name) << c.fault;
        EXPECT_EQ(readBytes(presetPath("Alpha")), before) << c.fault;
        EXPECT_EQ(folderNames(), QStringList({".TempFolder", "Alpha.plist", "Default Set.plist"}))
            << c.fault;
        settings()->Close();
        settle();
    }
}

TEST_F(PresetCommands, ASaveOverAPipeOrADeviceIsToldAndLeavesItAsItIs) {
    struct Case {
        const char* fault;
        // Creates the special item at the given path and reports whether that worked.
        bool (*make)(const QString&);
        bool throughLink; // the preset is a link to the item
    };
    const Case cases[] = {
        {"a preset linked to a pipe", makePipe, true},
        {"a preset linked to a device", makeCharDevice, true},
        {"a preset that is a pipe", makePipe, false},
    };
    for (const Case& c : cases) {
        presets({{"Alpha", {}}});
        const QString special = files.filePath("special");
        // With a link, the item is made at the separate path and Beta.plist points to it. Without
        // one, the item itself stands at the preset's path.
        ASSERT_TRUE(c.make(c.throughLink ? special : presetPath("Beta"))) << c.fault;
        if (c.throughLink) {
            ASSERT_TRUE(QFile::link(special, presetPath("Beta"))) << c.fault;
        }
        // Looks at the item itself and not at the link, so replacing or changing what the link
        // leads to would show.
        const Node before = nodeAt(c.throughLink ? special : presetPath("Beta"));
        const QStringList names = folderNames();
        PresetWindow& w = openDrawer();
        w.ButtSave().Push();
        AddPresetWindow& add = *addDialog();
        add.AddEditFeld().SetText("Beta");
        // An answer is ready in case Beta is listed and the replace question comes before the
        // failure.
        dialogs.Answer(fw::Answer::Ok);
        add.PushButton1().Push();
        EXPECT_EQ(dialogs.Texts().last(), NotSaved) << c.fault;
        EXPECT_EQ(addDialog(), &add) << c.fault;
        EXPECT_EQ(nodeAt(c.throughLink ? special : presetPath("Beta")), before) << c.fault;
        EXPECT_EQ(folderNames(), names) << c.fault << ": nothing left behind";
        settings()->Close();
        settle();
        // The preset goes first, and where it is a link, removing it leaves its target for the
        // next line. In the case without a link there is nothing at the second path, and that
        // removal simply has no effect.
        QFile::remove(presetPath("Beta"));
        QFile::remove(special);
    }
}

// ----------------------------------------------------------------------------
// Rename Preset

TEST_F(PresetCommands, RenamingNeverReplacesAFileAndTellsNothing) {
    // A refused rename is silent: the dialog closes, both files keep their bytes, and the row
    // stays selected. The cases therefore tell success from refusal by the files and the list and
    // never by a message.
    struct Case {
        const char* fault;
        QString name;
        bool defaultSetThere;
        bool renamed;
        QStringList listed;
        QString selected; // the preset the list then selects, none when empty
    };
    const Case cases[] = {
        {"a new name", "Gamma", true, true, {"Beta", "Gamma"}, "Gamma"},
        {"another preset's name changes nothing", "Beta", true, false, {"Alpha", "Beta"}, "Alpha"},
        {"its own name changes nothing", "Alpha", true, false, {"Alpha", "Beta"}, "Alpha"},
        {"the default set's name while it is there",
         "Default Set",
         true,
         false,
         {"Alpha", "Beta"},
         "Alpha"},
        {"the default set's name while it is missing", "Default Set", false, true, {"Beta"}, ""},
        {"a hidden name leaves the list", ".Alpha", true, true, {"Beta"}, ""},
    };
    // The main window is opened once for all cases, so that its menu and settings can be compared
    // before and after each rename.
    MainWindow& main = open();
    auto menuRows = [&main] {
        QStringList names;
        for (int row = 0; row < main.PresetMenu().ListCount(); ++row)
            names.append(main.PresetMenu().List(row));
        return names;
    };
    for (const Case& c : cases) {
        // Different prefixes make the two files differ, so their bytes show which preset ended up
        // under which name.
        presets({{"Alpha", {{"NamePrefix", "A_"}}}, {"Beta", {{"NamePrefix", "B_"}}}});
        const QByteArray alpha = readBytes(presetPath("Alpha"));
        const QByteArray beta = readBytes(presetPath("Beta"));
        PresetWindow& w = openDrawer();
        clickRow(w, 0);
        // The file disappears after the window has opened and the row is selected, so the rename
        // meets a folder that has changed meanwhile.
        if (!c.defaultSetThere) {
            ASSERT_TRUE(QFile::remove(presetPath("Default Set")));
        }
        // Used only if the default set was left in place; in the other case the file has just been
        // removed.
        const QByteArray defaultSet = readBytes(presetPath("Default Set"));
        // A copy by value, taken after the click has loaded Alpha, so that only the rename lies
        // between it and the comparison.
        const RenameSettings loaded = main.Settings();
        const QStringList menu = menuRows();
        w.ButtRename().Push();
        RenamePresetWindow* dialog = renameDialog();
        ASSERT_NE(dialog, nullptr) << c.fault;
        EXPECT_EQ(dialog->Title(), "Rename a Preset");
        EXPECT_EQ(dialog->PushButton1().Caption(), "Rename");
        EXPECT_EQ(dialog->RenameEditFeld().Text(), "Alpha") << c.fault;
        dialog->RenameEditFeld().SetText(c.name);
        QTest::keyClick(&dialog->RenameEditFeld(), Qt::Key_Return);

        EXPECT_EQ(renameDialog(), nullptr) << c.fault;
        EXPECT_EQ(QFileInfo::exists(presetPath("Alpha")), !c.renamed) << c.fault;
        if (c.renamed) {
            EXPECT_EQ(readBytes(presetPath(c.name)), alpha) << "only the name changes: " << c.fault;
        } else {
            EXPECT_EQ(readBytes(presetPath("Alpha")), alpha) << c.fault;
        }
        EXPECT_EQ(readBytes(presetPath("Beta")), beta) << c.fault;
        if (c.defaultSetThere) {
            EXPECT_EQ(readBytes(presetPath("Default Set")), defaultSet) << c.fault;
        }
        EXPECT_EQ(rows(w), c.listed) << c.fault;
        // The selection follows the preset to its new place: Alpha in row 0 becomes Gamma in row
        // 1. A name the list does not show leaves nothing selected.
        EXPECT_EQ(w.SelectedName(), c.selected) << c.fault;
        EXPECT_EQ(w.focusWidget(), &w.PresetList()) << c.fault;
        EXPECT_EQ(main.Settings(), loaded) << "no setting changes: " << c.fault;
        EXPECT_EQ(menuRows(), menu) << "the main menu follows on closing: " << c.fault;
        EXPECT_TRUE(dialogs.Requests().isEmpty()) << c.fault;
        settings()->Close();
        settle();
        // Covers each name a case can leave behind. The default set is written anew because one
        // case removes it and puts Alpha's content under its name.
        for (const QString& name : QStringList({"Alpha", "Beta", "Gamma", ".Alpha"}))
            QFile::remove(presetPath(name));
        writePreset("Default Set");
    }
}

TEST_F(PresetCommands, RenameAndDeleteDoNothingWithoutASelectedRow) {
    presets({{"Alpha", {}}});
    const QStringList before = folderNames();
    PresetWindow& w = openDrawer();
    press(w, Qt::Key_X); // enables both buttons, selects nothing
    ASSERT_TRUE(w.ButtRename().Enabled() && w.ButtDelete().Enabled());
    ASSERT_EQ(w.PresetList().ListIndex(), -1);
    // An empty name leads to exactly this path. Had either button acted on the empty selection,
    // this file would have been renamed or deleted, so its presence in the list below is the real
    // check.
    ASSERT_TRUE(writeBytes(presetPath(""), "a file named .plist"));
    w.ButtRename().Push();
    w.ButtDelete().Push();
    EXPECT_EQ(renameDialog(), nullptr);
    EXPECT_TRUE(dialogs.Requests().isEmpty()) << "no question, no dialog";
    EXPECT_EQ(folderNames(),
              QStringList({".TempFolder", ".plist", "Alpha.plist", "Default Set.plist"}));
}

// ----------------------------------------------------------------------------
// Delete Preset and Delete all Presets

TEST_F(PresetCommands, DeleteRemovesTheSelectedPresetAfterOk) {
    // After a deletion the row above is selected: removing row 1 of three leaves row 0. Removing
    // the only preset gives -1 and disables the three buttons, and Cancel changes neither the row
    // nor the buttons.
    struct Case {
        const char* fault;
        QStringList presets;
        int selected;
        fw::Answer answer;
        QStringList listed;
        int selectedAfter;
        QList<bool> buttons;
    };
    const Case cases[] = {
        {"one of several",
         {"Alpha", "Beta", "Gamma"},
         1,
         fw::Answer::Ok,
         {"Alpha", "Gamma"},
         0,
         {true, true, true}},
        {"Cancel keeps it",
         {"Alpha", "Beta"},
         1,
         fw::Answer::Cancel,
         {"Alpha", "Beta"},
         1,
         {true, true, true}},
        {"the only one", {"Alpha"}, 0, fw::Answer::Ok, {}, -1, {false, false, false}},
    };
    for (const Case& c : cases) {
        for (const QString& name : c.presets)
            writePreset(name);
        PresetWindow& w = openDrawer();
        clickRow(w, c.selected);
        // The name is taken from the case by row number, so each case has to list its presets in
        // the order the window shows them.
        const QString name = c.presets[c.selected];
        dialogs.Answer(c.answer);
        const qsizetype asked = dialogs.Requests().size();
        w.ButtDelete().Push();
        ASSERT_EQ(dialogs.Requests().size(), asked + 1) << c.fault;
        EXPECT_EQ(dialogs.Requests().back().text, presetrules::DeleteQuestion(name)) << c.fault;
        EXPECT_EQ(dialogs.Requests().back().kind, fw::DialogKind::OkCancel) << c.fault;
        // The file must exist exactly when the answer was Cancel.
        EXPECT_EQ(QFileInfo::exists(presetPath(name)), c.answer == fw::Answer::Cancel) << c.fault;
        EXPECT_EQ(rows(w), c.listed) << c.fault;
        EXPECT_EQ(w.PresetList().ListIndex(), c.selectedAfter) << c.fault;
        EXPECT_EQ(buttons(w), c.buttons) << c.fault;
        settings()->Close();
        settle();
        for (const QString& n : c.presets)
            QFile::remove(presetPath(n));
    }
}

TEST_F(PresetCommands, DeleteNeverEmptiesAFolderThatHoldsItems) {
    presets({{"Alpha", {}}});
    // The folder gets the preset ending as well, so the list shows it like a preset and Delete can
    // be aimed at it.
    const QString folder = presetPath("Folder");
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    PresetWindow& w = openDrawer();
    ASSERT_EQ(rows(w), QStringList({"Alpha", "Folder"}));
    // Row 1 is the folder. It is selected directly, without a click.
    w.PresetList().setListIndex(1);
    dialogs.Answer(fw::Answer::Ok);
    w.ButtDelete().Push();
    EXPECT_TRUE(QFileInfo::exists(folder + "/inside"));
    EXPECT_EQ(rows(w), QStringList({"Alpha", "Folder"})) << "what stays is listed again";
}

TEST_F(PresetCommands, DeleteAllKeepsTheDefaultSetHiddenItemsAndFoldersThatHoldItems) {
    presets({{"Alpha", {}}, {"Beta", {}}, {"Gamma", {}}});
    const QString dir = PreferenceFiles::presetsFolder().path();
    const QString outside = makeFile("outside.txt");
    // One item of each kind that has to survive: a foreign file, a hidden file, content of the
    // temporary folder, a full and an empty folder, and a link named like a preset.
    ASSERT_TRUE(writeBytes(dir + "/notes.txt", "x"));
    ASSERT_TRUE(writeBytes(dir + "/.hidden", "x"));
    ASSERT_TRUE(writeBytes(dir + "/.TempFolder/copy in progress", "x"));
    ASSERT_TRUE(QDir().mkpath(dir + "/Full/inside"));
    ASSERT_TRUE(QDir().mkpath(dir + "/Empty"));
    ASSERT_EQ(::symlink(outside.toUtf8().constData(), (dir + "/Link.plist").toUtf8().constData()),
              0);
    PresetWindow& w = openDrawer();

    dialogs.Answer(fw::Answer::Cancel);
    w.ButtDeleteAll().Push();
    // The link is listed because of its ending, while the notes file and the two folders without
    // it are not. Cancel has to leave all four rows.
    EXPECT_EQ(rows(w), QStringList({"Alpha", "Beta", "Gamma", "Link"}));

    dialogs.Answer(fw::Answer::Ok);
    w.ButtDeleteAll().Push();
    EXPECT_EQ(dialogs.Texts(),
              QStringList({presetrules::DeleteAllQuestion(), presetrules::DeleteAllQuestion()}));
    // Of all the items only the three real presets are gone. The link stays although the list
    // shows it, and the empty folder stays although nothing in it could be lost.
    EXPECT_EQ(folderNames(), QStringList({".TempFolder", ".hidden", "Default Set.plist", "Empty",
                                          "Full", "Link.plist", "notes.txt"}));
    EXPECT_TRUE(QFileInfo::exists(dir + "/Full/inside"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/.TempFolder/copy in progress"));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(rows(w), QStringList({"Link"})) << "only what is no preset is listed again";
    // The button is off although one row is left, so it depends on there being presets to delete
    // and not on the number of rows.
    EXPECT_FALSE(w.ButtDeleteAll().Enabled());
}

TEST_F(PresetCommands, DeleteAllDeletesPresetsOnly) {
    struct Case {
        const char* fault;
        QString name; // an item in the presets folder beside two presets
        // Puts the item in place and reports success. It is a std::function because one of the
        // cases captures the path of the outside file, which a plain function pointer could not
        // hold.
        std::function<bool(const QString&)> make;
    };
    const QString outside = makeFile("Kept elsewhere.plist");
    const Case cases[] = {
        {"a user's notes file", "notes.txt", [](const QString& p) { return writeBytes(p, "x"); }},
        {"a folder named like a preset", "Folder.plist",
         [](const QString& p) { return QDir().mkdir(p); }},
        {"a link named like a preset", "Link.plist",
         [&](const QString& p) { return QFile::link(outside, p); }},
        {"a pipe named like a preset", "Pipe.plist", makePipe},
        {"the default set", "Default Set.plist", [](const QString&) { return true; }},
    };
    for (const Case& c : cases) {
        presets({{"Alpha", {}}, {"Gamma", {}}});
        // The case names carry their own ending, so the path is built without presetPath, which
        // would add another.
        const QString item = PreferenceFiles::presetsFolder().child(c.name).path();
        ASSERT_TRUE(c.make(item)) << c.fault;
        const Node before = nodeAt(item);
        PresetWindow& w = openDrawer();
        dialogs.Answer(fw::Answer::Ok);
        w.ButtDeleteAll().Push();
        EXPECT_EQ(nodeAt(item), before) << c.fault << " stays";
        EXPECT_FALSE(QFileInfo::exists(presetPath("Alpha"))) << c.fault;
        EXPECT_FALSE(QFileInfo::exists(presetPath("Gamma"))) << c.fault;
        // Deleting or writing through the link would show here, in the file it points to.
        EXPECT_EQ(readBytes(outside), "x") << c.fault;
        EXPECT_FALSE(w.ButtDeleteAll().Enabled()) << c.fault;
        settings()->Close();
        settle();
        // The default set belongs to the folder and stays. FolderItem is used for the others
        // because one of them is a folder, which QFile::remove does not delete.
        if (c.name != "Default Set.plist") {
            ASSERT_TRUE(fw::FolderItem(item).remove()) << c.fault;
        }
    }
}

TEST_F(PresetCommands, DeleteAllActsOnlyOnARealPresetsFolder) {
    presets({{"Alpha", {}}});
    const QString dir = PreferenceFiles::presetsFolder().path();
    const QString real = makeFolder("real presets");
    // The real folder moves elsewhere and a link takes its old path. The presets can still be
    // reached by that path, so a command that followed the link would find files to delete.
    ASSERT_TRUE(QDir().rename(dir, real + "/moved"));
    ASSERT_EQ(::symlink((real + "/moved").toUtf8().constData(), dir.toUtf8().constData()), 0);
    PresetWindow& w = openDrawer();
    // With OK prepared, a question that is asked cannot be what saves the files; they have to
    // survive a confirmed command too.
    dialogs.Answer(fw::Answer::Ok);
    w.ButtDeleteAll().Push();
    EXPECT_TRUE(QFileInfo::exists(real + "/moved/Alpha.plist"));
    EXPECT_TRUE(QFileInfo::exists(real + "/moved/Default Set.plist"));
}

// ----------------------------------------------------------------------------
// Where the focus goes once a button's dialog has closed

// Each button that opens a dialog, pressed by Space, the dialog answered by
// keys: the focus is never left on a button whose next press deletes. It
// used to land on "Delete all Presets" after a rename, and to stay on a
// delete button after its question.
TEST_F(PresetCommands, NoDialogLeavesTheFocusOnADeleteButton) {
    enum class Focus { List, SaveButton };
    struct Case {
        const char* what;
        // A pointer to the member function lets the table name a button before any window exists;
        // each case applies it to its own window.
        fw::PushButton& (PresetWindow::*button)() const;
        const char* typed; // a name dialog's name, else the question's answer
        fw::Answer answer;
        Focus focus;
    };
    const Case cases[] = {
        {"Save as Preset", &PresetWindow::ButtSave, "Gamma", fw::Answer::Ok, Focus::SaveButton},
        {"Rename Preset", &PresetWindow::ButtRename, "Delta", fw::Answer::Ok, Focus::List},
        {"Delete Preset, OK", &PresetWindow::ButtDelete, nullptr, fw::Answer::Ok, Focus::List},
        {"Delete Preset, Cancel", &PresetWindow::ButtDelete, nullptr, fw::Answer::Cancel,
         Focus::List},
        {"Delete all Presets, Cancel", &PresetWindow::ButtDeleteAll, nullptr, fw::Answer::Cancel,
         Focus::List},
        {"Delete all Presets, OK", &PresetWindow::ButtDeleteAll, nullptr, fw::Answer::Ok,
         Focus::List},
    };
    for (const Case& c : cases) {
        presets({{"Alpha", {}}, {"Beta", {}}});
        PresetWindow& w = openDrawer();
        clickRow(w, 0);
        fw::PushButton& button = (w.*c.button)();
        // The button gets the focus and is pressed by Space, as from the keyboard, so the focus
        // starts on the very button that must not keep it if it deletes.
        button.setFocus();
        dialogs.Answer(c.answer);
        QTest::keyClick(&button, Qt::Key_Space);
        // Without a name the case is about a question, and that was already answered during the
        // key press above.
        if (c.typed) {
            PresetNameDialog* dialog = addDialog();
            if (!dialog)
                dialog = renameDialog();
            ASSERT_NE(dialog, nullptr) << c.what;
            fw::TextField& field = dialog->FindControl<fw::TextField>(
                c.button == &PresetWindow::ButtSave ? "AddEditFeld" : "RenameEditFeld");
            field.SetText(QString::fromLatin1(c.typed));
            QTest::keyClick(&field, Qt::Key_Return);
            // Both dialogs have to be gone before the focus is read, since the rule is about where
            // it rests afterwards.
            ASSERT_EQ(addDialog(), nullptr) << c.what;
            ASSERT_EQ(renameDialog(), nullptr) << c.what;
        }
        // The cast is needed because the two branches have different pointer types and must meet
        // in QWidget.
        QWidget* expected =
            c.focus == Focus::List ? static_cast<QWidget*>(&w.PresetList()) : &w.ButtSave();
        // focusWidget() tells which child of this window holds its focus, even while the window is
        // not the active one, so the check does not depend on the desktop activating it.
        EXPECT_EQ(w.focusWidget(), expected)
            << c.what << ": the focus is on "
            << (w.focusWidget() ? w.focusWidget()->objectName().toStdString() : "nothing");
        settings()->Close();
        settle();
        for (const QString& name : QStringList({"Alpha", "Beta", "Gamma", "Delta"}))
            QFile::remove(presetPath(name));
    }
}

// ----------------------------------------------------------------------------
// The name list mode without names

TEST_F(PresetCommands, SaveAndRenameNeedNamesInTheNameListMode) {
    // The stored mode and the window's mode are set apart, so the cases can show which of them
    // counts. In the last one the settings hold the name list mode while the window shows row 3,
    // and the command goes ahead without names.
    struct Case {
        const char* fault;
        int mode;          // the settings window's rename menu row
        QStringList names; // loaded in the settings window
        QString storedMode;
        bool refused;
    };
    const Case cases[] = {
        {"the name list mode without names", naming::NameListModeNumber, {}, "0", true},
        {"one empty name counts as loaded", naming::NameListModeNumber, {""}, "0", false},
        {"another mode needs no names", 3, {}, "0", false},
        {"only the mode the window shows counts",
         3,
         {},
         QString::number(naming::NameListModeNumber),
         false},
    };
    for (const Case& c : cases) {
        presets({{"Alpha", {{"RenameMenuIDX", c.storedMode}}}});
        for (bool rename : {false, true}) {
            PresetWindow& w = openDrawer();
            PrefWindow& prefs = *settings();
            clickRow(w, 0);
            // Makes sure the click has loaded the stored mode; otherwise the window and the
            // settings would not differ in the way the last case needs.
            ASSERT_EQ(MainWin().Settings().RenameMenuIndex, c.storedMode) << c.fault;
            // Mode and names are set after the click, so they are the latest state the command
            // finds in the window.
            prefs.RenameMenu().SetListIndex(c.mode);
            prefs.TempImportNameListArray = c.names;
            const qsizetype asked = dialogs.Texts().size();
            (rename ? w.ButtRename() : w.ButtSave()).Push();
            // The message depends on the command, so saving and renaming have to be refused with
            // their own texts, and an accepted command must add none.
            const QStringList expected =
                c.refused
                    ? QStringList({presetrules::NameListMissing(
                          rename ? presetrules::Command::Rename : presetrules::Command::Save)})
                    : QStringList();
            EXPECT_EQ(dialogs.Texts().mid(asked), expected) << c.fault;
            // Refusal has to come before the dialog: either a message is shown or the name dialog
            // opens, never both.
            const bool opened = rename ? renameDialog() != nullptr : addDialog() != nullptr;
            EXPECT_EQ(opened, !c.refused) << c.fault << (rename ? " (rename)" : " (save)");
            prefs.Close();
            settle();
        }
    }
}

} // namespace
