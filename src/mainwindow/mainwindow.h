#pragma once

#include "mainwindow/batchintake.h"
#include "mainwindow/dropbuffer.h"
#include "mainwindow/filebatch.h"
#include "mainwindow/listboxcontrol.h"
#include "mainwindow/renamebuttonclass.h"
#include "naming/derivedsettings.h"
#include "presets/statuslamps.h"
#include "shell/renamesettings.h"

#include "framework/core/folderitem.h"
#include "framework/core/result.h"
#include "framework/ui/label.h"
#include "framework/ui/menuitem.h"
#include "framework/ui/popupmenu.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/rectangle.h"
#include "framework/ui/roundrectangle.h"
#include "framework/ui/timer.h"
#include "framework/ui/window.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <cstdint>

class QPainter;

// The main window: the file list with its batch, the presets menu, the
// commands, and the displays of the current preset and of the rename job. It
// holds nearly all of the program's working state; every other window
// reaches it through MainWin().
//
// The rename job drives it through: SetStageLamp, JobMonitorFeld().SetText
// and ShowReady, FileListeBox().setCell(row, 2, ...), the enabled states of
// RenameButton, UndoButton and PrefButton, EditUndo().SetAutoEnable,
// ClearBatch, CreatName, SavePreSetForLastIDX, UpdateFolder,
// SubfolderDeleteLoop and the undo journal's lists below.
class MainWindow : public fw::Window {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // The current preset's naming rules and options, and what is derived
    // from them when it is loaded.
    RenameSettings& Settings() { return settings_; }
    const RenameSettings& Settings() const { return settings_; }
    DerivedSettings& Derived() { return derived_; }
    const DerivedSettings& Derived() const { return derived_; }
    // The files of the list, row for row, and the latest drop.
    FileBatch& Batch() { return batch_; }
    const FileBatch& Batch() const { return batch_; }
    DropBuffer& Drop() { return drop_; }

    // The record of the last rename job, kept by the job and Undo: per
    // processed row its new name, its path as the job left it, and its old
    // dates; whether the job can be undone, and the number it started from.
    QStringList UndoNameArray;
    QStringList UndoPfadArray;
    QList<QDateTime> UndoCDateArray;
    QList<QDateTime> UndoMDateArray;
    bool StatusUndo = false;
    int32_t NameNummerUndo = 0;

    // The extension of the row the job works on.
    QString FileExtension;
    // The row of PresetMenu that holds the current preset.
    int32_t PreS = 0;

    RenameButtonClass RenameButtonThread;
    // Whether a rename job is under way: what every gate asks.
    bool JobRunning() const { return RenameButtonThread.IsRunning(); }

    // The controls.
    ListBoxControl& FileListeBox() const { return *fileListeBox_; }
    fw::PushButton& RenameButton() const { return control<fw::PushButton>("RenameButton"); }
    fw::PushButton& UndoButton() const { return control<fw::PushButton>("UndoButton"); }
    fw::Rectangle& Rectangle1() const { return control<fw::Rectangle>("Rectangle1"); }
    fw::Label& JobMonitorFeld() const { return control<fw::Label>("JobMonitorFeld"); }
    fw::Rectangle& BGRead() const { return control<fw::Rectangle>("BGRead"); }
    fw::Label& ReadDisplay() const { return control<fw::Label>("ReadDisplay"); }
    fw::Rectangle& BGRename() const { return control<fw::Rectangle>("BGRename"); }
    fw::Label& RenameDisplay() const { return control<fw::Label>("RenameDisplay"); }
    fw::Rectangle& BGWrite() const { return control<fw::Rectangle>("BGWrite"); }
    fw::Label& WriteDisplay() const { return control<fw::Label>("WriteDisplay"); }
    fw::PopupMenu& PresetMenu() const { return control<fw::PopupMenu>("PresetMenu"); }
    fw::PushButton& PrefButton() const { return control<fw::PushButton>("PrefButton"); }
    fw::RoundRectangle& BGAnzeige() const { return control<fw::RoundRectangle>("BGAnzeige"); }
    fw::Label& PresetName() const { return control<fw::Label>("PresetName"); }
    fw::Timer& Timer1() const { return *timer1_; }
    // A status lamp's rectangle and label by the names of the lamp table.
    fw::Rectangle& LampRectangle(int lamp) const;
    fw::Label& LampLabel(int lamp) const;

