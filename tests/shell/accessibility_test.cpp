#include "mainwindow/mainwintest.h"

#include "mainwindow/ui/deletemessagezeilewindow.h"
#include "presetmanager/ui/addpresetwindow.h"
#include "presetmanager/ui/presetwindow.h"
#include "presetmanager/ui/renamepresetwindow.h"
#include "settings/ui/prefwindow.h"
#include "shell/ui/aboutquindlewindow.h"

#include <QAccessible>
#include <QHash>

#include <functional>
#include <span>

namespace {

using Accessibility = MainWinTest;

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

} // namespace
