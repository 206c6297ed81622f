/*
 * Drives the settings window through its controls and compares what they show with the main
 * window's RenameSettings. Most of the cases change those settings first, open the window over
 * them, read the controls, and may then call SetPref() to see what is stored back. The mode,
 * folder, name-list and preset tests repeat this in a loop and close the window before the next
 * round. The last test widens the path to the disk: preset file, settings, window, settings,
 * preset file. The settings object is shared by the main window and the window under test, so the
 * order of changing, opening and storing decides each result.
 */
#include "mainwindow/mainwintest.h"

#include "naming/renamemode.h"
#include "presets/presetformat.h"
#include "settings/settingsforms.h"
#include "settings/ui/prefwindow.h"

#include <QTextStream>
#include <string>

namespace {

// The settings window over the main window's current settings.
struct SettingsTransfer : MainWinTest {
    // Opens the main window with the factory preset, changes its settings
    // as the test says, then opens the settings window over them.
    PrefWindow& openWith(const std::function<void(RenameSettings&)>& change) {
        // The change runs before PrefWin(), because the fields are expected to show what the
        // settings hold when the window opens. A setting changed later needs ShowLoadedPreset() to
        // reach the controls.
        MainWindow& main = open();
        change(main.Settings());
        return PrefWin();
    }
    // A reference to the live settings, not a snapshot: an expectation written after SetPref()
    // sees the stored values. Take a copy where the state before a call has to be kept.
    static RenameSettings& settings() { return MainWin().Settings(); }
    // The names come out in the order of panels(), and the tests compare whole vectors, so an
    // expected list has to follow that order as well.
    static std::vector<QString> visiblePanels(PrefWindow& w) {
        std::vector<QString> shown;
        for (fw::Control* panel : panels(w))
            if (panel->Visible())
                shown.push_back(panel->Name());
        return shown;
    }
    // A panel that is not listed here cannot be reported by visiblePanels(), so the mode tests
    // would neither miss it nor notice it shown in the wrong mode. Reordering the list breaks
    // expectations such as IDXGroupBox, PreGroupBox, SufGroupBox for mode 0.
    static std::vector<fw::Control*> panels(PrefWindow& w) {
        return {&w.IDXGroupBox(),           &w.PreGroupBox(),          &w.SufGroupBox(),
                &w.AddRandomPrefGroupBox(), &w.AddRandomSufGroupBox(), &w.RepGroupBox(),
                &w.ExtGroupBox(),           &w.CharGroupBox(),         &w.TruncateGroupBox(),
                &w.IDXRomGroupBox(),        &w.PrefSufRomGroupBox(),   &w.AddAtPositionGroupBox(),
                &w.ImportNamelistGroupBox()};
    }
    QString writeNameList(const QString& name, const QString& text) {
        const QString path = files.filePath(name);
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions need a function returning
        // void. A failed write is reported, yet the path is still returned and the test goes on.
        EXPECT_TRUE(writeBytes(path, text.toUtf8()));
        return path;
    }
};

TEST_F(SettingsTransfer, EveryControlStandsWhereTheLayoutPutsIt) {
    // The mode is fixed because it moves panels: row 2 puts the prefix panel at top 102, while row
    // 0 puts it at 142. The positions are compared with the layout table as they stand in mode 0.
    PrefWindow& w = openWith([](RenameSettings& s) { s.RenameMenuIndex = "0"; });
    w.Show();
    // Delivers the events that showing the window has queued, so the geometry is read after they
    // have taken effect.
    QCoreApplication::processEvents();
    int checked = 0;
    for (const fw::ControlRow& row : PrefWinLayout) {
        auto& control = w.FindControl<fw::Control>(QString::fromUtf8(row.name));
        const QRect expected(row.left, row.top, row.width, row.height);
        EXPECT_EQ(QRect(control.Left(), control.Top(), control.Width(), control.Height()), expected)
            << row.name;
        ++checked;
    }
    EXPECT_EQ(size_t(checked), std::size(PrefWinLayout));
}

TEST_F(SettingsTransfer, TheControlsOfATabLieOnItsPage) {
    PrefWindow& w = openWith([](RenameSettings& s) { s.PrefTabIndex = 0; });
    // Qt's isVisible() is true only if the widget and all its parents are shown. Without Show()
    // the expectations of visible controls would fail, and with it the result tells which tab page
    // is in front.
    w.Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.RenameMenu().isVisible());
    EXPECT_FALSE(w.UseCopyFileBox().isVisible()) << "the options page is not shown";
    // Switching the tab by its value alone has to swap the pages: index 0 carries the rename menu,
    // index 1 the copy box.
    w.PrefMenuTab().SetValue(1);
    EXPECT_TRUE(w.UseCopyFileBox().isVisible());
    EXPECT_FALSE(w.RenameMenu().isVisible());
    EXPECT_TRUE(w.SaveButton().isVisible()) << "the buttons below the tabs stay";
}

