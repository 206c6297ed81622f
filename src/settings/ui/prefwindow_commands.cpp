#include "settings/ui/prefwindow.h"

#include "mainwindow/callsinturn.h"
#include "mainwindow/ui/mainwindow.h"
#include "naming/namelist.h"
#include "naming/renamemode.h"
#include "presets/preferencefiles.h"
#include "presets/presetloader.h"
#include "shell/ui/filetypes.h"
#include "shell/ui/menu.h"
#include "shell/ui/quindleapp.h"

#include "framework/ui/dialogs.h"
#include "framework/ui/keyboard.h"

#include <QDir>
#include <QPainter>
#include <QPointer>

#include <cerrno>
#include <memory>

// The window's commands: saving, the default folder with copy and move, the
// name list file and the window's keys.

const QString PrefWindow::NameListMissing =
    QStringLiteral("Missing the Name List File.\n\n"
                   "The selected name list file can not be found.\n\n"
                   "Please select a new Name List File before you save the settings.");
const QString PrefWindow::PresetNotSaved =
    QStringLiteral("The preset could not be saved.\n\n"
                   "Please check that the presets folder can be written to and try again.");

namespace {

// Selecting the row loads the default preset just written, also when the
// row is already selected. Every row of that name is selected in turn, so
// with several the last one stays.
void selectDefaultSet(MainWindow& main) {
    fw::PopupMenu& menu = main.PresetMenu();
    for (int i = 0; i < menu.ListCount(); ++i) {
        if (menu.List(i) == PreferenceFiles::DefaultPresetName)
            menu.SetListIndex(i);
    }
}

} // namespace

// ----------------------------------------------------------------------------
// Saving

namespace {

// Writes a preset file as `write` does, and says whether it was written.
void writePreset(const fw::FolderItem& file, std::function<fw::Result()> write,
                 std::function<void(bool)> written) {
    auto result = std::make_shared<bool>(false);
    preferenceCalls().makeOrGive(
        file.path(), [write = std::move(write), result] { *result = write().ok; },
        [written = std::move(written), result] { written(*result); });
}

// What follows a write of the Default Set, for the settings window; where it
// has closed meanwhile only a failure is said.
std::function<void(bool)> toldTo(PrefWindow& window, void (PrefWindow::*written)(bool)) {
    return [settings = QPointer<PrefWindow>(&window), written](bool done) {
        if (settings)
            (settings->*written)(done);
        else if (!done)
            fw::Dialogs::MsgBox(PrefWindow::PresetNotSaved);
    };
}

} // namespace

void PrefWindow::SavePref(const fw::FolderItem& file, std::function<void(bool)> saved) {
    MainWindow* main = MainWinIfOpen();
    if (!main) {
        saved(false);
        return;
    }
    writePreset(
        file,
        [file, settings = main->Settings()] { return PreferenceFiles::SavePreset(file, settings); },
        std::move(saved));
}

// A failed save leaves the window open with its edits, so the user can make
// the folder writable and save again; nothing is loaded anew.
void PrefWindow::SaveButton_Action() {
    if (NameListModeWithoutNames()) {
        fw::Dialogs::MsgBox(NameListMissing, this);
        return;
    }
    SetPref();
    SavePref(PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName),
             toldTo(*this, &PrefWindow::savedAsDefault));
}

void PrefWindow::savedAsDefault(bool saved) {
    if (!saved) {
        fw::Dialogs::MsgBox(PresetNotSaved, this);
        return;
    }
    Close();
    MainWindow* main = MainWinIfOpen();
    if (!main)
        return;
    if (main->Journal().StatusUndo)
        main->UndoButton().SetEnabled(true);
    else
        EditUndo().SetAutoEnable(false);
    selectDefaultSet(*main);
}

void PrefWindow::ResetButton_Action() {
    writePreset(
        PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName),
        [] { return PreferenceFiles::FirstSet(); }, toldTo(*this, &PrefWindow::resetToFactory));
}