    fw::MenuItem& PreferencesMenu() const;

    // Control handlers.
    bool FileListeBox_MouseDown(int x, int y);
    bool FileListeBox_CellBackgroundPaint(QPainter& g, QSize cell, int row, int column);
    void FileListeBox_KeyUp(const QString& key);
    bool FileListeBox_CellClick(int row, int column, int x, int y);
    void FileListeBox_DoubleClick();
    void FileListeBox_Open();
    void RenameButton_Action();
    void UndoButton_Action();
    void PresetMenu_Open();
    void PresetMenu_Change();
    void PrefButton_Action();
    void Timer1_Action();

    // Window events.
    void Event_Open() override;
    void Event_Close() override;
    bool Event_KeyDown(const QString& key) override;
    void Event_DropObject(const QStringList& paths) override;
    void Event_EnableMenuItems() override;

    // Menu actions.
    bool _PreferencesMenu_Action();
    bool _RenameMenu_Action();
    bool _AboutQuindleMenu_Action();
    bool _EditUndo_Action();

    // Empties and refills the presets menu; no row is selected afterwards.
    void GetPresetList();
    // Loads a preset file into the settings, with the pattern preview and
    // the status lamps, and recovers from its failures.
    void GetPrefFile(const fw::FolderItem& file);
    // Writes the pattern preview and redraws the window.
    void CreatName();
    // Rewrites the current preset (row PreS of the presets menu) with the
    // last index, and recovers from its failures.
    void SavePreSetForLastIDX();
    // Reverts the last job. The job's own code fills this in; until then
    // there is never a job to revert.
    void Undo();
    // Asks the file manager to refresh its view of item.
    void UpdateFolder(const fw::FolderItem& item);
    // Deletes everything inside folder; links are deleted, never followed.
    fw::Result SubfolderDeleteLoop(const fw::FolderItem& folder);

    // Documents opened on the application join the batch as a drop does.
    void IntakeOpenedDocuments(QStringList& DropItemPfad, QStringList& DropItemName);

    enum class Stage { Read, Rename, Write };
    // Lights a stage lamp, or puts it to rest.
    void SetStageLamp(Stage stage, bool lit);
    // "R e a d y" in the status text's colour.
    void ShowReady();
    // Empties the file list and the batch; no row is left to rename.
    void ClearBatch();
    // The job calls this once it has gone through its end steps: a close or
    // quit that waited for it goes ahead now.
    void RenameJobEnded();

protected:
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    void closeEvent(QCloseEvent* event) override;

private:
    template <class T> T& control(const char* name) const {
        return FindControl<T>(QString::fromLatin1(name));
    }
    void condenseLampLabels();
    void wireHandlers();
    bool listKeyDown(const QString& key);
    void placeWindow(const QString& left, const QString& top);
    void setStatusLamps(const presets::StatusLamps& lamps);
    IntakeOptions intakeOptions() const;
    void finishIntake(const IntakeOutcome& outcome);
    void RebuildList();
    void clearUndoJournal();
    void showStatusNow(const QString& text);
    void clearWaitingBatch();

    RenameSettings settings_;
    DerivedSettings derived_;
    FileBatch batch_;
    DropBuffer drop_;
    ListBoxControl* fileListeBox_ = nullptr;
    fw::Timer* timer1_ = nullptr;
    bool closeWhenJobEnds_ = false;
};

// The main window, built when none is open.
MainWindow& MainWin();
