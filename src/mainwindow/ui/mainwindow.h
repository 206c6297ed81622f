#pragma once

#include "mainwindow/batchintake.h"
#include "mainwindow/dropbuffer.h"
#include "mainwindow/filebatch.h"
#include "mainwindow/ui/mainwindowlayout.h"
#include "mainwindow/windowstatus.h"
#include "naming/derivedsettings.h"
#include "presets/presetloader.h"
#include "presets/renamesettings.h"
#include "presets/statuslamps.h"
#include "renamejob/jobhost.h"
#include "renamejob/posixfileops.h"
#include "renamejob/renamebuttonclass.h"
#include "renamejob/undojob.h"

#include "files/folderitem.h"
#include "files/result.h"
#include "framework/ui/label.h"
#include "framework/ui/listboxcontrol.h"
#include "framework/ui/menuitem.h"
#include "framework/ui/popupmenu.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/rectangle.h"
#include "framework/ui/roundrectangle.h"
#include "framework/ui/timer.h"
#include "framework/ui/window.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace fw {
struct DialogReply;
struct DialogRequest;
} // namespace fw

// The main window: the file list with its batch, the presets menu, the
// commands, and the displays of the current preset and of the rename job. It
// holds nearly all of the program's working state; every other window
// reaches it through MainWin().
//
// It is the host of the rename job (RenameButtonThread) and of Undo: they
// read its settings, batch and journal and drive its lamps, list and buttons
// through the JobHost calls, and ask their questions through its dialogs.
class MainWindow : public fw::Window, public JobHost {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // The current preset's naming rules and options, and what is derived
    // from them when it is loaded.
    RenameSettings& Settings() override { return settings_; }
    const RenameSettings& Settings() const { return settings_; }
    DerivedSettings& Derived() { return derived_; }
    const DerivedSettings& Derived() const { return derived_; }
    // The files of the list, row for row, and the latest drop.
    FileBatch& Batch() { return batch_; }
    const FileBatch& Batch() const { return batch_; }
    DropBuffer& Drop() { return drop_; }

    // The record of the last rename job, kept by the job and Undo: per
    // processed row how it was placed, its new name and path, and its old
    // dates; whether the job can be undone (StatusUndo), and the number it
    // started from (NameNummerUndo).
    UndoJournal& Journal() override { return journal_; }
    const UndoJournal& Journal() const { return journal_; }

    // The row of PresetMenu that holds the current preset.
    int32_t PreS = 0;
    // The row of the presets menu, as it now stands, that holds the current
    // preset: found by its name, so presets added, renamed or deleted before
    // it leave the main window on its own; row PreS when none has that name
    // (the preset was deleted).
    int32_t CurrentPresetRow() const;
    // The preset manager gave a preset's file a new name: when it is the
    // current preset, the main window follows it to that name.
    void PresetRenamed(const QString& from, const QString& to);

private:
    // Declared before the jobs, which keep a reference to it.
    PosixFileOps fileOps_;

public:
    RenameButtonClass RenameButtonThread;
    UndoJob UndoThread;
    // Whether the rename job or Undo is under way: what every gate asks.
    bool JobRunning() const { return RenameButtonThread.isRunning() || UndoThread.isRunning(); }
    // Whether an intake too large to take at once is still on its way. Drops,
    // opened documents and the commands that act on the batch wait for it
    // and follow in their order.
    bool IntakeRunning() const { return intake_ != nullptr; }
    // Runs what waited for the start to put right what a killed run left
    // (see QuindleApp::RepairingAtStart()), as the end of an intake does.
    void RunPostponed() { runPostponed(); }
    // How many steps of an intake (each a thousand items or so) run before
    // the drop handler returns. Tests set 1 to see an intake under way.
    static int IntakeStepsAtOnce;

    // The controls: the timer, the lamps by the names of the lamp table, and
    // every control of the layout.
    fw::Timer& Timer1() const { return *timer1_; }
    fw::Rectangle& LampRectangle(int lamp) const {
        return TableControl<fw::Rectangle>(MainWindowLayout::Lamps.at(size_t(lamp)).rectangle);
    }
    fw::Label& LampLabel(int lamp) const {
        return TableControl<fw::Label>(MainWindowLayout::Lamps.at(size_t(lamp)).label);
    }
    static constexpr std::span<const fw::ControlRow> LayoutTable{MainWindowLayout::Controls};
#define CONTROL FW_CONTROL_ACCESSOR
#include "mainwindow/ui/mainwindowlayout.def"
#undef CONTROL

    fw::MenuItem& PreferencesMenu() const;

