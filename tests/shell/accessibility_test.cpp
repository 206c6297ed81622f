#include "mainwindow/mainwintest.h"

#include "mainwindow/ui/deletemessagezeilewindow.h"
#include "presetmanager/ui/addpresetwindow.h"
#include "presetmanager/ui/presetwindow.h"
#include "presetmanager/ui/renamepresetwindow.h"
#include "settings/ui/prefwindow.h"
#include "shell/ui/aboutquindlewindow.h"

#include "framework/core/clock.h"
#include "framework/core/task.h"
#include "support/rawfiles.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QTest>

#include <functional>
#include <span>

namespace {

class Accessibility : public MainWinTest {
protected:
    // The file list with three files and the Preset Window's list of two
    // presets, both open.
    void openBothLists(MainWindow*& main, PresetWindow*& presets) {
        writePreset("Holiday");
        writePreset("Trip");
        writeStatus("1", "", "");
        main = &open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        QStringList paths;
        for (const char* name : {"a", "b", "c"}) {
            paths << files.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(writeBytes(paths.back(), "x"));
        }
        ASSERT_TRUE(fw::testing::DropFiles(*main, paths));
        ASSERT_TRUE(turnUntil([&] { return main->FileListeBox().ListCount() == 3; }));
        PrefWin().PresetWinButton().Push();
        presets = &PresetWin();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(presets));
    }
};

// What a screen reader calls the control: its name, or for a pop-up menu,
// whose name Qt on Linux makes its selected row, the caption that labels it
// or else its description.
QString spokenName(QWidget& widget) {
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&widget);
    if (!spoken)
        return QString();
    if (spoken->role() != QAccessible::ComboBox)
        return spoken->text(QAccessible::Name);
    const auto labels = spoken->relations(QAccessible::Label);
    return labels.isEmpty() ? spoken->text(QAccessible::Description)
                            : labels.front().first->text(QAccessible::Name);
}

// Whether a user reaches the control at all; a caption or a picture is only
// read along.

bool reachable(QWidget& widget) {
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&widget);
    if (!spoken)
        return false;
    switch (spoken->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTabList:
        return true;
    default:
        return false;
    }
}

// Every control of every window's layout that a user can reach has a name
// to be read by: its own caption, the caption beside it, or a short name of
// its own. A field the reader could only call "text" counts as nameless.
TEST_F(Accessibility, EveryReachableControlOfEveryWindowHasAName) {
    struct Layout {
        const char* window;
        std::function<fw::Window&()> open;
        std::span<const fw::ControlRow> rows;
    };
    writePreset("Holiday");
    writeStatus("1", "", "");
    const Layout layouts[] = {
        {"main window", []() -> fw::Window& { return MainWin(); }, MainWindow::LayoutTable},
        {"settings window", []() -> fw::Window& { return PrefWin(); }, PrefWindow::LayoutTable},
        {"preset window",
         []() -> fw::Window& {
             PrefWin().PresetWinButton().Push();
             return PresetWin();
         },
         PresetWindow::LayoutTable},
        {"add a preset", []() -> fw::Window& { return AddWin(); }, AddPresetWindow::LayoutTable},
        {"rename a preset", []() -> fw::Window& { return RenameWin(); },
         RenamePresetWindow::LayoutTable},
        {"remove rows", []() -> fw::Window& { return DeleteMessageZeile(); },
         DeleteMessageZeileWindow::LayoutTable},
        {"about", []() -> fw::Window& { return AboutQuindle(); }, AboutQuindleWindow::LayoutTable},
    };
    QHash<QString, QString> names;
    int reached = 0;
    for (const Layout& layout : layouts) {
        fw::Window& window = layout.open();
        for (const fw::ControlRow& row : layout.rows) {
            QWidget& widget = window.FindControl<fw::Control>(row.name).Widget();
            if (!row.visible || !reachable(widget))
                continue;
            ++reached;
            const QString name = spokenName(widget);
            EXPECT_FALSE(name.trimmed().isEmpty()) << layout.window << ": " << row.name;
            names.insert(QString::fromUtf8(row.name), name);
        }
        if (window.windowModality() != Qt::NonModal) // the next one may need the input
            window.Close();
    }
    EXPECT_GT(reached, 60) << "the walk reaches the settings window's fields";

    const std::pair<const char*, const char*> expected[] = {
        // Named by the caption beside them.
        {"NummerFeld", "Number of the first File"},
        {"IncrementFeld", "Increment (Step value)"},
        {"PrefixFeld", "Prefix"},
        {"SuffixFeld", "Suffix"},
        {"PrefixMDSep", "Date Separator:"},
        {"FindFeld", "Find"},
        {"ReplaceFeld", "Replace with"},
        {"PrefRandomURangeFeld", "Use numbers between"},
        // Named by a short name of their own.
        {"FileListeBox", "File List"},
        {"PresetMenu", "Presets"},
        {"RenameMenu", "Rename Mode"},
        {"ExtensionField", "Extension"},
        {"Listbox1", "Name List"},
        {"PresetList", "Preset List"},
        {"AddEditFeld", "Preset Name"},
        // Their own caption, on one line without its leading spaces.
        {"PrefixMenuAdd", "Add it after Prefix text."},
        {"UseCopyFileBox", "Copy files to the Default Folder and rename them."},
        {"RenameButton", "Rename"},
    };
    for (const auto& [control, name] : expected)
        EXPECT_EQ(names.value(control), name) << control;
}

