#include "mainwindow/mainwintest.h"

#include "mainwindow/ui/deletemessagezeilewindow.h"
#include "presetmanager/ui/addpresetwindow.h"
#include "presetmanager/ui/presetwindow.h"
#include "presetmanager/ui/renamepresetwindow.h"
#include "settings/ui/prefwindow.h"
#include "shell/ui/aboutquindlewindow.h"

#include "framework/ui/taborder.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>

#include <functional>

namespace {

using KeyboardReach = MainWinTest;

// The controls the Tab key visits from start, by name, until it comes back.
QStringList tabChain(QWidget& start) {
    start.setFocus(Qt::TabFocusReason);
    QStringList visited;
    QWidget* focus = QApplication::focusWidget();
    for (int i = 0; i < 80 && focus; ++i) {
        // A tab panel's tabs stand for the panel.
        visited << (qobject_cast<QTabBar*>(focus) ? focus->parentWidget()->objectName()
                                                  : focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        if (focus == &start)
            break;
    }
    return visited;
}

struct Chain {
    const char* window;
    std::function<fw::Window&()> open;
    QStringList allControls;
    QStringList textControls;
};

// Every window's Tab chain: where the platform gives every control the
// focus, each control that acts in the order a reader meets it, a panel's
// fields in their own order; where it says text controls only, the fields
// and lists alone, as the layouts give them.
TEST_F(KeyboardReach, TheTabKeyWalksEveryWindowAsThePlatformSays) {
    writePreset("Holiday");
    writeStatus("1", "", "");
    const auto settings = [](int mode, int page) {
        return [mode, page]() -> fw::Window& {
            PrefWin().RenameMenu().SetListIndex(mode);
            PrefWin().PrefMenuTab().SetValue(page);
            return PrefWin();
        };
    };
    const Chain chains[] = {
        {"main window",
         []() -> fw::Window& {
             // Rename and Undo as they are once there are files and a job
             // to undo.
             MainWin().RenameButton().SetEnabled(true);
             MainWin().UndoButton().SetEnabled(true);
             return MainWin();
         },
         {"FileListeBox", "PresetMenu", "PrefButton", "RenameButton", "UndoButton"},
         {"FileListeBox"}},
        {"settings window, index with prefix and suffix",
         settings(0, 0),
         {"PrefMenuTab", "RenameMenu", "NummerFeld", "IncrementFeld", "LastIndexBox", "PrefixFeld",
          "PrefixMenu", "SuffixFeld", "SuffixMenu", "ResetButton", "CancelButton",
          "PresetWinButton", "SaveButton"},
         {"PrefixFeld", "SuffixFeld", "NummerFeld", "IncrementFeld"}},
        {"settings window, options",
         settings(0, 1),
         // Copying and moving wait for a default folder.
         {"PrefMenuTab", "SetTargetFolderButton", "AddFilesBox", "SubFolderBox", "OFDateBox",
          "QuitAfterJobBox", "ResetButton", "CancelButton", "PresetWinButton", "SaveButton"},
         {}},
        {"preset window",
         []() -> fw::Window& {
             PrefWin().PresetWinButton().Push();
             PresetWin().PresetList().setListIndex(0);
             return PresetWin();
         },
         {"PresetList", "ButtSave", "ButtRename", "ButtDelete", "ButtDeleteAll"},
         {"PresetList"}},
        {"add a preset",
         []() -> fw::Window& { return AddWin(); },
         {"AddEditFeld", "PushButton2", "PushButton1"},
         {"AddEditFeld"}},
        {"rename a preset",
         []() -> fw::Window& { return RenameWin(); },
         {"RenameEditFeld", "PushButton2", "PushButton1"},
         {"RenameEditFeld"}},
        {"remove rows",
         []() -> fw::Window& { return DeleteMessageZeile(); },
         {"ButtCancel", "ButtOk"},
         {"ButtCancel", "ButtOk"}},
    };
    for (const fw::TabReach reach : {fw::TabReach::AllControls, fw::TabReach::TextControls}) {
        const fw::testing::TabReachScope scope(reach);
        for (const Chain& chain : chains) {
            fw::Window& window = chain.open();
            QApplication::setActiveWindow(&window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << chain.window;
            const QStringList& expected =
                reach == fw::TabReach::AllControls ? chain.allControls : chain.textControls;
            // The options page has nothing typed into.
            if (!expected.isEmpty()) {
                auto& first = window.FindControl<fw::Control>(expected.front());
                const QStringList visited = tabChain(first.KeyWidget());
                EXPECT_EQ(visited, expected)
                    << chain.window << ", all controls " << (reach == fw::TabReach::AllControls)
                    << ": " << visited.join(", ").toStdString();
            }
            if (window.windowModality() != Qt::NonModal)
                window.Close();
        }
        for (fw::Window* window : fw::Window::OpenWindows())
            window->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window opens with the focus where it always did, on the layout's first
// tab stop, wherever the Tab key's order now begins.
TEST_F(KeyboardReach, EachWindowOpensWithTheFocusOnItsFirstTabStop) {
    writePreset("Holiday");
    writeStatus("1", "", "");
    const struct {
        const char* window;
        std::function<fw::Window&()> open;
        const char* focused;
    } windows[] = {
        {"main window", []() -> fw::Window& { return MainWin(); }, "FileListeBox"},
        {"settings window", []() -> fw::Window& { return PrefWin(); }, "PrefixFeld"},
        {"remove rows", []() -> fw::Window& { return DeleteMessageZeile(); }, "ButtOk"},
        {"add a preset", []() -> fw::Window& { return AddWin(); }, "AddEditFeld"},
    };
    for (const fw::TabReach reach : {fw::TabReach::AllControls, fw::TabReach::TextControls}) {
        const fw::testing::TabReachScope scope(reach);
        for (const auto& w : windows) {
            fw::Window& window = w.open();
            QApplication::setActiveWindow(&window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << w.window;
            ASSERT_TRUE(QApplication::focusWidget()) << w.window;
            EXPECT_EQ(QApplication::focusWidget()->objectName(), w.focused)
                << w.window << ", all controls " << (reach == fw::TabReach::AllControls);
            window.Close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The focused control, once the Tab key has been pressed until it is there.
bool tabTo(QWidget& target) {
    for (int i = 0; i < 40 && QApplication::focusWidget() != &target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == &target;
}

// The presets menu, reached by the Tab key, chooses by its keys what a
// click chooses, and loads it the same way.
TEST_F(KeyboardReach, ThePresetsMenuChoosesAPresetByItsKeys) {
    const fw::testing::TabReachScope all(fw::TabReach::AllControls);
    writePreset("Holiday", {{"RenameMenuIDX", "3"}, {"NamePrefix", "Trip_"}});
    writePreset("Zebra", {{"NamePrefix", "Z_"}, {"SubFolder", "True"}});
    writeStatus("0", "", "");
    MainWindow& main = open();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.FileListeBox().setFocus();
    fw::PopupMenu& menu = main.PresetMenu();
    ASSERT_TRUE(tabTo(menu));
    ASSERT_EQ(menu.Text(), "Default Set");

    // What a click on each row loads.
    const auto byMouse = [&](const QString& name) {
        menu.SetListIndex(menu.findText(name));
        return std::pair(main.Settings(), main.PresetName().Text());
    };
    const auto zebra = byMouse("Zebra");
    const auto holiday = byMouse("Holiday");
    const auto defaults = byMouse("Default Set");
    const auto loaded = [&] { return std::pair(main.Settings(), main.PresetName().Text()); };

    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.Text(), "Holiday");
    EXPECT_TRUE(loaded() == holiday) << "an arrow key loads the preset it moves to";
    EXPECT_EQ(main.Settings().NamePrefix, "Trip_");

    QTest::keyClick(&menu, Qt::Key_Space);
    ASSERT_TRUE(menu.view()->isVisible()) << "Space opens the menu";
    QTest::keyClick(menu.view(), Qt::Key_Down);
    QTest::keyClick(menu.view(), Qt::Key_Return);
    EXPECT_FALSE(menu.view()->isVisible());
    EXPECT_EQ(menu.Text(), "Zebra");
    EXPECT_TRUE(loaded() == zebra) << "a row chosen in the open menu loads as a click does";

    QTest::keyClick(&menu, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(menu.view()->isVisible()) << "Alt+Down opens the menu";
    QTest::keyClick(menu.view(), Qt::Key_Up);
    QTest::keyClick(menu.view(), Qt::Key_Up);
    QTest::keyClick(menu.view(), Qt::Key_Return);
    EXPECT_EQ(menu.Text(), "Default Set");
    EXPECT_TRUE(loaded() == defaults);
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

// The settings window by keys alone: the tabs turn their pages by the
// desktop's keys, Space ticks the focused check box and presses the focused
// button, running what a click runs.
TEST_F(KeyboardReach, TheSettingsWindowIsUsedByKeysAlone) {
    const fw::testing::TabReachScope all(fw::TabReach::AllControls);
    writePreset("Holiday");
    writeStatus("0", "", "");
    open();
    PrefWindow& prefs = PrefWin();
    QApplication::setActiveWindow(&prefs);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prefs));
    prefs.PrefMenuTab().Bar().setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), &prefs.PrefMenuTab().Bar());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(prefs.PrefMenuTab().Value(), 1);
    ASSERT_TRUE(tabTo(prefs.SubFolderBox()));
    const bool was = prefs.SubFolderBox().Value();
    QTest::keyClick(&prefs.SubFolderBox(), Qt::Key_Space);
    EXPECT_NE(prefs.SubFolderBox().Value(), was);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(prefs.PrefMenuTab().Value(), 0) << "from the last page round to the first";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(prefs.PrefMenuTab().Value(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(prefs.PrefMenuTab().Value(), 0);

    ASSERT_TRUE(tabTo(prefs.PresetWinButton()));
    QTest::keyClick(&prefs.PresetWinButton(), Qt::Key_Space);
    EXPECT_TRUE(fw::SingleInstance<PresetWindow>::IfOpen()) << "Space opened the Preset Window";

    // Save as Default Set writes the ticked box into the Default Set and
    // closes the window.
    QApplication::setActiveWindow(&prefs);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prefs));
    ASSERT_TRUE(tabTo(prefs.SaveButton()));
    QTest::keyClick(&prefs.SaveButton(), Qt::Key_Space);
    EXPECT_EQ(valueOnDisk(PreferenceFiles::presetFile("Default Set").path(), "SubFolder"),
              was ? "False" : "True");
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

// A text set apart letter by letter for its look is heard as its word, and
// shown as it is.
TEST_F(KeyboardReach, TheStatusTextIsHeardAsWords) {
    MainWindow& main = open();
    fw::Label& status = main.JobMonitorFeld();
    const struct {
        QString shown;
        QString heard;
    } texts[] = {
        {"R e a d y", "Ready"},
        {"12 items  loaded . . .", "12 items loaded ..."},
        {" Searching subfolders . . .", "Searching subfolders ..."},
        {"File 3 of 12", "File 3 of 12"},
    };
    for (const auto& text : texts) {
        status.SetText(text.shown);
        EXPECT_EQ(status.text(), text.shown);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&status);
        ASSERT_TRUE(spoken);
        EXPECT_EQ(spoken->text(QAccessible::Name), text.heard) << text.shown.toStdString();
    }
}

} // namespace