    // Control handlers, hooked by the rows of Hooks in the same order; a
    // control with several handlers gets them in this order.
    bool FileListeBox_MouseDown(int x, int y);
    bool FileListeBox_CellBackgroundPaint(QPainter& g, QSize cell, int row, int column);
    void FileListeBox_KeyUp(const QString& key);
    bool FileListeBox_CellClick(int row, int column, int x, int y);
    void FileListeBox_DoubleClick();
    bool FileListeBox_KeyDown(const QString& key);
    void FileListeBox_Open();
    void RenameButton_Action();
    void UndoButton_Action();
    void PresetMenu_Open();
    void PresetMenu_Change();
    void PrefButton_Action();
    static constexpr fw::Hook<MainWindow> Hooks[] = {
        {"FileListeBox", fw::Event::MouseDown, &MainWindow::FileListeBox_MouseDown},
        {"FileListeBox", fw::Event::CellBackgroundPaint,
         &MainWindow::FileListeBox_CellBackgroundPaint},
        {"FileListeBox", fw::Event::KeyUp, &MainWindow::FileListeBox_KeyUp},
        {"FileListeBox", fw::Event::CellClick, &MainWindow::FileListeBox_CellClick},
        {"FileListeBox", fw::Event::DoubleClick, &MainWindow::FileListeBox_DoubleClick},
        {"FileListeBox", fw::Event::KeyDown, &MainWindow::FileListeBox_KeyDown},
        {"FileListeBox", fw::Event::Open, &MainWindow::FileListeBox_Open},
        {"RenameButton", fw::Event::Action, &MainWindow::RenameButton_Action},
        {"UndoButton", fw::Event::Action, &MainWindow::UndoButton_Action},
        {"PresetMenu", fw::Event::Open, &MainWindow::PresetMenu_Open},
        {"PresetMenu", fw::Event::Change, &MainWindow::PresetMenu_Change},
        {"PrefButton", fw::Event::Action, &MainWindow::PrefButton_Action},
    };
    // The timer is no control of the layout; it is hooked where it is made.
    void Timer1_Action();

    // Window events.
    void Event_Open() override;
    void Event_Close() override;
    bool Event_KeyDown(const QString& key) override;
    void Event_DropObject(const QStringList& paths) override;
    // A running job or Undo walks the batch by row: drops are refused meanwhile.
    bool TakesDrops() const override {
        return !JobRunning();
    }
    void Event_EnableMenuItems() override;

    // Menu actions, hooked by the rows of MenuHooks.
    void _PreferencesMenu_Action();
    void _RenameMenu_Action();
    void _AboutQuindleMenu_Action();
    void _EditUndo_Action();
    static constexpr fw::Hook<MainWindow> MenuHooks[] = {
        {"PreferencesMenu", fw::Event::MenuAction, &MainWindow::_PreferencesMenu_Action},
        {"RenameMenu", fw::Event::MenuAction, &MainWindow::_RenameMenu_Action},
        {"AboutQuindleMenu", fw::Event::MenuAction, &MainWindow::_AboutQuindleMenu_Action},
        {"EditUndo", fw::Event::MenuAction, &MainWindow::_EditUndo_Action},
    };

    // Empties and refills the presets menu; no row is selected afterwards.
    // Where the presets folder may stop answering, it is listed aside and
    // the menu refilled once the listing is back; `then`, where given, runs
    // once the menu is refilled.
    void GetPresetList(std::function<void()> then = {});
    // Loads a preset file into the settings, with the pattern preview and
    // the status lamps, and recovers from its failures. Where the file, or a
    // path its values name, lies on a volume that may stop answering, the
    // load goes on aside while the window answers, and the commands that
    // read the settings wait for it (afterIntake); a file not read within
    // PresetReadBound counts as not loaded.
    void GetPrefFile(const fw::FolderItem& file);
    static constexpr int PresetReadBoundMs = 2000;
    // Whether a preset's load, or the reading of the status file that names
    // the preset, goes on aside.
    bool PresetLoading() const {
        return presetLoad_ != nullptr || statusReading_;
    }
    // Loads the preset the presets menu shows, as choosing its row does;
    // false when it shows none or the load failed.
    bool loadShownPreset();
    // Writes the pattern preview and redraws the window.
    void CreatName() override;
    // Rewrites the current preset (row PreS of the presets menu) with the
    // last index, and recovers from its failures.
    void SavePreSetForLastIDX() override;
    // Starts reverting the last job; nothing while a job or Undo runs.
    void Undo();
    // Asks the file manager to refresh its view of item.
    void UpdateFolder(const fw::FolderItem& item);
    void UpdateFolder(const QString& path) override;

    // Documents opened on the application join the batch as a drop does.
    void IntakeOpenedDocuments(QStringList& DropItemPfad, QStringList& DropItemName);

    // Runs once the rename job or Undo has ended: a close or quit that
    // waited for it goes ahead now, else the documents handed over while it
    // ran are listed.
    void RenameJobEnded();

