#include "settings/prefwindow.h"

#include "mainwindow/mainwindow.h"
#include "presets/presetloader.h"

// The window's commands: saving, the default folder with copy and move, the
// name list file and the window's keys.

// ----------------------------------------------------------------------------
// Default folder, copy and move

bool PrefWindow::showDefaultFolderState() {
    const QString folder = TargetFolderMonitorFeld().Text();
    const bool usable = !folder.isEmpty() && presets::isUsableTargetFolder(folder);
    TargetFolderMonitorFeld().SetTextColor(usable ? QColor(0, 0, 0) : QColor(220, 0, 0));
    UseCopyFileBox().SetEnabled(usable);
    UseMoveFileBox().SetEnabled(usable);
    return usable;
}

void PrefWindow::copyOrMoveChanged(fw::CheckBox& changed, fw::CheckBox& other) {
    if (changed.Value() && other.Value())
        other.SetValue(false);
    if (!showDefaultFolderState() && changed.Value())
        changed.SetValue(false);
}

void PrefWindow::UseCopyFileBox_Action() {
    copyOrMoveChanged(UseCopyFileBox(), UseMoveFileBox());
}

void PrefWindow::UseMoveFileBox_Action() {
    copyOrMoveChanged(UseMoveFileBox(), UseCopyFileBox());
}

// ----------------------------------------------------------------------------
// Commands

void PrefWindow::CancelButton_Action() {
    Close();
}

// ----------------------------------------------------------------------------
// Commands and the name list: hooked so that they run where the program
// expects them; they do nothing yet.

void PrefWindow::SaveButton_Action() {}
void PrefWindow::ResetButton_Action() {}
void PrefWindow::SetTargetFolderButton_Action() {}
void PrefWindow::BGpath_DropObject(const QStringList&) {}
void PrefWindow::BGpath_Open() {}
void PrefWindow::NameListSepMenu_Open() {}
void PrefWindow::NameListSepMenu_Change() {}
void PrefWindow::ButtNameListFile_Action() {}
bool PrefWindow::Listbox1_CellBackgroundPaint(QPainter&, int, int) {
    return false;
}
void PrefWindow::Listbox1_DropObject(const QStringList&) {}
void PrefWindow::Listbox1_Open() {}
void PrefWindow::ButtNameListFileRL_Action() {}
bool PrefWindow::Event_KeyDown(const QString&) {
    return false;
}
void PrefWindow::SavePref(const fw::FolderItem*) {}
void PrefWindow::GetNameList(const fw::FolderItem*) {}
