/*
 * Tests the application's menu bar on a live QuindleApp, which the ShellTest fixture builds for
 * each case. The first two cases read the item tree directly, without asking for a window. The
 * last two go through the main window, by a key press and by closing it.
 */
#include "shelltest.h"

#include "framework/ui/singleinstance.h"
#include "framework/ui/windowcontent.h"
#include "mainwindow/ui/mainwindow.h"
#include "shell/ui/aboutquindlewindow.h"
#include "shell/ui/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// Lists one level only, in index order, so a single comparison checks names, count and order
// together.
QStringList itemNames(const fw::MenuItem& menu) {
    QStringList names;
    for (int i = 0; i < menu.Count(); ++i)
        names << menu.Item(i).Name();
    return names;
}

using MenuBarTest = ShellTest;

TEST_F(MenuBarTest, IsOneBarOfAFileAndAnEditMenuInTheirOrder) {
    EXPECT_EQ(&Menu(), &Menu());
    EXPECT_EQ(app.ApplicationMenuBar(), &Menu());
    ASSERT_EQ(Menu().Count(), 2);
    EXPECT_EQ(itemNames(Menu().Item(0)), QStringList({"AboutQuindleMenu", "Sep", "PreferencesMenu",
                                                      "RenameMenu", "FileQuit"}));
    EXPECT_EQ(itemNames(Menu().Item(1)), QStringList({"EditUndo", "UntitledMenu1", "EditCut",
                                                      "EditCopy", "EditPaste", "EditClear"}));
    // The search starts at the bar yet must reach an item inside the second menu, and give the
    // same object as EditUndo(), not a copy.
    EXPECT_EQ(&EditUndo(), &Menu().Child("EditUndo"));
    EXPECT_EQ(Menu().Child("PreferencesMenu").Kind(), fw::MenuKind::PrefsMenuItem);
    EXPECT_EQ(Menu().Child("PreferencesMenu").Action().shortcut(), QKeySequence("Ctrl+,"));
    EXPECT_EQ(Menu().Child("FileQuit").Action().menuRole(), QAction::QuitRole);
    EXPECT_TRUE(Menu().Child("EditClear").Action().shortcut().isEmpty());
}

TEST_F(MenuBarTest, AtStartUndoAndClearAreOffAndTheEditCommandsOn) {
    Menu().UpdateEnabling(nullptr);
    EXPECT_FALSE(EditUndo().Enabled());
    EXPECT_FALSE(Menu().Child("EditClear").Enabled());
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "AboutQuindleMenu",
                             "PreferencesMenu", "RenameMenu", "FileQuit"})
        EXPECT_TRUE(Menu().Child(name).Enabled()) << name;
}

TEST_F(MenuBarTest, TheMainWindowShowsTheBarAndItsAboutCommandOpensAbout) {
    MainWindow& main = MainWin();
    // Qt matches a window's shortcuts only while that window is active, so the key press below
    // could be lost without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto* bar = qobject_cast<QMenuBar*>(main.menuWidget());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions().size(), Menu().Count()) << "every menu of the bar";
    EXPECT_EQ(main.Content().size(), QSize(600, 220));

    QTest::keyClick(&main, Qt::Key_I, Qt::ControlModifier);
    EXPECT_NE(fw::SingleInstance<AboutQuindleWindow>::IfOpen(), nullptr);
}

TEST_F(MenuBarTest, ClosingTheMainWindowQuits) {
    // The test runs no event loop after this, so the request must be recorded by the time Close()
    // returns.
    MainWin().Close();
    EXPECT_TRUE(app.QuitRequested());
}

} // namespace