void PrefWindow::resetToFactory(bool written) {
    if (!written) {
        fw::Dialogs::MsgBox(PresetNotSaved, this);
        return;
    }
    Close();
    if (MainWindow* main = MainWinIfOpen())
        selectDefaultSet(*main);
}

void PrefWindow::CancelButton_Action() {
    Close();
}

// ----------------------------------------------------------------------------
// Default folder, copy and move

void PrefWindow::lookAtFolder(const QString& folder, std::function<void(bool usable)> then) {
    auto usable = std::make_shared<bool>(false);
    readAt(
        {folder},
        [folder, usable] { *usable = !folder.isEmpty() && presets::isUsableTargetFolder(folder); },
        [window = QPointer<PrefWindow>(this), usable, then = std::move(then)] {
            if (window)
                then(*usable);
        });
}

void PrefWindow::showDefaultFolderState() {
    const QString folder = TargetFolderMonitorFeld().Text();
    lookAtFolder(folder, [this, folder](bool usable) {
        // An answer for a folder no longer shown is no answer.
        if (TargetFolderMonitorFeld().Text() == folder)
            showDefaultFolderState(usable);
    });
}

// A box is on without a usable folder only just after it was turned on: it
// goes off again.
void PrefWindow::showDefaultFolderState(bool usable) {
    TargetFolderMonitorFeld().SetTextColor(usable ? QColor(0, 0, 0) : QColor(220, 0, 0));
    UseCopyFileBox().SetEnabled(usable);
    UseMoveFileBox().SetEnabled(usable);
    if (usable)
        return;
    for (fw::CheckBox* box : {&UseCopyFileBox(), &UseMoveFileBox()})
        if (box->Value())
            box->SetValue(false);
}

void PrefWindow::copyOrMoveChanged(fw::CheckBox& changed, fw::CheckBox& other) {
    if (changed.Value() && other.Value())
        other.SetValue(false);
    showDefaultFolderState();
}

void PrefWindow::UseCopyFileBox_Action() {
    copyOrMoveChanged(UseCopyFileBox(), UseMoveFileBox());
}

void PrefWindow::UseMoveFileBox_Action() {
    copyOrMoveChanged(UseMoveFileBox(), UseCopyFileBox());
}

// A folder chosen or dropped is the jobs' target at once, before any save;
// closing without saving loads the preset's own folder again. Only what the
// loader would take as a target folder is taken, and of folders chosen one
// after another whose looks overlap, the last one.
void PrefWindow::takeDefaultFolder(const QString& path) {
    const uint64_t choice = ++folderChoices_;
    lookAtFolder(path, [this, path, choice](bool usable) {
        MainWindow* main = MainWinIfOpen();
        if (!main || !usable || choice != folderChoices_)
            return;
        main->Settings().DefaultTargetFolder = path;
        TargetFolderMonitorFeld().SetText(main->Settings().DefaultTargetFolder);
        showDefaultFolderState(true);
    });
}

void PrefWindow::SetTargetFolderButton_Action() {
    const fw::FolderItem folder = fw::Dialogs::SelectFolder(QString(), this);
    if (!folder.isNull())
        takeDefaultFolder(folder.path());
}

void PrefWindow::BGpath_Open() {
    BGpath().AcceptFileDrop(FileTypes::SpecialFolder().MacType);
}

void PrefWindow::BGpath_DropObject(const QStringList& paths) {
    raise();
    activateWindow();
    if (!paths.isEmpty())
        takeDefaultFolder(paths.front());
}

// ----------------------------------------------------------------------------
// The name list

bool PrefWindow::NameListModeWithoutNames() const {
    return RenameMenu().ListIndex() == naming::NameListModeNumber &&
           TempImportNameListArray.isEmpty();
}

bool PrefWindow::showNameList(const std::optional<QStringList>& names) {
    TempImportNameListArray.clear();
    Listbox1().DeleteAllRows();
    if (!names)
        return false;
    showNames(*names);
    return true;
}

