/*
 * Builds a menu bar from a compile-time table and checks it both through its own items and through
 * key presses sent to a window. The fixture hands the bar to the application before a window
 * opens; the window then shows it as its menu widget. Showing a menu or pressing a shortcut first
 * resets the items' enabled state, then lets the front window's enabling event change it, and only
 * then can a handler run. The tests read the outcome from the static log, the run counter and the
 * list of keys that reached the window.
 */
#include "probewindow.h"

#include "framework/ui/application.h"
#include "framework/ui/menubar.h"
#include "framework/ui/textfield.h"
#include "framework/ui/windowcontent.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// A row names its parent first, nullptr for a menu of the bar itself, and each parent stands above
// its items. Row order is item order: "Sep" is item 1 of the File menu and row 2 of the table. The
// last field is the enabled state an item returns to whenever a menu shows, unless SetAutoEnable
// changes it.
constexpr fw::MenuRow Rows[] = {
    {nullptr, "FileMenu", fw::MenuKind::Plain, "&File", nullptr, false},
    {"FileMenu", "AboutMenu", fw::MenuKind::AppleMenuItem, "About ...", "Cmd+I", true},
    {"FileMenu", "Sep", fw::MenuKind::AppleMenuItem, "-", nullptr, false},
    {"FileMenu", "RunMenu", fw::MenuKind::Plain, "Run", "Cmd+R", true},
    {"FileMenu", "FileQuit", fw::MenuKind::QuitMenuItem, "&Quit", "Cmd+Q", true},
    {nullptr, "EditMenu", fw::MenuKind::Plain, "&Edit", nullptr, false},
    {"EditMenu", "EditUndo", fw::MenuKind::Plain, "&Undo", "Cmd+Z", false},
    {"EditMenu", "EditCopy", fw::MenuKind::Plain, "&Copy", "Cmd+C", true},
    {"EditMenu", "EditPaste", fw::MenuKind::Plain, "&Paste", "Cmd+V", true},
};

// A window whose enabling event switches the Run item by a flag.
class MenuProbe : public ProbeWindow {
public:
    // Read at each enabling event, so a change takes effect at the next menu or shortcut, not at
    // once.
    bool runAllowed = true;
    int runs = 0;
    void AddMenuHandlers() override {
        AddMenuHandler("RunMenu", [this] { ++runs; });
    }
    void Event_EnableMenuItems() override {
        log << "EnableMenuItems";
        // Goes through the application's bar, so SetMenuBar must have been called before the event
        // can arrive.
        fw::MenuBar::ApplicationMenuBar()->Child("RunMenu").SetEnabled(runAllowed);
    }
};

// Both members exist before the constructor's body hands the bar over. The destructor's body
// closes the windows while both are still alive, so no window outlives the bar it shows.
struct MenuTest : ::testing::Test {
    MenuTest() {
        ProbeWindow::log.clear();
        app.SetMenuBar(&bar);
    }
    ~MenuTest() override { closeAllWindows(); }

    MenuProbe& openActiveWindow() {
        MenuProbe& window = fw::Instance<MenuProbe>();
        // Shortcuts and focus depend on the active window. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window;
    }

    fw::Application app;
    fw::MenuBar bar{Rows};
};