    // What the rename job and Undo read and drive (JobHost).
    QString DateiNameListeArray(int32_t row) const override;
    QString DateiPfadListeArray(int32_t row) const override;
    fw::FolderTrail rowFolder(int32_t row) const override;
    ino_t rowListedInode(int32_t row) const override;
    const QStringList& ImportFileListArray() const override;
    QString TempPrefixZu() const override;
    QString TempSuffixZu() const override;
    int32_t& AnzahlDatei() override;
    NamingBlocks namingBlocks() override;
    void setStageLamp(StageLamp lamp, bool active) override;
    void setJobProgress(qint64 row, qint64 rows) override;
    void showReady() override;
    void setListCell(int32_t row, int column, const QString& text) override;
    void scrollListByOne() override;
    void setJobControls(const JobControls& controls) override;
    void updateDisplays() override;
    void clearBatch() override;
    void quitApplication(bool everyRowDone) override;
    void askForFolder(fw::Awaitable<QString> chosen) override;
    void askYesNo(const QString& text, fw::Awaitable<bool> yes) override;
    void askReplace(const QString& message, const QString& explanation,
                    fw::Awaitable<ReplaceAnswer> answer) override;
    void showMessage(const QString& text, MessageIcon icon, fw::Awaitable<bool> closed) override;

protected:
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void condenseLampLabels();
    void placeWindow(const QString& left, const QString& top);
    // Reads the status file as the window opens, aside where it may wait on
    // a volume that stops answering: the window answers meanwhile, and what
    // reads the settings waits for the preset the file names.
    void readStatus();
    void fillPresetMenu(const QStringList& names);
    void openWithStatus(const std::optional<WindowStatus::Values>& status);
    void tookStatus(const std::optional<WindowStatus::Values>& status);
    // Writes the status file, aside where it may wait on such a volume; the
    // row is found where the file is written.
    void writeStatus(std::function<int32_t()> row, const QString& left, const QString& top);
    void setStatusLamps(const presets::StatusLamps& lamps);
    IntakeOptions intakeOptions() const;
    void finishIntake(const IntakeOutcome& outcome);
    void RebuildList();
    void showStatusNow(const QString& text);
    void clearWaitingBatch();
    void clearWaitingBatchAsked();
    struct PendingIntake;
    void runIntake(std::unique_ptr<PendingIntake> pending);
    fw::Task continueIntake();
    void endIntake();
    // Keeps a command for the end of the running intake, of the start's
    // repair of what a killed run left, or of a preset's load aside; false
    // when none runs, and the command is the caller's to run now.
    bool afterIntake(std::function<void()> command);
    bool waitsToTakeIn() const;
    void runPostponed();
    void abandonIntake();
    void letGoOfIntake();
    void jobEnded();
    void renameAsked(bool mayLoad);
    struct PresetLoadAside;
    void loadPresetAside(const fw::FolderItem& file, std::optional<presets::PresetLoad> read);
    fw::Task presetLoadSteps(fw::FolderItem file, bool read);
    void endPresetLoad(uint64_t number);
    // Lets go of a load still out; true where there was one.
    bool letGoOfPresetLoad();
    void takePresetLoad(presets::PresetLoad load);
    void tookLastIndexSave(presets::PresetError error);
    // Asks the job's question window-modal; the job's answer comes from the
    // event loop. cancel answers it No (or Cancel) should the window close.
    void askJob(const fw::DialogRequest& request,
                std::function<void(const fw::DialogReply&)> answered, std::function<void()> cancel);
    void endOpenQuestion();

    RenameSettings settings_;
    DerivedSettings derived_;
    // The name of the current preset, as the presets menu showed it when it
    // was chosen, or as the preset manager renamed it since.
    QString currentPreset_;
    // Whether the settings are those of a preset whose load completed; until
    // one is, they are empty or half applied.
    bool presetLoaded_ = false;
    // The window's place as the status file gave it at start, which the quit
    // writes back where the platform cannot tell where the window stands.
    QString rememberedLeft_;
    QString rememberedTop_;
    FileBatch batch_;
    DropBuffer drop_;
    fw::Timer* timer1_ = nullptr;
    bool shown_ = false;
    UndoJournal journal_;
    // What the job last set of its stage lamps, its progress text and the
    // list's scrolling, kept until the job gives way (updateDisplays): a
    // row then costs no repaint requests, and the event loop paints what the
    // job showed last.
    struct JobDisplays {
        std::array<bool, 3> lampLit{};
        // The row and the rows of the progress text, made only to be shown.
        std::optional<std::pair<qint64, qint64>> progress;
        int scrollRows = 0;
    };
    JobDisplays jobDisplays_;
    std::unique_ptr<PendingIntake> intake_;
    std::unique_ptr<PresetLoadAside> presetLoad_;
    // Whether the status file is still being read aside.
    bool statusReading_ = false;
    uint64_t presetLoads_ = 0;
    fw::Task intakeTask_;
    std::deque<std::function<void()>> postponed_;
    bool closeWhenJobEnds_ = false;
    // Answers the question the job waits on with No or Cancel; empty when
    // none is open. Each question has its number, so that a late answer to
    // an earlier one never takes a later one's place.
    std::function<void()> cancelOpenQuestion_;
    uint64_t question_ = 0;
};

// The main window, built when none is open.
MainWindow& MainWin();
// The main window while it is open, else nullptr; never builds one. The
// windows that work on its settings ask this, as they may outlive it while
// the program quits.
MainWindow* MainWinIfOpen();