// A job whose every row is a pause, under a clock that stands still.
struct StatusLine : Accessibility {
    StatusLine() : oldSlice(fw::yieldTimeSlice()) {
        fw::setYieldTimeSlice(std::chrono::nanoseconds(0));
        fw::setNowForTests(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    }
    ~StatusLine() override {
        fw::setNowForTests(QDateTime());
        fw::setYieldTimeSlice(oldSlice);
    }
    // Turns the event loop until the jobs end; the status line's names in
    // their order, each once.
    QStringList namesUntilTheJobsEnd(MainWindow& main, QAccessibleInterface& status,
                                     QStringList* shown) {
        QStringList names;
        while (main.JobRunning()) {
            QCoreApplication::processEvents();
            const QString name = status.text(QAccessible::Name);
            if (names.isEmpty() || names.back() != name)
                names << name;
            const QString text = main.JobMonitorFeld().Text();
            if (shown && (shown->isEmpty() || shown->back() != text))
                *shown << text;
        }
        return names;
    }
    std::chrono::nanoseconds oldSlice;
};

// The status line is a status bar to a screen reader, named by what it told
// last: the count loaded, a job's first count, and no count after it while
// the clock stands still, however many the screen shows, then its end; and
// Undo's. The focus stays where it was. (What the bus hears of it is read
// end to end.)
TEST_F(StatusLine, TheStatusLineIsAStatusBarToldAtACalmPace) {
    writePreset("Job", {{"NamePrefix", "new"}});
    writeStatus("1", "", "");
    MainWindow& main = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(&main.JobMonitorFeld());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    QWidget* const focus = QApplication::focusWidget();

    QStringList paths;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        paths << files.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(writeBytes(paths.back(), "x"));
    }
    ASSERT_TRUE(fw::testing::DropFiles(main, paths));
    ASSERT_TRUE(turnUntil([&] { return main.RenameButton().Enabled(); }));
    EXPECT_EQ(status->text(QAccessible::Name), "5 Files loaded ...");

    main.RenameButton().Push();
    QStringList shown;
    EXPECT_EQ(namesUntilTheJobsEnd(main, *status, &shown), QStringList({"File 1 of 5", "Ready"}));
    EXPECT_EQ(shown, QStringList({"File 1 of 5", "File 2 of 5", "File 3 of 5", "File 4 of 5",
                                  "File 5 of 5", "R e a d y"}))
        << "the screen shows every count";

    QTest::keyClick(&main, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(main.UndoThread.isRunning());
    EXPECT_EQ(namesUntilTheJobsEnd(main, *status, nullptr), QStringList({"File 1 of 5", "Ready"}));
    EXPECT_EQ(QApplication::focusWidget(), focus) << "the focus stayed where it was";
}

// A list taking the focus stands on the row chosen in it, which the view
// then tells a screen reader; with no row chosen it stands on none, so that
// its first arrow key moves onto the first row and tells it: the file list
// and the Preset Window's list of presets.
TEST_F(Accessibility, AListTakingTheFocusStandsOnItsChosenRow) {
    MainWindow* main = nullptr;
    PresetWindow* presets = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBothLists(main, presets));

    const std::pair<const char*, fw::ListBox*> lists[] = {
        {"file list", &main->FileListeBox()},
        {"preset list", &presets->PresetList()},
    };
    for (const auto& [what, list] : lists) {
        list->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list->window())) << what;
        const auto enter = [list = list] {
            list->clearFocus();
            list->setFocus(Qt::TabFocusReason);
            // The window's own focus comes a turn later.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        };
        list->setListIndex(-1);
        enter();
        EXPECT_FALSE(list->currentIndex().isValid()) << what << ": no row chosen, none stood on";
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->ListIndex(), 0) << what << ": the first arrow key takes the first row";
        EXPECT_EQ(list->currentIndex().row(), 0) << what;

        list->setListIndex(1);
        list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        enter();
        EXPECT_EQ(list->currentIndex().row(), 1) << what << ": the chosen row is stood on";
    }
}