TEST_F(MenuTest, TheTableBecomesMenusWithItemsInOrder) {
    ASSERT_EQ(bar.Count(), 2);
    EXPECT_EQ(bar.Item(0).Name(), "FileMenu");
    ASSERT_EQ(bar.Item(0).Count(), 4);
    EXPECT_EQ(bar.Item(0).Item(1).Name(), "Sep");
    EXPECT_TRUE(bar.Item(0).Item(1).IsSeparator());
    // The item keeps the table's spelling, while its action carries Qt's: "Cmd" becomes "Ctrl",
    // which Qt maps to the Command key on macOS.
    EXPECT_EQ(bar.Child("FileQuit").Action().shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(bar.Child("FileQuit").KeyboardShortcut(), "Cmd+Q");
    EXPECT_EQ(bar.Child("EditCopy").Text(), "&Copy");
    EXPECT_THROW(bar.Child("Nothing"), fw::NilObjectException);
    EXPECT_THROW(bar.Item(2), fw::OutOfBoundsException);
}

// Code reaches an item by its row of the table, found while compiling.
TEST_F(MenuTest, ARowOfTheTableIsTheMenuOrItemMadeFromIt) {
    // Addresses are compared, so the row must lead to the very same object and not to an equal
    // one.
    EXPECT_EQ(&bar.Row(fw::MenuIndex(Rows, "FileMenu")), &bar.Item(0));
    EXPECT_EQ(&bar.Row(fw::MenuIndex(Rows, "Sep")), &bar.Item(0).Item(1));
    EXPECT_EQ(&bar.Row(fw::MenuIndex(Rows, "EditPaste")), &bar.Child("EditPaste"));
    // The nine rows are 0 to 8, so 9 is the first index past the end.
    EXPECT_THROW(bar.Row(int(std::size(Rows))), fw::OutOfBoundsException);
}

// A style draws whatever text a separator action carries at the start of its
// line, so a separator shows as a line only when it carries none.
TEST_F(MenuTest, ASeparatorIsALineWithoutACaption) {
    struct Case {
        const char* fault;
        const char* caption; // nullptr: the item as the table made it
        bool separator;
        const char* shown;
    };
    const Case cases[] = {
        {"the table's separator draws its \"-\"", nullptr, true, ""},
        {"a separator made by a new caption keeps its \"-\"", "-", true, ""},
        {"an item made from a separator shows no caption", "Run", false, "Run"},
    };
    // One item passes through all cases in turn, so their order matters: the last one turns what
    // the earlier ones left as a separator into an ordinary item.
    fw::MenuItem& item = bar.Child("Sep");
    for (const Case& c : cases) {
        if (c.caption)
            item.SetText(c.caption);
        EXPECT_EQ(item.IsSeparator(), c.separator) << c.fault;
        EXPECT_EQ(item.Action().isSeparator(), c.separator) << c.fault;
        EXPECT_EQ(item.Action().text(), c.shown) << c.fault;
        // The item still reports "-" although its action's text is empty. The case with a null
        // caption is a separator, so the null is never compared.
        EXPECT_EQ(item.Text(), c.separator ? "-" : c.caption) << c.fault;
    }
}

TEST_F(MenuTest, ShowingAMenuEnablesByAutoEnableThenAsksTheFrontWindow) {
    MenuProbe& window = openActiveWindow();
    auto* qbar = qobject_cast<QMenuBar*>(window.menuWidget());
    ASSERT_NE(qbar, nullptr);
    QMenu* file = qbar->findChild<QMenu*>("FileMenu");
    ASSERT_NE(file, nullptr);

    // Both items are set against their table values, so the reset shows: Undo must go off and
    // About must come on.
    bar.Child("EditUndo").SetEnabled(true);
    bar.Child("AboutMenu").SetEnabled(false);
    window.runAllowed = false;
    // Opening the window has already written to the log.
    ProbeWindow::log.clear();
    // Emitting the signal stands in for opening the menu, without a popup on the screen.
    emit file->aboutToShow();
    EXPECT_EQ(ProbeWindow::log, QStringList({"EnableMenuItems"}));
    // Undo is in the Edit menu though the File menu was shown, so the reset covers the whole bar.
    EXPECT_FALSE(bar.Child("EditUndo").Enabled());
    EXPECT_TRUE(bar.Child("AboutMenu").Enabled());
    // The table would enable this item; it is off because the window's event has the last word.
    EXPECT_FALSE(bar.Child("RunMenu").Enabled());

    bar.Child("EditUndo").SetAutoEnable(true);
    emit file->aboutToShow();
    EXPECT_TRUE(bar.Child("EditUndo").Enabled());
}

TEST_F(MenuTest, AShortcutRunsTheFrontWindowsHandlerAfterEnabling) {
    MenuProbe& window = openActiveWindow();
    // Qt ignores the shortcut of a disabled action, so the press counts only if the enabling step
    // comes before the lookup.
    bar.Child("RunMenu").SetEnabled(false); // stale state from before
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(window.runs, 1);
    EXPECT_TRUE(window.keys.isEmpty())
        << "the menu took the key, the key event must not run it again";

    // Disabled by the window's enabling event: the key reaches the window instead.
    window.runAllowed = false;
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(window.runs, 1);
    EXPECT_EQ(window.keys, QStringList({"r"}));
}

TEST_F(MenuTest, AShortcutWithoutAnyHandlerIsAnOrdinaryKey) {
    MenuProbe& window = openActiveWindow();
    // The table gives About this shortcut and enables it, but MenuProbe adds a handler for RunMenu
    // alone.
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(window.keys, QStringList({"i"}));
    EXPECT_FALSE(app.QuitRequested());
}

TEST_F(MenuTest, TheQuitItemQuitsTheApplication) {
    MenuProbe& window = openActiveWindow();
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(app.QuitRequested());
    // Quitting also closes the open window, which writes its title and ".Close".
    EXPECT_EQ(ProbeWindow::log.last(), "Probe.Close");
}

TEST_F(MenuTest, EditItemsWorkOnTheFocusedTextField) {
    MenuProbe& window = openActiveWindow();
    auto* field = new fw::TextField(&window.Content());
    // A child added to a window already on the screen stays hidden until shown, and a hidden
    // widget cannot hold the focus.
    field->show();
    field->SetText("copy me");
    field->selectAll();
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    // Emptied first, so text left from earlier cannot satisfy the check.
    QApplication::clipboard()->clear();
    bar.Child("EditCopy").Action().trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "copy me");

    // A paste from the menu is the user's, held to the field's mask.
    field->SetMask("####");
    field->SetText("");
    QApplication::clipboard()->setText("1a2b3");
    bar.Child("EditPaste").Action().trigger();
    // The mask has four places for digits: 1, 2 and 3 fill three of them and the letters are
    // dropped.
    EXPECT_EQ(field->Text(), "123");
    QApplication::clipboard()->clear();
}

} // namespace
