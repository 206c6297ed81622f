/*
 * Drives the settings window with synthetic keystrokes, menu choices and pastes, then checks the
 * example label, the fields and the stored settings. The fixture pins the clock and the locale, so
 * that dates come out as fixed text. Each test resets the main window's settings through
 * openEmpty, which closes a window still open before it opens the next one. Edits change only the
 * fields and the label until SetPref writes them back, except that the last-index box writes at
 * once. Most tests run a table of cases, and some of them keep one window, so that a step starts
 * from what the step before left.
 */
#include "mainwindow/mainwintest.h"

#include "naming/renamemode.h"

#include "settings/ui/prefwindow.h"

#include "framework/core/clock.h"
#include "framework/core/random.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <string>

namespace {

// Thursday 5 March 2009, 09:04:07, in a locale whose long date reads
// "Donnerstag, 5. März 2009".
const QDateTime Moment(QDate(2009, 3, 5), QTime(9, 4, 7));

// The settings window over settings the test chooses, typed into key by key.
struct SettingsExample : MainWinTest {
    // The clock and the locale are set before a window opens, because opening one already builds
    // the stored date stamps. With either left as the machine has it, texts such as "Donnerstag"
    // or "09.04.07" would not be repeatable.
    SettingsExample() {
        fw::setNowForTests(Moment);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // The default locale belongs to the whole process, so it must be put back, or tests run later
    // in the same process would format their dates in German.
    ~SettingsExample() override {
        QLocale::setDefault(QLocale::system());
        fw::setNowForTests(QDateTime());
    }

    // Closes the settings window the previous case left open, then opens it
    // over the main window's settings as the test changes them.
    PrefWindow& openWith(const std::function<void(RenameSettings&)>& change) {
        // Qt holds back a deferred delete until control returns to an event loop, and no loop runs
        // between two cases. Delivering these events by hand lets a window that deletes itself
        // this way go before the next one is asked for.
        if (PrefWindow* open = fw::SingleInstance<PrefWindow>::IfOpen()) {
            open->Close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The settings are changed before PrefWin() is called, since the window fills its fields
        // from them on opening. A change made afterwards would not show in fields already filled.
        MainWindow& main = MainWinTest::open();
        change(main.Settings());
        return PrefWin();
    }
    // Settings whose fields open empty, in the given mode.
    PrefWindow& openEmpty(const char* mode,
                          const std::function<void(RenameSettings&)>& change = {}) {
        // The lambda may capture the parameters by reference because openWith calls it before
        // returning. Assigning a fresh RenameSettings first wipes what an earlier case stored.
        return openWith([&](RenameSettings& s) {
            s = RenameSettings{};
            s.RenameMenuIndex = mode;
            s.NameNummerFormat = "0";
            s.NameIncrement = 1;
            s.RomNameNummer = 1;
            s.RomNameIncrement = 1;
            // The change of the case comes last so that it wins over the values above, as where a
            // test wants an increment of 7 instead of 1. The check is needed because calling an
            // empty std::function throws, and many cases pass none.
            if (change)
                change(s);
        });
    }
    static RenameSettings& settings() { return MainWin().Settings(); }

    // Sends one press and release for each UTF-16 unit, straight to the field, so the field needs
    // no focus. The text goes in at the caret, or replaces a selection. An empty string sends
    // nothing, which some cases rely on.
    static void type(fw::TextField& field, const QString& keys) {
        for (QChar key : keys)
            QTest::sendKeyEvent(QTest::Click, &field, keyOf(key), key, Qt::NoModifier);
    }
    // Qt's key codes for ASCII characters equal their upper-case codes, so "a" becomes 0x41,
    // Key_A, and ":" stays 0x3A, Key_Colon. A character such as "√" has no code here and reaches
    // the field only through the text of the event.
    static Qt::Key keyOf(QChar c) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            return Qt::Key(c.toUpper().unicode());
        return c.unicode() < 0x80 ? Qt::Key(c.unicode()) : Qt::Key_unknown;
    }
    // For keys that edit or move the caret, such as Backspace or Home, where type() would need a
    // character.
    static void press(fw::TextField& field, Qt::Key key) { QTest::keyClick(&field, key); }
    // The field loses the focus to another control of the window.
    static void leave(fw::TextField& field) {
        // The event is only simulated: the focus of the application does not move. sendEvent
        // returns after the field has handled it, so an event on the stack is enough.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&field, &out);
    }
    // Goes past the key events, so what holds for typed keys need not hold here. The clipboard
    // keeps the text afterwards, and a later paste that counts on its own text must set it first.
    static void paste(fw::TextField& field, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        field.Paste();
    }
    // The label under test: it holds the example that the window rebuilds from its fields, its
    // menus and the chosen mode.
    static QString shown(PrefWindow& w) { return w.NameMonitorFeld().Text(); }
};

// "\n" in the expected texts is the label's end of line.
QString lines(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Opens a fresh window for each case and compares the label once, after the last keystroke. Modes
// 5 and 6 are left to a test of their own, because their numbers are random and can only be
// matched by a pattern.
TEST_F(SettingsExample, TheExampleFollowsEveryModeAsItIsTyped) {
    struct Case {
        const char* fault;
        const char* mode;
        // Runs on the settings before the window opens, whereas typing runs on the open window.
        // This lets a case tell a value that was loaded from one that was entered.
        std::function<void(RenameSettings&)> stored;
        std::function<void(PrefWindow&)> typing;
        const char* shown;
    };
    // The table keeps only a pointer to these characters, so the string must be a named variable
    // that lives as long as the table.
    const std::string nameList = std::to_string(naming::NameListModeNumber);
    // Some results traced: of "jp-eg5" the dash is refused, "jpeg" fills the four places and the 5
    // finds no room. Cutting 3 from the left of "My Source File Name" takes "My ", and cutting 5
    // from the right takes " Name".
    const Case cases[] = {
        {"find keeps its colons, the replacement loses them",
         "8",
         {},
         [](PrefWindow& w) {
             type(w.FindFeld(), "a:b");
             type(w.ReplaceFeld(), "x:y");
         },
         "Replace:  a:b\nwith:  xy\n in (SourceFileName)"},
        {"a blank find text shows as a blank",
         "8",
         {},
         [](PrefWindow& w) { type(w.FindFeld(), " "); },
         "Replace:   \nwith:  \n in (SourceFileName)"},
        {"the extension takes four letters or digits",
         "10",
         {},
         [](PrefWindow& w) { type(w.ExtensionField(), "jp-eg5"); },
         "\n(SourceFileName).jpeg"},
        {"an emptied extension keeps its dot", "10",
         [](RenameSettings& s) { s.FileExtensionNEW = "x"; },
         [](PrefWindow& w) { press(w.ExtensionField(), Qt::Key_Backspace); },
         "\n(SourceFileName)."},
        {"lowercase", "12", {}, [](PrefWindow&) {}, "sOuRce fiLE nAMme\n\nsource file name"},
        {"title case", "14", {}, [](PrefWindow&) {}, "sOuRce fiLE-nAMme\n\nSource File-Name"},
        {"truncating from the left",
         "16",
         {},
         [](PrefWindow& w) { type(w.TruncateField(), "3"); },
         "My Source File Name\n\n——>Source File Name"},
        {"truncating from the right",
         "17",
         {},
         [](PrefWindow& w) { type(w.TruncateField(), "5"); },
         "My Source File Name\n\nMy Source File<——"},
        {"truncating the whole sample",
         "17",
         {},
         [](PrefWindow& w) { type(w.TruncateField(), "9999"); },
         "My Source File Name\n\n<——"},
        {"a text after letter 2",
         "22",
         {},
         [](PrefWindow& w) {
             // Position 2 counts characters from the start, so the text lands behind "My" and
             // before the blank.
             type(w.AddAtPositionField(), "2");
             type(w.AddAtPositionTextField(), "#");
         },
         "My Source File Name\n\nMy# Source File Name"},
        {"a text after the whole sample",
         "22",
         {},
         [](PrefWindow& w) {
             // The text is typed before the position, the other way round from the case above, so
             // either field must refresh the label. The sample has 19 characters, and 999 is taken
             // as its end.
             type(w.AddAtPositionTextField(), "#");
             type(w.AddAtPositionField(), "999");
         },
         "My Source File Name\n\nMy Source File Name#"},
        {"roman index with prefix and suffix",
         "19",
         {},
         [](PrefWindow& w) {
             // The field opens with "1", so it is selected first and the typed digit replaces it.
             // First number 4 and step 5 give 4, 9 and 14, hence IV, IX and XIV, and the colons
             // drop out of the prefix and the suffix.
             w.NummerRomFeld().selectAll();
             type(w.NummerRomFeld(), "4");
             w.IncrementRomFeld().selectAll();
             type(w.IncrementRomFeld(), "5");
             type(w.PrefixRomFeld(), "a:");
             type(w.SuffixRomFeld(), ":z");
         },
         "aIVz\naIXz\naXIVz"},
        {"roman numerals around the name",
         "20",
         {},
         [](PrefWindow& w) {
             type(w.PrefixAddRomFeld(), "9");
             // The separator field refuses the letter and takes the underscore, so only "_" stands
             // between IX and the name.
             type(w.PrefixAddRomSepFeld(), "a_");
             type(w.SuffixAddRomSepFeld(), " ");
             type(w.SuffixAddRomFeld(), "12");
         },
         "\nIX_(SourceFileName) XII"},
        {"roman numerals of 0 show their separators only",
         "20",
         {},
         [](PrefWindow& w) {
             // Zero has no Roman numeral, so nothing is written for it, but the separator next to
             // it stays.
             type(w.PrefixAddRomFeld(), "0");
             type(w.PrefixAddRomSepFeld(), "-");
             type(w.SuffixAddRomSepFeld(), "-");
         },
         "\n-(SourceFileName)-"},
        {"the name list mode",
         nameList.c_str(),
         {},
         [](PrefWindow&) {},
         "\nCheck the file name list."},
        {"the index mode numbers three names in the width typed",
         "0",
         {},
         [](PrefWindow& w) {
             // Three digits typed mean three digits shown: 7, 12 and 17 are padded to 007, 012 and
             // 017.
             w.NummerFeld().selectAll();
             type(w.NummerFeld(), "007");
             w.IncrementFeld().selectAll();
             type(w.IncrementFeld(), "5");
             type(w.PrefixFeld(), "IMG_");
         },
         "IMG_007\nIMG_012\nIMG_017"},
        {"prefix and suffix with their stamps", "2",
         [](RenameSettings& s) {
             // Row 4 is the day and row 6 the year. With SuffixAddA set the suffix text comes
             // before its stamp, giving "Trip–2009". The prefix flag is not set, so there the
             // stamp leads: "05_IMG".
             s.MenuPrefix = 4;
             s.MenuSuffix = 6;
             s.SuffixSSepIDX = 3;
             s.SuffixAddA = true;
         },
         [](PrefWindow& w) {
             type(w.PrefixFeld(), "I:MG");
             type(w.SuffixFeld(), "Trip");
         },
         "\n05_IMG(SourceFileName)Trip–2009"},
        {"the boxes put the stamps after the texts", "2",
         [](RenameSettings& s) {
             // The reverse of the case above: without SuffixAddA the stamp comes first,
             // "–2009Trip", while ticking the prefix box on the open window moves that stamp
             // behind the text, "IMG05_".
             s.MenuPrefix = 4;
             s.MenuSuffix = 6;
             s.SuffixSSepIDX = 3;
         },
         [](PrefWindow& w) {
             type(w.PrefixFeld(), "IMG");
             type(w.SuffixFeld(), "Trip");
             w.PrefixMenuAdd().SetValue(true);
         },
         "\nIMG05_(SourceFileName)–2009Trip"},
        {"the prefix mode", "3", [](RenameSettings& s) { s.MenuPrefix = 4; },
         [](PrefWindow& w) {
             // Both texts are filled in on purpose: the example may show only the one that belongs
             // to the mode.
             type(w.PrefixFeld(), "IMG");
             type(w.SuffixFeld(), "Trip");
         },
         "\n05_IMG(SourceFileName)"},
        {"the suffix mode", "4", [](RenameSettings& s) { s.MenuSuffix = 4; },
         [](PrefWindow& w) {
             type(w.PrefixFeld(), "IMG");
             type(w.SuffixFeld(), "Trip");
         },
         "\n(SourceFileName)_05Trip"},
    };
    for (const Case& c : cases) {
        PrefWindow& w = openEmpty(c.mode, c.stored);
        c.typing(w);
        EXPECT_EQ(shown(w), lines(c.shown)) << c.fault;
    }
}

TEST_F(SettingsExample, TheRandomExampleDrawsFromThePanelShown) {
    // Seeding makes a failure repeatable. The checks themselves hold for any seed, since they test
    // the form and the range and not a certain number.
    fw::Random::shared().seed(5);
    PrefWindow& w = openEmpty("5");
    type(w.PrefPrefRandomFeld(), "<");
    type(w.PrefSufRandomFeld(), ">");
    // The upper bound is typed with a leading zero. Its four digits set the width of the number,
    // while its value still limits the draw to 999, so a draw of 42 would show as 0042.
    type(w.PrefRandomURangeFeld(), "1");
    type(w.PrefRandomORangeFeld(), "0999");
    const QRegularExpression prefix("^\n<(\\d{4})>\\(SourceFileName\\)$");
    QRegularExpressionMatch m = prefix.match(shown(w));
    ASSERT_TRUE(m.hasMatch()) << shown(w).toStdString();
    EXPECT_GE(m.captured(1).toInt(), 1);
    EXPECT_LE(m.captured(1).toInt(), 999);

    // Nothing has been typed into the suffix panel, so the brackets and the four digits can only
    // come from the fields being mirrored while the prefix panel was in use.
    w.RenameMenu().SetListIndex(6);
    m = QRegularExpression("^\n\\(SourceFileName\\)<(\\d{4})>$").match(shown(w));
    ASSERT_TRUE(m.hasMatch()) << "the twin panel shows the same fields: " << shown(w).toStdString();

    // With both bounds at 5 one value is left to draw, and the exact text can be compared. The
    // width falls back to one digit along with the upper bound.
    w.SufRandomURangeFeld().selectAll();
    type(w.SufRandomURangeFeld(), "5");
    w.SufRandomORangeFeld().selectAll();
    type(w.SufRandomORangeFeld(), "5");
    EXPECT_EQ(shown(w), "\n(SourceFileName)<5>");
}

// No key is pressed here: the label must be right from the stored values alone, as soon as the
// window is open.
TEST_F(SettingsExample, TheOpeningShowsTheStoredIndexInItsFormat) {
    struct Case {
        const char* fault;
        int32_t first;
        // A least width, not a fixed one: 7 in "000" becomes 007, but 1234 in "00" keeps its four
        // digits.
        const char* format;
        // Chooses which stored number starts the example. With it set, 40 is shown and the first
        // number 7 is passed over; without it, the last index plays no part.
        bool lastIndex;
        int32_t last;
        const char* shown;
    };
    const Case cases[] = {
        {"the stored format widens the numbers", 7, "000", false, 0, "007\n012\n017"},
        {"a longer number keeps its digits", 1234, "00", false, 0, "1234\n1239\n1244"},
        {"the last index is shown when it is used", 7, "00", true, 40, "40\n45\n50"},
    };
    for (const Case& c : cases) {
        PrefWindow& w = openEmpty("0", [&](RenameSettings& s) {
            s.NameNummer = c.first;
            s.NameNummerFormat = c.format;
            s.NameIncrement = 5;
            s.NameNrLastStatus = c.lastIndex;
            s.NameNrLast = c.last;
        });
        EXPECT_EQ(shown(w), lines(c.shown)) << c.fault;
    }
}

TEST_F(SettingsExample, SeparatorRowsAndNoRowKeepTheExample) {
    PrefWindow& w = openEmpty("13");
    const QString before = shown(w);
    // Choosing one of these rows must not rebuild or clear the label, so each is compared with the
    // same text from mode 13. The row of -1 stands for no selection, and one row number is read
    // from the mode table instead of being written out.
    for (int row : {7, 15, 21, naming::NameListModeRows.front().number, -1}) {
        w.RenameMenu().SetListIndex(row);
        EXPECT_EQ(shown(w), before) << "row " << row;
    }
}

// ----------------------------------------------------------------------------
// Prefix and suffix stamps

TEST_F(SettingsExample, TheDateMenusBuildTheirStampLabels) {
    struct Case {
        const char* fault;
        bool suffix;
        int row;
        // The separators are list positions, not characters: in this table 1 gives "/", 2 gives
        // "." and 5 gives a blank. In the outer list 0 gives "_" and 3 gives the en dash.
        int dateSeparator;
        int outerSeparator;
        const char* label;
        bool placementEnabled;
        bool dateSeparatorEnabled;
    };
    // The date separator replaces whole runs of punctuation and blanks: "Donnerstag, 5. März 2009"
    // becomes "Donnerstag.5.März.2009", with one dot where the comma and the blank stood. The
    // outer separator ends a prefix stamp but begins a suffix stamp, so that it lies between the
    // stamp and its neighbour.
    const Case cases[] = {
        {"short date", false, 1, 2, 0, "05.03.2009_", true, true},
        {"long date", false, 2, 2, 0, "Donnerstag.5.März.2009_", true, true},
        {"day", false, 4, 2, 0, "05_", true, false},
        {"month", false, 5, 2, 0, "03_", true, false},
        {"year", false, 6, 2, 0, "2009_", true, false},
        {"day name", false, 8, 2, 0, "Donnerstag_", true, false},
        {"month name", false, 9, 2, 0, "März_", true, false},
        {"month name and year", false, 11, 2, 0, "März.2009_", true, true},
        {"hour", false, 13, 2, 0, "09_", true, false},
        {"hour and minute", false, 14, 2, 0, "09.04_", true, true},
        {"full time", false, 15, 2, 0, "09.04.07_", true, true},
        {"a blank date separator", false, 1, 5, 0, "05 03 2009_", true, true},
        {"no stamp", false, 0, 2, 0, "", false, false},
        {"suffix: the en dash before the stamp", true, 1, 1, 3, "–05/03/2009", true, true},
        {"suffix time", true, 14, 1, 3, "–09/04", true, true},
        {"suffix without stamp", true, 0, 1, 3, "", false, false},
    };
    for (const Case& c : cases) {
        PrefWindow& w = openEmpty("2");
        fw::PopupMenu& menu = c.suffix ? w.SuffixMenu() : w.PrefixMenu();
        (c.suffix ? w.SuffixMDSep() : w.PrefixMDSep()).SetListIndex(c.dateSeparator);
        (c.suffix ? w.SuffixMSSep() : w.PrefixMPSep()).SetListIndex(c.outerSeparator);
        // The row is chosen after the separators, so the label proves that building a stamp reads
        // both lists as they stand at that moment.
        menu.SetListIndex(c.row);
        EXPECT_EQ((c.suffix ? w.SuffixMM() : w.PrefixMM()).Text(), QString::fromUtf8(c.label))
            << c.fault;
        // Placement and the outer separator mean something only when there is a stamp, so row 0
        // must switch them off.
        EXPECT_EQ((c.suffix ? w.SuffixMenuAdd() : w.PrefixMenuAdd()).Enabled(), c.placementEnabled)
            << c.fault;
        EXPECT_EQ((c.suffix ? w.Sep4() : w.Sep2()).Enabled(), c.placementEnabled) << c.fault;
        EXPECT_EQ((c.suffix ? w.SuffixMSSep() : w.PrefixMPSep()).Enabled(), c.placementEnabled)
            << c.fault;
        // The date separator is of use only between parts. A day such as "05" has one part and
        // switches it off, while "09.04" has two. Sep1 and Sep3 follow this state, Sep2 and Sep4
        // that of the outer separator.
        EXPECT_EQ((c.suffix ? w.Sep3() : w.Sep1()).Enabled(), c.dateSeparatorEnabled) << c.fault;
        EXPECT_EQ((c.suffix ? w.SuffixMDSep() : w.PrefixMDSep()).Enabled(), c.dateSeparatorEnabled)
            << c.fault;
    }
}

TEST_F(SettingsExample, ASeparatorRebuildsItsStampAtTheCurrentTime) {
    PrefWindow& w = openEmpty("2", [](RenameSettings& s) {
        s.MenuSuffix = 15;
        s.SuffixDSepIDX = 2;
        s.SuffixSSepIDX = 0;
    });
    EXPECT_EQ(w.SuffixMM().Text(), "_09.04.07") << "the opening builds the stored stamp";
    EXPECT_EQ(shown(w), "\n(SourceFileName)_09.04.07");
    // Moves the clock from 09:04:07 to 09:05:12. The label must not change until something
    // rebuilds it, and then it must show the new time.
    fw::setNowForTests(Moment.addSecs(65));
    EXPECT_EQ(w.SuffixMM().Text(), "_09.04.07") << "the stamp does not follow the clock";
    w.SuffixMDSep().SetListIndex(4);
    EXPECT_EQ(w.SuffixMM().Text(), "_09,05,12");
    EXPECT_EQ(shown(w), "\n(SourceFileName)_09,05,12");
    // The outer separator rebuilds the stamp as well; the clock has not moved since, so only the
    // leading character differs.
    w.SuffixMSSep().SetListIndex(3);
    EXPECT_EQ(w.SuffixMM().Text(), "–09,05,12");
    // Row 0 is chosen before the separator, to show that a separator change cannot bring back a
    // stamp that was taken away.
    w.SuffixMenu().SetListIndex(0);
    w.SuffixMDSep().SetListIndex(1);
    EXPECT_EQ(w.SuffixMM().Text(), "") << "no stamp, whichever separator";
    EXPECT_FALSE(w.SuffixMDSep().Enabled());
    EXPECT_FALSE(w.SuffixMSSep().Enabled());
}

TEST_F(SettingsExample, SeparatorLinesOfTheDateMenuKeepTheStamp) {
    PrefWindow& w = openEmpty("3", [](RenameSettings& s) { s.MenuPrefix = 4; });
    w.PrefixMenu().SetListIndex(14);
    // Stops the test if it fails, because the loop below measures against this text. The hour and
    // minute row has two parts, so the date separator is enabled here.
    ASSERT_EQ(w.PrefixMM().Text(), "09_04_");
    // These rows are divider lines in the menu. Choosing one must leave the stamp and its controls
    // as the last real row set them.
    for (int row : {3, 7, 10, 12}) {
        w.PrefixMenu().SetListIndex(row);
        EXPECT_EQ(w.PrefixMM().Text(), "09_04_") << row;
        EXPECT_TRUE(w.PrefixMDSep().Enabled()) << "left as the time row set it: " << row;
        EXPECT_TRUE(w.PrefixMPSep().Enabled()) << row;
    }
    // The same from the other side: the day row disables the date separator, and the divider must
    // not enable it again.
    w.PrefixMenu().SetListIndex(4);
    w.PrefixMenu().SetListIndex(7);
    EXPECT_FALSE(w.PrefixMDSep().Enabled()) << "left as the day row set it";
    EXPECT_TRUE(w.PrefixMenuAdd().Enabled());
}

TEST_F(SettingsExample, TheOpeningShowsTheStoredStamps) {
    PrefWindow& w = openEmpty("2", [](RenameSettings& s) {
        s.MenuPrefix = 0;
        s.MenuSuffix = 1;
        s.SuffixDSepIDX = 2;
        s.SuffixSSepIDX = 5;
        // The colon is put straight into the settings, past the filter on keys, so it has to be
        // removed while the window fills its fields.
        s.NamePrefix = "pre:fix";
        s.NameSuffix = "suf";
        // Puts the suffix text before its stamp, which gives "suf 05.03.2009"; the blank is outer
        // separator 5.
        s.SuffixAddA = true;
    });
    EXPECT_EQ(w.PrefixMM().Text(), "") << "no stamp on row 0, not the layout's text";
    EXPECT_FALSE(w.PrefixMenuAdd().Enabled());
    EXPECT_FALSE(w.PrefixMDSep().Enabled());
    EXPECT_FALSE(w.PrefixMPSep().Enabled());
    EXPECT_EQ(w.SuffixMM().Text(), " 05.03.2009");
    EXPECT_TRUE(w.SuffixMDSep().Enabled());
    EXPECT_EQ(w.PrefixFeld().Text(), "prefix") << "a stored colon is gone once the window is open";
    EXPECT_EQ(shown(w), "\nprefix(SourceFileName)suf 05.03.2009");
}

// ----------------------------------------------------------------------------
// Field rules

TEST_F(SettingsExample, ColonsNeverStayInTheTextsOfNames) {
    PrefWindow& w = openEmpty("0");
    struct Field {
        // Refers to a control of the open window, so the table is valid only as long as w stays
        // open.
        fw::TextField& field;
        bool keepsColons;
    };
    const Field fields[] = {{w.PrefixFeld(), false},    {w.SuffixFeld(), false},
                            {w.ReplaceFeld(), false},   {w.PrefixRomFeld(), false},
                            {w.SuffixRomFeld(), false}, {w.FindFeld(), true}};
    for (const Field& f : fields) {
        const std::string name = f.field.Name().toStdString();
        f.field.SetText("");
        type(f.field, "a:b");
        EXPECT_EQ(f.field.Text(), f.keepsColons ? "a:b" : "ab") << name;
        // A paste brings in several colons at once, and all of them must go: "x::y:" leaves "xy".
        f.field.SetText("");
        paste(f.field, "x::y:");
        EXPECT_EQ(f.field.Text(), f.keepsColons ? "x::y:" : "xy") << name;
        // The caret stands between "a" and "c". The colon is dropped and "b" must follow at the
        // same place, giving "abc". Had removing the colon sent the caret to the end, the result
        // would be "acb".
        f.field.SetText("ac");
        f.field.setCursorPosition(1);
        type(f.field, ":b");
        EXPECT_EQ(f.field.Text(), f.keepsColons ? "a:bc" : "abc")
            << name << ": the caret stays where the colon was typed";
    }
}

TEST_F(SettingsExample, AnEmptyOrZeroIncrementBecomesOne) {
    struct Case {
        const char* fault;
        const char* increment;
        std::function<void(PrefWindow&)> then;
        const char* kept;
    };
    // Only an empty text or a single "0" is repaired; "00" is left alone. The repair waits until
    // the field is left or a key goes to the first number, because mending it during typing would
    // get in the way of someone who clears the field to enter a new value.
    const Case cases[] = {
        {"an emptied increment, on leaving it", "", [](PrefWindow& w) { leave(w.IncrementFeld()); },
         "1"},
        {"a zero increment, on leaving it", "0", [](PrefWindow& w) { leave(w.IncrementFeld()); },
         "1"},
        {"two zeros stay", "00", [](PrefWindow& w) { leave(w.IncrementFeld()); }, "00"},
        {"while typing the increment it stays empty", "", [](PrefWindow&) {}, ""},
        {"typing a zero leaves it", "0", [](PrefWindow&) {}, "0"},
        {"a keystroke in the first number repairs it", "",
         [](PrefWindow& w) { type(w.NummerFeld(), "1"); }, "1"},
        {"a caret move in the first number repairs it", "0",
         [](PrefWindow& w) { press(w.NummerFeld(), Qt::Key_Home); }, "1"},
    };
    for (const Case& c : cases) {
        // Starts from 7, so that a "1" found at the end can only come from the repair and not from
        // the value stored before.
        PrefWindow& w = openEmpty("0", [](RenameSettings& s) { s.NameIncrement = 7; });
        w.IncrementFeld().selectAll();
        press(w.IncrementFeld(), Qt::Key_Backspace);
        type(w.IncrementFeld(), c.increment);
        c.then(w);
        EXPECT_EQ(w.IncrementFeld().Text(), c.kept) << c.fault;
    }
}

TEST_F(SettingsExample, TheDigitsTypedSetTheNumberFormat) {
    PrefWindow& w = openEmpty("0", [](RenameSettings& s) {
        s.NameNummer = 12;
        s.NameNummerFormat = "0";
    });
    struct Step {
        std::function<void()> edit;
        const char* shown;
    };
    // The steps build on each other in one window. "12" loses its last digit, gains "07" to become
    // "107", and loses the 1 to become "07", now two digits wide.
    const Step steps[] = {
        {[&] { press(w.NummerFeld(), Qt::Key_Backspace); }, "1\n2\n3"},
        {[&] { type(w.NummerFeld(), "07"); }, "107\n108\n109"},
        {[&] { press(w.NummerFeld(), Qt::Key_Home); }, "107\n108\n109"},
        {[&] {
             // Home in the step before put the caret at the start, so Right passes the 1 and
             // Backspace deletes it.
             press(w.NummerFeld(), Qt::Key_Right);
             press(w.NummerFeld(), Qt::Key_Backspace);
         },
         "07\n08\n09"},
        {[&] {
             // An emptied field counts as 0. It has no digits to set a width, so the width of two
             // from "07" is kept and the example starts at "00".
             w.NummerFeld().selectAll();
             press(w.NummerFeld(), Qt::Key_Backspace);
         },
         "00\n01\n02"},
        {[&] { type(w.NummerFeld(), "0001"); }, "0001\n0002\n0003"},
    };
    for (const Step& s : steps) {
        s.edit();
        EXPECT_EQ(shown(w), lines(s.shown)) << w.NummerFeld().Text().toStdString();
    }
    // Until here the format lived in the window alone. SetPref stores the text "0001" as two
    // values: the width as "0000" and the number as 1.
    w.SetPref();
    EXPECT_EQ(settings().NameNummerFormat, "0000");
    EXPECT_EQ(settings().NameNummer, 1);
}

TEST_F(SettingsExample, UsingTheLastIndexLocksTheFirstNumber) {
    struct Case {
        const char* fault;
        int32_t last;
        const char* format;
        // What NameNrLast must hold once the box is ticked: a 0 counts as unset and takes over the
        // first number, 5, while 12 stays 12.
        int32_t seeded;
        const char* locked;
        const char* freed;
    };
    const Case cases[] = {
        {"an unset last index is seeded from the stored first number", 0, "00", 5, "05", "05"},
        {"a last index is kept", 12, "00", 12, "12", "05"},
        {"in the stored format", 12, "000", 12, "012", "005"},
    };
    for (const Case& c : cases) {
        PrefWindow& w = openEmpty("0", [&](RenameSettings& s) {
            s.NameNummer = 5;
            s.NameNummerFormat = c.format;
            s.NameNrLast = c.last;
        });
        // Makes the field differ from the stored first number, so that the checks below can tell
        // which of the two the window uses.
        type(w.NummerFeld(), "9");
        w.LastIndexBox().SetValue(true);
        EXPECT_FALSE(w.NummerFeld().Enabled()) << c.fault;
        EXPECT_EQ(w.NummerFeld().Text(), c.locked) << c.fault;
        // The seed is written when the box is ticked, without SetPref, whereas the 9 typed before
        // must not reach NameNummer.
        EXPECT_EQ(settings().NameNrLast, c.seeded) << c.fault;
        EXPECT_EQ(settings().NameNummer, 5) << c.fault;
        w.LastIndexBox().SetValue(false);
        EXPECT_TRUE(w.NummerFeld().Enabled()) << c.fault;
        EXPECT_EQ(w.NummerFeld().Text(), c.freed)
            << "the stored first number, not the one typed: " << c.fault;
        EXPECT_EQ(settings().NameNrLast, c.seeded) << "turning it off keeps the seed: " << c.fault;
    }
}

// The example shows three numbers, so the first plus twice the step must stay within 9999. From 1
// a step of 4999 just fits, as 1 + 9998 is 9999, but 5000 would reach 10001 and falls back to 1. A
// first number of 2000 with step 4000 would reach 10000, so the step is reset and the number typed
// stays.
TEST_F(SettingsExample, TheRomanIndexIsKeptWithinItsNumeralsKeyByKey) {
    struct Case {
        const char* fault;
        const char* first;
        const char* step;
        bool inStep; // typing into the step, else into the first number
        const char* keys;
        // Needs one entry for each character of keys, since the field is compared after every key
        // and not just at the end.
        std::vector<const char*> typed; // the field typed into, after each key
        const char* stepAfter;
    };
    const Case cases[] = {
        {"the first number stops at 9997", "", "1", false, "9998", {"9", "99", "999", "9997"}, "1"},
        {"a step of 4999 from 1 stays", "1", "", true, "4999", {"4", "49", "499", "4999"}, "4999"},
        {"a step of 5000 from 1 goes back to 1",
         "1",
         "",
         true,
         "5000",
         {"5", "50", "500", "1"},
         "1"},
        {"a first number that takes the step too far resets the step",
         "",
         "4000",
         false,
         "2000",
         {"2", "20", "200", "2000"},
         "1"},
        {"the first number may stay empty or 0 while typed", "", "3", false, "0", {"0"}, "3"},
        {"an empty step becomes 1 with the first number's keystroke",
         "",
         "",
         false,
         "7",
         {"7"},
         "1"},
        {"a zero step stays while it is typed", "5", "", true, "0", {"0"}, "0"},
        {"two zeros stay", "5", "", true, "00", {"0", "00"}, "00"},
    };
    for (const Case& c : cases) {
        PrefWindow& w = openEmpty("19");
        w.NummerRomFeld().SetText(c.first);
        // The step is set last, because a change of the first number can repair or reset the step.
        w.IncrementRomFeld().SetText(c.step);
        fw::TextField& field = c.inStep ? w.IncrementRomFeld() : w.NummerRomFeld();
        const QString keys = c.keys;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            type(field, keys.mid(i, 1));
            // at() throws if a case lists fewer results than keys, so a wrong table fails instead
            // of reading past its end.
            EXPECT_EQ(field.Text(), c.typed.at(size_t(i))) << c.fault << ", key " << i + 1;
        }
        EXPECT_EQ(w.IncrementRomFeld().Text(), c.stepAfter) << c.fault;
    }
}

TEST_F(SettingsExample, TheRomanExampleShowsTheLastNumerals) {
    PrefWindow& w = openEmpty("19");
    w.NummerRomFeld().selectAll();
    type(w.NummerRomFeld(), "9997");
    // Large numerals carry a combining overline that multiplies a letter by a thousand: M before
    // an overlined X is 10000 less 1000, so 9000. From 9997 the three lines end at 9999, the
    // highest number the fields allow.
    EXPECT_EQ(shown(w), lines("MX̅CMXCVII\nMX̅CMXCVIII\nMX̅CMXCIX"));
    w.NummerRomFeld().selectAll();
    type(w.NummerRomFeld(), "4000");
    EXPECT_EQ(shown(w), lines("MV̅\nMV̅I\nMV̅II"));
}

TEST_F(SettingsExample, EmptyOrZeroRomanNumbersBecomeOneOnLeaving) {
    PrefWindow& w = openEmpty("19");
    EXPECT_EQ(w.NummerRomFeld().Text(), "1");
    struct Case {
        fw::TextField& field;
        const char* typed;
        const char* kept;
    };
    // The cases share one window, so each clears its field before typing. As with the plain
    // increment, an empty text or a single "0" becomes "1", and longer rows of zeros are kept.
    const Case cases[] = {
        {w.NummerRomFeld(), "", "1"},     {w.NummerRomFeld(), "0", "1"},
        {w.NummerRomFeld(), "00", "00"},  {w.IncrementRomFeld(), "", "1"},
        {w.IncrementRomFeld(), "0", "1"}, {w.IncrementRomFeld(), "000", "000"},
    };
    for (const Case& c : cases) {
        c.field.selectAll();
        press(c.field, Qt::Key_Backspace);
        type(c.field, c.typed);
        EXPECT_EQ(c.field.Text(), c.typed) << "unchanged while typed";
        leave(c.field);
        EXPECT_EQ(c.field.Text(), c.kept) << c.field.Name().toStdString() << " " << c.typed;
    }
}

TEST_F(SettingsExample, RomanSeparatorFieldsTakeOnlyTheirKeys) {
    PrefWindow& w = openEmpty("20");
    for (fw::TextField* field : {&w.PrefixAddRomSepFeld(), &w.SuffixAddRomSepFeld()}) {
        const std::string name = field->Name().toStdString();
        for (const char* key :
             {"-", "_", ".", ",", "/", "#", " ", "•", "*", "+",      ";", "\\", "|", "=",
              "[", "]", "(", ")", "{", "}", "!", "<", ">", "\uF8FF", "√", "◊",  "≈", "†"}) {
            // Cleared before each key, so that the check sees this key alone and not what an
            // earlier one left.
            field->SetText("");
            type(*field, QString::fromUtf8(key));
            EXPECT_EQ(field->Text(), QString::fromUtf8(key)) << name << " takes " << key;
        }
        for (const char* key : {"a", "Z", "5", ":", "'", "?"}) {
            field->SetText("");
            type(*field, key);
            EXPECT_EQ(field->Text(), "") << name << " refuses " << key;
        }
        field->SetText("-");
        // Left puts the caret before the "-", where a forward delete would remove it if the key
        // were let through. Right then brings the caret behind it, so that Backspace has something
        // to delete.
        press(*field, Qt::Key_Left);
        EXPECT_EQ(field->cursorPosition(), 0) << name << ": the arrows are taken";
        press(*field, Qt::Key_Delete);
        EXPECT_EQ(field->Text(), "-") << name << ": forward delete is refused";
        press(*field, Qt::Key_Right);
        press(*field, Qt::Key_Backspace);
        EXPECT_EQ(field->Text(), "") << name << ": backspace is taken";
        paste(*field, "a");
        EXPECT_EQ(field->Text(), "a") << name << ": only typed keys are filtered";
        field->SetText("");
        // A text other than the "a" pasted before shows that this second paste took place. The
        // shortcut carries the control character 0x16 as its text, so a filter that judged it like
        // a typed character would refuse it.
        QGuiApplication::clipboard()->setText("b");
        // As a focused field receives the shortcut.
        QKeyEvent shortcut(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
        QCoreApplication::sendEvent(field, &shortcut);
        EXPECT_EQ(field->Text(), "b") << name << ": the paste shortcut is no typed key";
    }
}

TEST_F(SettingsExample, TheRandomPanelsAreTwins) {
    PrefWindow& w = openEmpty("5", [](RenameSettings& s) {
        s.RandomRangeU = "1";
        s.RandomRangeO = "9";
    });
    struct Twin {
        fw::TextField& prefixPanel;
        fw::TextField& suffixPanel;
    };
    // Pairs the two separators and the two bounds of each panel. The loop edits the panel that
    // belongs to the mode and reads the other, so both directions of copying are tested.
    const Twin twins[] = {{w.PrefPrefRandomFeld(), w.SufPrefRandomFeld()},
                          {w.PrefSufRandomFeld(), w.SufSufRandomFeld()},
                          {w.PrefRandomURangeFeld(), w.SufRandomURangeFeld()},
                          {w.PrefRandomORangeFeld(), w.SufRandomORangeFeld()}};
    for (int mode : {5, 6}) {
        w.RenameMenu().SetListIndex(mode);
        for (const Twin& t : twins) {
            fw::TextField& shownField = mode == 5 ? t.prefixPanel : t.suffixPanel;
            fw::TextField& hidden = mode == 5 ? t.suffixPanel : t.prefixPanel;
            const std::string name = shownField.Name().toStdString();
            shownField.selectAll();
            press(shownField, Qt::Key_Backspace);
            EXPECT_EQ(hidden.Text(), "") << name << ": clearing clears the twin";
            type(shownField, "12");
            EXPECT_EQ(hidden.Text(), "12") << name << ": every keystroke goes to the twin";
            type(shownField, ":");
            EXPECT_EQ(shownField.Text(), "12") << name << ": no colon by typing";
        }
    }
    // Where neither panel is shown, nothing is copied.
    w.RenameMenu().SetListIndex(0);
    // After the loop both fields hold "12". In mode 0 a change on one side must leave the other at
    // that value.
    w.PrefPrefRandomFeld().SetText("only here");
    EXPECT_EQ(w.SufPrefRandomFeld().Text(), "12");

    w.RenameMenu().SetListIndex(6);
    w.SufPrefRandomFeld().SetText("");
    paste(w.SufPrefRandomFeld(), "a:b");
    EXPECT_EQ(w.PrefPrefRandomFeld().Text(), "a:b") << "a pasted colon is copied with the rest";
    // For the moment the lower bound is above the upper one. The twin gets the raw text, and only
    // SetPref puts the pair in order, storing 20 as RandomRangeU and 500 as RandomRangeO.
    w.SufRandomURangeFeld().SetText("500");
    w.SufRandomORangeFeld().SetText("20");
    EXPECT_EQ(w.PrefRandomURangeFeld().Text(), "500") << "bounds are mirrored as typed";
    w.SetPref();
    EXPECT_EQ(settings().RandomPrefix, "a:b") << "the panel shown is what is stored";
    EXPECT_EQ(settings().RandomRangeU, "20");
    EXPECT_EQ(settings().RandomRangeO, "500");
}

// Every edit, also one that leaves the caret where it stood (a forward
// delete, its undo), reaches the twin, the number format and the example,
// and so what the window stores.
TEST_F(SettingsExample, EveryEditReachesTheTwinTheStoredSettingsAndTheExample) {
    using Field = fw::TextField& (PrefWindow::*)() const;
    // Turns a list of keys into an edit that a case can hold. The list is captured by value,
    // because the parameter is gone by the time the edit runs.
    const auto keys = [](std::vector<QKeySequence> sequence) {
        return [sequence](fw::TextField& f) {
            for (const QKeySequence& k : sequence)
                QTest::keySequence(&f, k);
        };
    };
    // Undo, cut and paste come from Qt's standard keys, so they fit the platform the test runs on.
    // Within this test the name paste means the key sequence and hides the fixture's function.
    const QKeySequence home(Qt::Key_Home), end(Qt::Key_End), left(Qt::Key_Left),
        right(Qt::Key_Right), del(Qt::Key_Delete), backspace(Qt::Key_Backspace),
        selectRight(Qt::SHIFT | Qt::Key_Right), undo(QKeySequence::Undo), cut(QKeySequence::Cut),
        paste(QKeySequence::Paste);
    struct Case {
        const char* fault;
        const char* mode;
        // A pointer to the accessor and not to a field, since the table is built before any window
        // is open and each case opens a new one.
        Field field;
        Field twin;        // nullptr: none
        const char* start; // set by code before the edit
        std::function<void(fw::TextField&)> edit;
        const char* text;
        QString RenameSettings::*stored;
        const char* storedText;
        // A regular expression, since random modes have no fixed number: the parentheses of the
        // name are escaped, and a count such as \d{2} checks the width taken from the bound "23".
        const char* example; // a pattern
    };
    // The paste case traced: from "123" the 1 is selected and cut, which leaves "23", and pasting
    // it at the end gives "231". In the number cases the stored text is the format, so "07" stores
    // "00".
    const Case cases[] = {
        {"a forward delete narrows the number format", "0", &PrefWindow::NummerFeld, nullptr, "007",
         keys({home, del}), "07", &RenameSettings::NameNummerFormat, "00", "07\n08\n09"},
        {"undoing the delete widens it again", "0", &PrefWindow::NummerFeld, nullptr, "007",
         keys({home, del, right, left, undo}), "007", &RenameSettings::NameNummerFormat, "000",
         "007\n008\n009"},
        {"backspace narrows it", "0", &PrefWindow::NummerFeld, nullptr, "007",
         keys({end, backspace}), "00", &RenameSettings::NameNummerFormat, "00", "00\n01\n02"},
        {"a forward delete in the prefix reaches the example", "3", &PrefWindow::PrefixFeld,
         nullptr, "IMG_", keys({home, del}), "MG_", &RenameSettings::NamePrefix, "MG_",
         "\nMG_\\(SourceFileName\\)"},
        {"a forward delete in the shown bound reaches its twin", "5",
         &PrefWindow::PrefRandomORangeFeld, &PrefWindow::SufRandomORangeFeld, "123",
         keys({home, del}), "23", &RenameSettings::RandomRangeO, "23",
         "\n\\d{2}\\(SourceFileName\\)"},
        {"in the suffix mode the bound stored follows a forward delete", "6",
         &PrefWindow::SufRandomORangeFeld, &PrefWindow::PrefRandomORangeFeld, "123",
         keys({home, del}), "23", &RenameSettings::RandomRangeO, "23",
         "\n\\(SourceFileName\\)\\d{2}"},
        {"and its undo", "6", &PrefWindow::SufRandomORangeFeld, &PrefWindow::PrefRandomORangeFeld,
         "123", keys({home, del, right, left, undo}), "123", &RenameSettings::RandomRangeO, "123",
         "\n\\(SourceFileName\\)\\d{3}"},
        {"typing", "6", &PrefWindow::SufRandomORangeFeld, &PrefWindow::PrefRandomORangeFeld, "123",
         keys({home, Qt::Key_4}), "4123", &RenameSettings::RandomRangeO, "4123",
         "\n\\(SourceFileName\\)\\d{4}"},
        {"a cut", "6", &PrefWindow::SufRandomORangeFeld, &PrefWindow::PrefRandomORangeFeld, "123",
         keys({home, selectRight, cut}), "23", &RenameSettings::RandomRangeO, "23",
         "\n\\(SourceFileName\\)\\d{2}"},
        {"a paste", "6", &PrefWindow::SufRandomORangeFeld, &PrefWindow::PrefRandomORangeFeld, "123",
         keys({home, selectRight, cut, end, paste}), "231", &RenameSettings::RandomRangeO, "231",
         "\n\\(SourceFileName\\)\\d{3}"},
        {"a forward delete in a separator reaches its twin", "6", &PrefWindow::SufPrefRandomFeld,
         &PrefWindow::PrefPrefRandomFeld, "<<", keys({home, del}), "<",
         &RenameSettings::RandomPrefix, "<", "\n\\(SourceFileName\\)<\\d"},
    };
    for (const Case& c : cases) {
        PrefWindow& w = openEmpty(c.mode, [](RenameSettings& s) {
            // Bounds of one digit let the separator case expect a single \d; the cases for the
            // upper bound overwrite the 9 with their start text.
            s.RandomRangeU = "1";
            s.RandomRangeO = "9";
        });
        fw::TextField& field = (w.*c.field)();
        field.SetText(c.start);
        c.edit(field);
        EXPECT_EQ(field.Text(), c.text) << c.fault;
        if (c.twin) {
            EXPECT_EQ((w.*c.twin)().Text(), c.text) << c.fault;
        }
        // Anchored at both ends, so that extra digits or leftover text around the example fail the
        // match.
        EXPECT_TRUE(QRegularExpression(QString("^%1$").arg(c.example)).match(shown(w)).hasMatch())
            << c.fault << ": " << shown(w).toStdString();
        w.SetPref();
        EXPECT_EQ(settings().*c.stored, c.storedText) << c.fault;
    }
}

// Editing the window stores nothing: only storing does, and the last index
// seeded by its box.
TEST_F(SettingsExample, NoEditWritesASetting) {
    PrefWindow& w = openEmpty("0");
    // Must be a copy: settings() returns a reference to the live settings, and comparing those
    // with themselves would always succeed.
    const RenameSettings before = settings();
    std::vector<int> modes;
    // Takes the modes from the tables, so a mode added there is covered without a change here.
    // Rows without a rule are left out.
    for (std::span<const naming::RenameModeRow> rows : naming::RenameModeTables)
        for (const naming::RenameModeRow& row : rows)
            if (row.rule)
                modes.push_back(row.number);
    for (int mode : modes) {
        w.RenameMenu().SetListIndex(mode);
        for (fw::TextField* field : {&w.NummerFeld(),
                                     &w.IncrementFeld(),
                                     &w.PrefixFeld(),
                                     &w.SuffixFeld(),
                                     &w.FindFeld(),
                                     &w.ReplaceFeld(),
                                     &w.ExtensionField(),
                                     &w.TruncateField(),
                                     &w.NummerRomFeld(),
                                     &w.IncrementRomFeld(),
                                     &w.PrefixRomFeld(),
                                     &w.SuffixRomFeld(),
                                     &w.PrefixAddRomFeld(),
                                     &w.SuffixAddRomFeld(),
                                     &w.PrefixAddRomSepFeld(),
                                     &w.SuffixAddRomSepFeld(),
                                     &w.AddAtPositionTextField(),
                                     &w.AddAtPositionField(),
                                     &w.PrefPrefRandomFeld(),
                                     &w.PrefSufRandomFeld(),
                                     &w.PrefRandomURangeFeld(),
                                     &w.PrefRandomORangeFeld(),
                                     &w.SufPrefRandomFeld(),
                                     &w.SufSufRandomFeld(),
                                     &w.SufRandomURangeFeld(),
                                     &w.SufRandomORangeFeld()}) {
            // The digit and the colon set off both number handling and colon removal, and leaving
            // the field sets off the repair of empty or zero values. Fields of panels that the
            // current mode does not use are edited too.
            type(*field, "3:");
            leave(*field);
        }
    }
    for (int row = 0; row < w.PrefixMenu().ListCount(); ++row) {
        w.PrefixMenu().SetListIndex(row);
        w.SuffixMenu().SetListIndex(row);
        // Runs through the separator positions 0 to 5 while the rows advance, so stamps are
        // rebuilt in many combinations, divider rows included.
        w.PrefixMDSep().SetListIndex(row % 6);
        w.SuffixMSSep().SetListIndex(row % 6);
    }
    w.PrefixMenuAdd().SetValue(true);
    w.SuffixMenuAdd().SetValue(true);
    // LastIndexBox is not touched above, because ticking it may write NameNrLast at once and this
    // comparison would then fail.
    EXPECT_EQ(settings(), before);
}

} // namespace