// Each list is read as what it is, not as the tree its view is built on:
// the file list as a table of its rows and columns, the list of presets as
// a list of its presets, each under its headings. Every cell is named by its
// text and found again where it stands, and the row the keyboard stands on
// is the one the list's focus is on.
TEST_F(Accessibility, AListIsReadAsATableOrAListOfItsRows) {
    MainWindow* main = nullptr;
    PresetWindow* presets = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBothLists(main, presets));

    struct Case {
        const char* what;
        fw::ListBox* list;
        QAccessible::Role role;
        QAccessible::Role item;
        int namedColumn;
        QStringList names;
    };
    const Case cases[] = {
        {"file list",
         &main->FileListeBox(),
         QAccessible::Table,
         QAccessible::Cell,
         1,
         {"a", "b", "c"}},
        {"preset list",
         &presets->PresetList(),
         QAccessible::List,
         QAccessible::ListItem,
         0,
         {"Holiday", "Trip"}},
    };
    for (const Case& c : cases) {
        fw::ListBox& list = *c.list;
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&list);
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->role(), c.role) << c.what;
        QAccessibleTableInterface* table = read->tableInterface();
        ASSERT_TRUE(table) << c.what;
        const int rows = int(c.names.size());
        const int columns = list.ColumnCount();
        EXPECT_EQ(table->rowCount(), rows) << c.what;
        EXPECT_EQ(table->columnCount(), columns) << c.what;
        EXPECT_EQ(read->childCount(), (rows + 1) * columns) << c.what << ": headings, then rows";
        for (int column = 0; column < columns; ++column) {
            QAccessibleInterface* heading = read->child(column);
            ASSERT_TRUE(heading) << c.what << column;
            EXPECT_EQ(heading->role(), QAccessible::ColumnHeader) << c.what;
            EXPECT_EQ(heading->text(QAccessible::Name), list.Heading(column)) << c.what;
        }
        QStringList names;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                QAccessibleInterface* cell = table->cellAt(row, column);
                ASSERT_TRUE(cell) << c.what << row << column;
                EXPECT_EQ(cell->role(), c.item) << c.what;
                EXPECT_EQ(cell->text(QAccessible::Name), list.Cell(row, column)) << c.what;
                const int index = read->indexOfChild(cell);
                EXPECT_EQ(read->child(index), cell) << c.what << row << column;
                EXPECT_EQ(cell->parent(), read) << c.what;
                QAccessibleTableCellInterface* where = cell->tableCellInterface();
                ASSERT_TRUE(where) << c.what;
                EXPECT_EQ(where->rowIndex(), row) << c.what;
                EXPECT_EQ(where->columnIndex(), column) << c.what;
                EXPECT_EQ(where->columnHeaderCells(), QList{read->child(column)}) << c.what;
            }
            names << table->cellAt(row, c.namedColumn)->text(QAccessible::Name);
        }
        EXPECT_EQ(names, c.names) << c.what;

        list.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.window())) << c.what;
        list.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(turnUntil([&] { return list.hasFocus(); })) << c.what;
        list.setListIndex(1);
        QAccessibleInterface* chosen = table->cellAt(1, 0);
        EXPECT_EQ(read->focusChild(), chosen) << c.what << ": the focus is on the chosen row";
        EXPECT_TRUE(chosen->state().focused && chosen->state().selected) << c.what;
        EXPECT_EQ(table->selectedRows(), QList<int>{1}) << c.what;
    }
}

// The mode menu's list holds each mode as an item and its separators as no
// items, so that it is told as a list of its modes alone.
TEST_F(Accessibility, TheModeMenuIsAListOfItsModesAlone) {
    writePreset("Holiday");
    writeStatus("1", "", "");
    open();
    fw::PopupMenu& modes = PrefWin().RenameMenu();
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(&modes);
    ASSERT_TRUE(menu);
    QAccessibleInterface* list = nullptr;
    for (int i = 0; i < menu->childCount() && !list; ++i)
        if (menu->child(i) && menu->child(i)->role() == QAccessible::List)
            list = menu->child(i);
    ASSERT_TRUE(list) << "the menu holds its list";
    QStringList items;
    int separators = 0;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* row = list->child(i);
        ASSERT_TRUE(row) << i;
        EXPECT_EQ(list->indexOfChild(row), i);
        if (row->role() == QAccessible::ListItem)
            items << row->text(QAccessible::Name);
        else if (row->role() == QAccessible::Separator)
            ++separators;
    }
    QStringList modeRows;
    for (int i = 0; i < modes.count(); ++i)
        if (modes.List(i) != "-")
            modeRows << modes.List(i);
    EXPECT_EQ(items, modeRows) << "each mode an item, in its order";
    EXPECT_EQ(items.size(), 17);
    EXPECT_EQ(separators, modes.count() - 17);
    EXPECT_GT(separators, 0);
}

} // namespace