TEST_F(SettingsTransfer, EachStoredModeShowsItsPanels) {
    struct Case {
        const char* mode;
        std::vector<QString> panels;
    };
    // Case::mode is a bare pointer, and one case points into this string, so it has to outlive the
    // table and the loop.
    const std::string nameList = std::to_string(naming::NameListModeNumber);
    // An empty mode is expected to open like mode 0. Modes 3 and 4 split the pair that mode 2
    // shows together: the prefix panel alone, then the suffix panel alone.
    const Case cases[] = {
        {"0", {"IDXGroupBox", "PreGroupBox", "SufGroupBox"}},
        {"", {"IDXGroupBox", "PreGroupBox", "SufGroupBox"}},
        {"2", {"PreGroupBox", "SufGroupBox"}},
        {"3", {"PreGroupBox"}},
        {"4", {"SufGroupBox"}},
        {"5", {"AddRandomPrefGroupBox"}},
        {"6", {"AddRandomSufGroupBox"}},
        {"8", {"RepGroupBox"}},
        {"10", {"ExtGroupBox"}},
        {"12", {"CharGroupBox"}},
        {"16", {"TruncateGroupBox"}},
        {"19", {"IDXRomGroupBox"}},
        {"20", {"PrefSufRomGroupBox"}},
        {"22", {"AddAtPositionGroupBox"}},
        {nameList.c_str(), {"ImportNamelistGroupBox"}},
    };
    for (const Case& c : cases) {
        PrefWindow& w = openWith([&](RenameSettings& s) { s.RenameMenuIndex = c.mode; });
        EXPECT_EQ(visiblePanels(w), c.panels) << "mode " << c.mode;
        w.Close();
        // Carries out posted deletions at once, so the next round does not start with an old
        // window still waiting to be deleted. The reference w must not be used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A preset loaded while the window is open shows its own mode, whichever of
// the table's modes that is, and not the one shown before.
TEST_F(SettingsTransfer, APresetInEveryModeLoadsIntoThatMode) {
    for (const naming::RenameRule rule : naming::RenameRules) {
        const int mode = naming::renameModeNumber(rule);
        // Picks a mode that differs from the one under test: the last rule when testing the first,
        // otherwise the first. With equal modes the test would pass even if ShowLoadedPreset() did
        // nothing.
        const int other = naming::renameModeNumber(rule == naming::RenameRules.front()
                                                       ? naming::RenameRules.back()
                                                       : naming::RenameRules.front());
        PrefWindow& w =
            openWith([&](RenameSettings& s) { s.RenameMenuIndex = QString::number(other); });
        // Proves the starting point. The menu's row index is the mode number itself, so both can
        // be compared directly.
        ASSERT_EQ(w.RenameMenu().ListIndex(), other);
        settings().RenameMenuIndex = QString::number(mode);
        w.ShowLoadedPreset();
        EXPECT_EQ(w.RenameMenu().ListIndex(), mode) << "mode " << mode;
        const settingsforms::ModeLayout* layout = settingsforms::ModeLayoutFor(mode);
        // Fatal, because the next line reads through the pointer. Only the number of shown panels
        // is compared here; their names are checked for the modes of the test above.
        ASSERT_NE(layout, nullptr) << "mode " << mode;
        EXPECT_EQ(int(visiblePanels(w).size()), layout->panelCount) << "mode " << mode;
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SettingsTransfer, TheNameListModeIsOfferedAfterTheLayoutsRows) {
    const QString nameList = QString::number(naming::NameListModeNumber);
    PrefWindow& w = openWith([&](RenameSettings& s) { s.RenameMenuIndex = nameList; });
    const int laidOut = int(naming::RenameMenuRows.size());
    // The name-list rows are appended to the laid-out ones, so the first of them has the index
    // laidOut. It is a separator, shown as "-".
    EXPECT_EQ(w.RenameMenu().ListCount(), laidOut + int(naming::NameListModeRows.size()));
    EXPECT_EQ(w.RenameMenu().List(laidOut), "-");
    EXPECT_EQ(w.RenameMenu().ListIndex(), naming::NameListModeNumber);
    // Storing writes the row index back as text, which must give the same string the window was
    // opened with.
    w.SetPref();
    EXPECT_EQ(settings().RenameMenuIndex, nameList);
}

TEST_F(SettingsTransfer, SwitchingModesMovesTheAffixPanelsWithTheirFields) {
    PrefWindow& w = openWith([](RenameSettings& s) { s.RenameMenuIndex = "0"; });
    struct Step {
        int row;
        int prefixTop;
        int suffixTop;
        bool prefixShown;
        bool suffixShown;
    };
    // The steps run on one window, so their order counts. A hidden panel is expected where the
    // step before had it: the prefix panel at 102 in row 4, the suffix panel at 142 in row 3. Row
    // 1 must leave the state of row 0 as it was.
    const Step steps[] = {
        {2, 102, 178, true, true}, {4, 102, 142, false, true}, {3, 142, 142, true, false},
        {0, 142, 198, true, true}, {1, 142, 198, true, true}, // a separator row changes nothing
    };
    for (const Step& s : steps) {
        w.RenameMenu().SetListIndex(s.row);
        EXPECT_EQ(w.PreGroupBox().Top(), s.prefixTop) << "row " << s.row;
        EXPECT_EQ(w.SufGroupBox().Top(), s.suffixTop) << "row " << s.row;
        // A field's top is counted in the same coordinates as its panel's, so it has to move along
        // with the panel. In row 2 the prefix field is expected at 102 + 15 = 117, in row 3 at 142
        // + 15 = 157.
        EXPECT_EQ(w.PrefixFeld().Top(), s.prefixTop + 15) << "children keep their offsets";
        EXPECT_EQ(w.SuffixFeld().Top(), s.suffixTop + 15) << "children keep their offsets";
        EXPECT_EQ(w.PreGroupBox().Visible(), s.prefixShown) << "row " << s.row;
        EXPECT_EQ(w.SufGroupBox().Visible(), s.suffixShown) << "row " << s.row;
    }
    w.RenameMenu().SetListIndex(13);
    EXPECT_EQ(w.CharHandlingField().Text(),
              "All characters of each word will be converted to uppercase.");
    w.RenameMenu().SetListIndex(17);
    EXPECT_EQ(w.TruncateText2().Text(), "Characters from right.");
}

TEST_F(SettingsTransfer, FieldsShowTheSettingsInTheirForms) {
    // The values are chosen so that the kinds of field differ on zero: TruncatePiece and
    // RomAddPrefix show it as empty, AddAtPos and NameIncrement as "0", and the roman number and
    // step as "1". The number 1 with the format "000" shows as "001".
    PrefWindow& w = openWith([](RenameSettings& s) {
        s.NameNummer = 1;
        s.NameNummerFormat = "000";
        s.NameIncrement = 0;
        s.TruncatePiece = 0;
        s.RomAddPrefix = 0;
        s.RomAddSuffix = 12;
        s.AddAtPos = 0;
        s.RomNameNummer = 0;
        s.RomNameIncrement = 0;
        s.NameFind = "#W-S#";
        s.NameReplace = " ";
        // The range ends are text, so their leading zeros must survive. Each of the four random
        // settings feeds two fields, one in the prefix panel and one in the suffix panel.
        s.RandomRangeU = "007";
        s.RandomRangeO = "0999";
        s.RandomPrefix = "<";
        s.RandomSuffix = ">";
        s.PrefTabIndex = 1;
        s.MenuPrefix = 6;
        s.PrefixDSepIDX = 5;
    });
    struct Case {
        // A reference into the window, so the table is valid only while the window lives.
        fw::TextField& field;
        const char* shown;
    };
    const Case cases[] = {
        {w.NummerFeld(), "001"},
        {w.IncrementFeld(), "0"},
        {w.TruncateField(), ""},
        {w.PrefixAddRomFeld(), ""},
        {w.SuffixAddRomFeld(), "12"},
        {w.AddAtPositionField(), "0"},
        {w.NummerRomFeld(), "1"},
        {w.IncrementRomFeld(), "1"},
        {w.FindFeld(), "#W-S#"},
        {w.ReplaceFeld(), " "},
        {w.PrefRandomURangeFeld(), "007"},
        {w.SufRandomURangeFeld(), "007"},
        {w.PrefRandomORangeFeld(), "0999"},
        {w.SufRandomORangeFeld(), "0999"},
        {w.PrefPrefRandomFeld(), "<"},
        {w.SufPrefRandomFeld(), "<"},
        {w.PrefSufRandomFeld(), ">"},
        {w.SufSufRandomFeld(), ">"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field.Text(), c.shown) << c.field.Name().toStdString();
    // Here opening the window does write to the settings: the zero is replaced in them, not just
    // in the field.
    EXPECT_EQ(settings().RomNameNummer, 1) << "a zero roman number is made usable";
    EXPECT_EQ(settings().RomNameIncrement, 1);
    EXPECT_EQ(w.PrefMenuTab().Value(), 1);
    EXPECT_EQ(w.PrefixMenu().ListIndex(), 6);
    EXPECT_EQ(w.PrefixMDSep().ListIndex(), 5);
    EXPECT_EQ(w.MWCurrentPreset().Text(), "Default Set");
}

TEST_F(SettingsTransfer, RowsTheControlsLackNeverFailTheOpening) {
    // The values lie outside the rows the controls offer. The tab falls back to 0, the menus to
    // -1, meaning no row. PrefixDSepIDX and ImportFileListSep have no expectation of their own;
    // they just must not stop the window from opening.
    PrefWindow& w = openWith([](RenameSettings& s) {
        s.PrefTabIndex = 7;
        s.MenuPrefix = 99;
        s.MenuSuffix = -3;
        s.PrefixDSepIDX = 6;
        s.ImportFileListSep = 4;
        s.RenameMenuIndex = "99";
    });
    EXPECT_EQ(w.PrefMenuTab().Value(), 0);
    EXPECT_EQ(w.PrefixMenu().ListIndex(), -1);
    EXPECT_EQ(w.SuffixMenu().ListIndex(), -1);
    EXPECT_EQ(w.RenameMenu().ListIndex(), -1);
    w.SetPref();
    // The missing row is stored in two ways: a date menu turns -1 into 0, while the rename menu
    // writes the -1 as it is.
    EXPECT_EQ(settings().MenuPrefix, 0) << "a date menu without a row stores no stamp";
    EXPECT_EQ(settings().RenameMenuIndex, "-1");
}

TEST_F(SettingsTransfer, TheDefaultFolderDecidesCopyAndMove) {
    const QString folder = makeFolder("target");
    const QString file = makeFile("plain.txt");
    // The path and the first two flags are stored before opening; the remaining members are what
    // the window must show.
    struct Case {
        const char* fault;
        QString path;
        bool copy;
        bool move;
        bool enabled;
        QColor colour;
        bool copyShown;
        bool moveShown;
    };
    // The folder has to exist, be a directory and be given by an absolute path. Otherwise both
    // boxes are off and disabled, and the path is coloured QColor(220, 0, 0). With a usable folder
    // and both flags stored, only the copy box is on.
    const Case cases[] = {
        {"no folder: both boxes off and disabled", "", true, false, false, QColor(220, 0, 0), false,
         false},
        {"an existing folder offers both", folder, false, true, true, QColor(0, 0, 0), false, true},
        {"copy wins when both are stored", folder, true, true, true, QColor(0, 0, 0), true, false},
        {"a gone folder turns the stored box off", folder + "/gone", true, false, false,
         QColor(220, 0, 0), false, false},
        {"a plain file is no target folder", file, true, false, false, QColor(220, 0, 0), false,
         false},
        {"a relative path is no target folder", "target", true, false, false, QColor(220, 0, 0),
         false, false},
    };
    for (const Case& c : cases) {
        PrefWindow& w = openWith([&](RenameSettings& s) {
            s.DefaultTargetFolder = c.path;
            s.UseCopyFile = c.copy;
            s.UseMoveFile = c.move;
        });
        // The path is shown even when it cannot be used, so the user can see which one is meant.
        EXPECT_EQ(w.TargetFolderMonitorFeld().Text(), c.path) << c.fault;
        EXPECT_EQ(w.TargetFolderMonitorFeld().TextColor(), c.colour) << c.fault;
        EXPECT_EQ(w.UseCopyFileBox().Enabled(), c.enabled) << c.fault;
        EXPECT_EQ(w.UseMoveFileBox().Enabled(), c.enabled) << c.fault;
        EXPECT_EQ(w.UseCopyFileBox().Value(), c.copyShown) << c.fault;
        EXPECT_EQ(w.UseMoveFileBox().Value(), c.moveShown) << c.fault;
        // The box may be off while the setting is still true, as with the missing folder: opening
        // adjusts the display and leaves the stored flag alone.
        EXPECT_EQ(settings().UseCopyFile, c.copy) << "opening changes no setting: " << c.fault;
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SettingsTransfer, CopyAndMoveExcludeEachOther) {
    const QString folder = makeFolder("target");
    // An existing folder is needed first, since without one both boxes are disabled.
    PrefWindow& w = openWith([&](RenameSettings& s) { s.DefaultTargetFolder = folder; });
    w.UseCopyFileBox().SetValue(true);
    // Setting one box in code must clear the other, in both directions, so the exclusion does not
    // depend on a mouse click.
    w.UseMoveFileBox().SetValue(true);
    EXPECT_FALSE(w.UseCopyFileBox().Value());
    w.UseCopyFileBox().SetValue(true);
    EXPECT_FALSE(w.UseMoveFileBox().Value());
}

TEST_F(SettingsTransfer, TheNameListIsShownOnlyWhileItsFileExists) {
    // The names shown come from the array set below, not from this file's content: the last case
    // uses the same file with an empty array and expects no rows. The file merely has to exist.
    const QString list = writeNameList("names.txt", "a,b,c");
    struct Case {
        const char* fault;
        QString path;
        QStringList names;
        int rows;
        bool reload;
        QColor colour;
    };
    const Case cases[] = {
        {"a loaded list is listed", list, {"a", "b", "c"}, 3, true, QColor(89, 89, 89)},
        {"a list whose file is gone is not",
         list + ".gone",
         {"a", "b", "c"},
         0,
         false,
         QColor(217, 0, 0)},
        {"the factory text names no file", "No Name List File", {}, 0, false, QColor(217, 0, 0)},
        {"a file without names lists nothing", list, {}, 0, false, QColor(217, 0, 0)},
    };
    for (const Case& c : cases) {
        PrefWindow& w = openWith([&](RenameSettings& s) {
            s.ImportFileListPath = c.path;
            MainWin().Derived().ImportFileListArray = c.names;
        });
        EXPECT_EQ(w.Listbox1().ListCount(), c.rows) << c.fault;
        // The window's own list follows the rows shown. With the file gone it stays empty,
        // although the main window still holds three names.
        EXPECT_EQ(w.TempImportNameListArray.size(), c.rows) << c.fault;
        EXPECT_EQ(w.ButtNameListFileRL().Enabled(), c.reload) << c.fault;
        EXPECT_EQ(w.NameListFilePathFeld().TextColor(), c.colour) << c.fault;
        if (c.rows == 3) {
            // Rows are counted from 0, but the first column shows a number counted from 1: row 2
            // holds "3" and the third name, "c".
            EXPECT_EQ(w.Listbox1().Cell(2, 0), "3");
            EXPECT_EQ(w.Listbox1().Cell(2, 1), "c");
        }
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SettingsTransfer, TheLastIndexIsShownInsteadOfTheFirstNumber) {
    // With the last index in use but still 0, opening copies the first number into it: 5, shown as
    // "05" in the format "00".
    PrefWindow& w = openWith([](RenameSettings& s) {
        s.NameNrLastStatus = true;
        s.NameNrLast = 0;
        s.NameNummer = 5;
        s.NameNummerFormat = "00";
    });
    EXPECT_EQ(settings().NameNrLast, 5) << "an unset last index starts from the first number";
    EXPECT_FALSE(w.NummerFeld().Enabled());
    EXPECT_EQ(w.NummerFeld().Text(), "05");
    // The field is disabled but can still be filled by code. The 77 stands for a last index that
    // must not end up in NameNummer when storing.
    w.NummerFeld().SetText("77");
    w.SetPref();
    EXPECT_EQ(settings().NameNummer, 5) << "the first number is not taken from the last index";
    EXPECT_TRUE(settings().NameNrLastStatus);
    // Switching the box off fills the field again from the first number, so the 77 is gone.
    w.LastIndexBox().SetValue(false);
    EXPECT_TRUE(w.NummerFeld().Enabled());
    EXPECT_EQ(w.NummerFeld().Text(), "05");
}

// Storing a window that nobody edited gives back the settings it was
// filled from, but for the rules of storing itself.
TEST_F(SettingsTransfer, StoringUntouchedKeepsTheSettings) {
    const QString folder = makeFolder("target");
    RenameSettings before;
    PrefWindow& w = openWith([&](RenameSettings& s) {
        s.PrefTabIndex = 1;
        s.RenameMenuIndex = "19";
        s.NameNummer = 3;
        s.NameNummerFormat = "000";
        s.NameIncrement = 2;
        s.NamePrefix = "pre ";
        s.NameSuffix = "_suf";
        // Each separator is set as a row and its text, and the two must agree, because storing
        // derives the text from the row. Row 3 goes with "-", for example, as its en dash is
        // stored as a hyphen.
        s.PrefixDSepIDX = 1;
        s.PrefixDSep = "/";
        s.PrefixPSepIDX = 3;
        s.PrefixPSep = "-";
        s.SuffixDSepIDX = 2;
        s.SuffixDSep = ".";
        s.SuffixSSepIDX = 4;
        s.SuffixSSep = ",";
        s.PrefixAddA = true;
        s.MenuPrefix = 2;
        s.MenuSuffix = 15;
        s.NameFind = "old";
        s.NameReplace = "new";
        s.DefaultTargetFolder = folder;
        s.UseMoveFile = true;
        s.AddFilesStatus = true;
        s.OFDateStatus = true;
        s.QuitAfterJob = true;
        s.SubFolderStatus = true;
        s.FileExtensionNEW = "jpeg";
        s.NameNrLast = 40;
        s.TruncatePiece = 4;
        s.RomNameNummer = 12;
        s.RomNameIncrement = 3;
        s.RomNamePrefix = "Vol ";
        s.RomNameSuffix = "!";
        s.RomAddPrefix = 9;
        s.RomAddPrefixSep = "_";
        s.RomAddSuffix = 0;
        s.RomAddSuffixSep = "";
        s.AddAtPos = 2;
        s.AddAtPosText = "###";
        // The range is already in ascending order; a reversed one would be swapped on storing and
        // the comparison would fail.
        s.RandomRangeU = "010";
        s.RandomRangeO = "0999";
        s.RandomPrefix = "[";
        s.RandomSuffix = "]";
        // The copy is taken before the window opens, so a change made by opening would show up as
        // a difference too, not just one made by storing.
        before = s;
    });
    w.SetPref();
    EXPECT_EQ(settings(), before);
}

TEST_F(SettingsTransfer, StoringFollowsItsRules) {
    PrefWindow& w = openWith([](RenameSettings&) {});
    w.PrefixMDSep().SetListIndex(3);
    w.PrefixMPSep().SetListIndex(5);
    w.FindFeld().SetText(" ");
    w.ReplaceFeld().SetText("  ");
    w.PrefixAddRomSepFeld().SetText(" ");
    w.PrefixFeld().SetText(" ");
    // Two empty steps with different results: the plain one is stored as 1, the roman one as 0.
    // The roman zero is turned into 1 when a window is next opened over it.
    w.IncrementFeld().SetText("");
    w.IncrementRomFeld().SetText("");
    // The lower end is above the upper one, so storing swaps them: 500 and 20 become 20 and 500.
    w.PrefRandomURangeFeld().SetText("500");
    w.PrefRandomORangeFeld().SetText("20");
    // One field yields two settings: the number 42 and the format "0000", one zero for each digit
    // typed.
    w.NummerFeld().SetText("0042");
    // These two were not edited, so they are noted before SetPref() to show that storing leaves
    // them alone.
    const QString folderBefore = settings().DefaultTargetFolder;
    const int32_t lastBefore = settings().NameNrLast;
    w.SetPref();
    const RenameSettings& s = settings();
    EXPECT_EQ(s.PrefixDSep, "-") << "the en dash is stored as a hyphen";
    EXPECT_EQ(s.PrefixDSepIDX, 3);
    EXPECT_EQ(s.PrefixPSep, " ") << "the file, not the settings, holds the white-space token";
    EXPECT_EQ(s.PrefixPSepIDX, 5);
    EXPECT_EQ(s.NameFind, " ");
    EXPECT_EQ(s.NameReplace, "  ");
    EXPECT_EQ(s.RomAddPrefixSep, " ");
    EXPECT_EQ(s.NamePrefix, " ") << "a prefix of one space is no token";
    EXPECT_EQ(s.NameIncrement, 1) << "no step of 0";
    EXPECT_EQ(s.RomNameIncrement, 0) << "the roman step is stored as read";
    EXPECT_EQ(s.RandomRangeU, "20");
    EXPECT_EQ(s.RandomRangeO, "500");
    EXPECT_EQ(s.NameNummer, 42);
    EXPECT_EQ(s.NameNummerFormat, "0000") << "the format follows the digits typed";
    EXPECT_EQ(s.DefaultTargetFolder, folderBefore);
    EXPECT_EQ(s.NameNrLast, lastBefore);
}

TEST_F(SettingsTransfer, ClosingAfterAFailedReloadLeavesNoTokenInTheSettings) {
    MainWindow& main = open();
    PrefWindow& w = PrefWin();
    w.FindFeld().SetText(" ");
    w.PrefixMDSep().SetListIndex(5);
    // Stores the space into the main window's settings, so there is something for the closing to
    // spoil.
    w.SetPref();
    ASSERT_EQ(main.Settings().NameFind, " ");
    // No such row, its preset gone: nothing is loaded again.
    main.PreS = 9;
    // The file has to be gone before Close(), otherwise the preset could be loaded again and
    // replace the values this test looks at.
    ASSERT_TRUE(QFile::remove(PreferenceFiles::presetFile(main.PresetMenu().Text()).path()));
    w.Close();
    // The one recorded message shows that the failed load was noticed. The settings must then keep
    // the plain space and not the token used in files.
    EXPECT_EQ(dialogs.Texts(), QStringList({"Message '9991"}));
    EXPECT_EQ(main.Settings().NameFind, " ");
    EXPECT_EQ(main.Settings().PrefixDSep, " ");
}

} // namespace

namespace {

// Every pair in the order a saved preset holds them: the factory's values
// as saving writes them, with some changed.
fw::PlistPairs savedPairs(const fw::PlistPairs& changes) {
    // Values are replaced in place, so the order of the factory's pairs is kept, which the later
    // comparison of bytes relies on. A changed key that the factory list lacks is ignored without
    // notice, so check the spelling of a new case's keys.
    fw::PlistPairs pairs = factoryPresetPairs();
    for (auto& [key, value] : pairs) {
        // Saving writes these numbers as "0" where the factory preset leaves them empty. This
        // comes before the changes, so a case can still set its own value.
        if (value.isEmpty() && (key == "TruncateP" || key == "RomAddPre" || key == "RomAddSuf"))
            value = "0";
        for (const auto& [changed, text] : changes) {
            if (key == changed)
                value = text;
        }
    }
    return pairs;
}

} // namespace

// A preset read into the settings, shown in the window, stored back and
// written again is the same file byte for byte, and the settings the same
// as the file gave them.
TEST_F(SettingsTransfer, APresetComesBackByteForByteThroughTheWindow) {
    // The folder must really exist: one case stores UseCopyFile as True, and without a usable
    // target the copy box would open switched off.
    const QString folder = makeFolder("target");
    const QString list = writeNameList("names.txt", "Anna,Bert");
    struct Case {
        const char* fault;
        fw::PlistPairs changes;
        // Checks the window between loading and storing, so that a value which comes back
        // unchanged was also shown in its proper form.
        std::function<bool(PrefWindow&)> shown;
    };
    const Case cases[] = {
        {"a lone space is the token in the file and a space in the window",
         {{"NameFind", "#W-S#"}, {"RomAddPreSep", "#W-S#"}, {"RenameMenuIDX", "8"}},
         [](PrefWindow& w) {
             return w.FindFeld().Text() == " " && w.PrefixAddRomSepFeld().Text() == " ";
         }},
        {"zero shown as empty is stored as zero",
         {{"TruncateP", "0"}, {"RomAddSuf", "0"}, {"RenameMenuIDX", "16"}},
         [](PrefWindow& w) { return w.TruncateField().Text().isEmpty(); }},
        {"a Boolean",
         {{"SubFolder", "True"}, {"PreAddA", "True"}},
         [](PrefWindow& w) { return w.SubFolderBox().Value() && w.PrefixMenuAdd().Value(); }},
        {"a separator row of one space keeps its row and its token",
         {{"PDSepIDX", "5"}, {"PDSep", "#W-S#"}, {"SSSepIDX", "3"}, {"SSSep", "-"}},
         [](PrefWindow& w) {
             // The row shows an en dash while the file holds "-", so the text shown and the text
             // stored differ on purpose.
             return w.PrefixMDSep().Text() == " " && w.SuffixMSSep().Text() == "\u2013";
         }},
        // Loading a preset that uses its last index starts from it.
        {"the last index stays while the field shows it",
         {{"NameLastIndex", "True"},
          {"NameLastIndexValue", "12"},
          {"NameNummer", "12"},
          {"NameNummerFormat", "000"}},
         [](PrefWindow& w) { return w.NummerFeld().Text() == "012"; }},
        {"a path",
         {{"ImportFileListPath_", list},
          {"RenameMenuIDX", QString::number(naming::NameListModeNumber)},
          {"UseCopyFile", "True"}},
         [&](PrefWindow& w) {
             // The file "Anna,Bert" gives two rows, so loading the preset has read the list as
             // well. The lambda captures the paths by reference; they live as long as the test.
             return w.NameListFilePathFeld().Text() == list && w.Listbox1().ListCount() == 2 &&
                    w.TargetFolderMonitorFeld().Text() == folder;
         }},
    };
    MainWindow& main = open();
    // Separate files for reading and writing, so the result is compared with an untouched source.
    const fw::FolderItem read = PreferenceFiles::presetFile("Read");
    const fw::FolderItem written = PreferenceFiles::presetFile("Written");
    for (const Case& c : cases) {
        fw::PlistPairs pairs = savedPairs(c.changes);
        for (auto& [key, value] : pairs) {
            // The path is known only at run time and is needed in all the cases, so it is filled
            // in here instead of in the table.
            if (key == "DefaultTargetFolder")
                value = folder;
        }
        ASSERT_TRUE(fw::writePlist(read, pairs)) << c.fault;
        main.GetPrefFile(read);
        // A copy, not a reference: SetPref() writes into the same settings object, and a reference
        // would be compared with itself.
        const RenameSettings loaded = main.Settings();
        PrefWindow& w = PrefWin();
        EXPECT_TRUE(c.shown(w)) << c.fault;
        w.SetPref();
        EXPECT_EQ(main.Settings(), loaded) << c.fault;
        bool saved = false;
        // The result arrives through a callback and is tested right after the call, so the
        // callback has to run before SavePref() returns.
        w.SavePref(written, [&saved](bool done) { saved = done; });
        ASSERT_TRUE(saved) << c.fault;
        // The pairs are compared before the raw bytes, as a difference in a key or value is easier
        // to read there. The bytes then cover the rest of the file's form.
        EXPECT_EQ(pairsOnDisk(written.path()), pairs) << c.fault;
        EXPECT_EQ(readBytes(written.path()).toStdString(), readBytes(read.path()).toStdString())
            << c.fault;
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Checked once after the loop: no case may have asked the user anything, neither on loading
    // nor on saving or closing.
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}