void PrefWindow::showNames(const QStringList& names) {
    TempImportNameListArray = names;
    std::vector<QStringList> columns(2);
    for (qsizetype i = 0; i < names.size(); ++i)
        columns[0].append(QString::number(i + 1));
    columns[1] = names;
    Listbox1().setRows(std::move(columns), {});
    // The list shows its last name, as if it had scrolled along.
    if (!names.isEmpty())
        Listbox1().setScrollPosition(Listbox1().ListCount() - 1);
}

void PrefWindow::showNameListFound(bool found) {
    ButtNameListFileRL().SetEnabled(found);
    NameListFilePathFeld().SetTextColor(found ? QColor::fromRgb(PrefWinColours::NameListPathText)
                                              : QColor(217, 0, 0));
}

void PrefWindow::lookAtNameList(const QString& path, bool read,
                                std::function<void(const NameListLook&)> then) {
    const uint64_t number = ++nameListLooks_;
    auto look = std::make_shared<NameListLook>();
    readAt(
        {path},
        [path, read, look, separator = NameListSepMenu().ListIndex()] {
            look->exists = QDir::isAbsolutePath(path) && fw::FolderItem(path).exists();
            if (look->exists && read)
                look->names = naming::GetNameList(fw::FolderItem(path), separator);
        },
        [window = QPointer<PrefWindow>(this), number, look, then = std::move(then)] {
            if (window && window->nameListLooks_ == number)
                then(*look);
        });
}

// A file that cannot be read (a folder, no permission, gone by now) leaves
// the list empty and shows the path as not found; nothing is asked. A file
// chosen in the dialog that is gone by now changes nothing.
void PrefWindow::loadNameListFile(const QString& path, bool onlyWhereThere) {
    lookAtNameList(path, true, [this, path, onlyWhereThere](const NameListLook& look) {
        if (onlyWhereThere && !look.exists)
            return;
        NameListFilePathFeld().SetText(path);
        showNameListFound(showNameList(look.names));
    });
}

void PrefWindow::ButtNameListFile_Action() {
    const fw::FolderItem file = fw::Dialogs::GetOpenFile(FileTypes::TextNameListType(), this);
    if (!file.isNull())
        loadNameListFile(file.path(), true);
}

void PrefWindow::Listbox1_Open() {
    Listbox1().AcceptFileDrop(FileTypes::TextNameListType().Name);
}

void PrefWindow::Listbox1_DropObject(const QStringList& paths) {
    raise();
    activateWindow();
    if (!paths.isEmpty())
        loadNameListFile(paths.front(), false);
}

// A file that has gone keeps the names shown, which saving still stores.
void PrefWindow::ButtNameListFileRL_Action() {
    lookAtNameList(NameListFilePathFeld().Text(), true, [this](const NameListLook& look) {
        showNameListFound(look.exists && showNameList(look.names));
    });
}

bool PrefWindow::Listbox1_CellBackgroundPaint(QPainter& g, QSize cell, int row, int) {
    g.fillRect(QRect(QPoint(0, 0), cell),
               row % 2 == 0 ? QColor(255, 255, 255) : QColor(236, 243, 254));
    return false;
}

// The separator takes effect at the next reading of the file.
void PrefWindow::NameListSepMenu_Change() {
    Refresh();
}

void PrefWindow::NameListSepMenu_Open() {}

// ----------------------------------------------------------------------------
// Keys

bool PrefWindow::Event_KeyDown(const QString& key) {
    if (!fw::Keyboard::CommandKey())
        return false;
    if (fw::Keyboard::IsLetter(key, 'w'))
        Close();
    if (fw::Keyboard::IsLetter(key, 'q'))
        closeAndQuit();
    return false;
}

// The window closes first, while the main window is still there for its
// Close event.
void PrefWindow::_FileQuit_Action() {
    closeAndQuit();
}

void PrefWindow::closeAndQuit() {
    Close();
    App().AutoQuit = true;
    App().Quit(0);
}
