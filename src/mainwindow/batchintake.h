#pragma once

#include "mainwindow/callsaside.h"
#include "mainwindow/dropbuffer.h"
#include "mainwindow/filebatch.h"

#include "files/result.h"
#include "framework/core/steps.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// The texts the intake shows in the main window's status text.
namespace IntakeTexts {
inline const QString SearchingSubfolders = QStringLiteral(" Searching subfolders . . .");
inline const QString NoFiles = QStringLiteral("Folder contains no Files.");
inline const QString FilesLoaded = QStringLiteral(" Files  loaded . . .");
inline const QString FileLoaded = QStringLiteral(" File  loaded . . .");
} // namespace IntakeTexts

// Where the items of an intake came from. A single ".app" bundle dropped on
// the window is one item; opened on the application it is a folder like any.
enum class DropOrigin { Window, ApplicationIcon };

// Which intake a DropBuffer leads to.
enum class IntakeKind { None, Files, Folder };

// What the intake reads of the main window as it begins.
struct IntakeOptions {
    bool AddFilesStatus = false;
    bool SubFolderStatus = false;
    bool renameEnabled = false;   // MainWin.RenameButton
    bool undoJournalEmpty = true; // MainWin.UndoPfadArray holds no entry
    bool jobRunning = false;      // the rename thread is running
};

// What the window shows after an intake. The window rebuilds its list from
// the batch after every intake that was not refused.
struct IntakeOutcome {
    bool refused = false; // a job was running: nothing changed
    IntakeKind kind = IntakeKind::None;
    bool batchRestarted = false;       // a new batch began: the undo lists are emptied
    bool statusShown = false;          // the status text was made visible
    std::optional<QString> statusText; // the status text's last new text
    bool renameEnabled = false;        // Rename after the intake; Undo is always off
    // A success, or the failure that kept the walk of a dropped folder from
    // listing all of it (see FolderWalk::WalkEnd): the intake then changes
    // nothing, and the window says so.
    fw::Result listed;
};

// Takes dropped or opened items into the FileBatch: stale batch reset,
// intake dispatch, file or folder intake (each starting with the new-batch
// rule), batch sort, and the intake finish's count test. App.AnzahlDatei,
// the count of rows still to rename, grows by one per entry taken.
class BatchIntake {
public:
    // Where calls are given, the intake's steps hand them every call that
    // may wait on the volume of an item taken (see CallsAside).
    BatchIntake(FileBatch& batch, int32_t& AnzahlDatei, CallsAside* calls = nullptr)
        : batch_(batch), count_(AnzahlDatei), calls_(calls) {}

    // Called with " Searching subfolders . . ." before a subfolder walk, so
    // the window can show it before the walk begins.
    using ShowStatus = std::function<void(const QString& text)>;

    // A drop on the main window, its paths in drag order.
    IntakeOutcome dropOnWindow(DropBuffer& drop, const QStringList& draggedPaths,
                               const IntakeOptions& options, const ShowStatus& showStatus = {});
    // Documents opened on the application, held newest first in the
    // application's two lists, which are emptied unless a job runs: then
    // the documents wait in them for the job's end.
    IntakeOutcome openDocuments(DropBuffer& drop, QStringList& DropItemPfad,
                                QStringList& DropItemName, const IntakeOptions& options,
                                const ShowStatus& showStatus = {});

    // The same two intakes in steps of a bounded amount of work, for a
    // caller that gives way to the event loop between them; outcome holds
    // the result once they are done. The drop and the application's lists
    // are read (and the lists emptied) in the first step. Nobody else may change the
    // batch or the count until the steps are done.
    fw::Steps dropOnWindowSteps(DropBuffer& drop, QStringList draggedPaths, IntakeOptions options,
                                ShowStatus showStatus, IntakeOutcome& outcome);
    fw::Steps openDocumentSteps(DropBuffer& drop, QStringList& DropItemPfad,
                                QStringList& DropItemName, IntakeOptions options,
                                ShowStatus showStatus, IntakeOutcome& outcome);

    static IntakeKind dispatch(const DropBuffer& drop, DropOrigin origin);
    // The same, told whether the only item is a real folder.
    static IntakeKind dispatch(const DropBuffer& drop, DropOrigin origin, bool onlyItemIsFolder);
    // n followed by " Files  loaded . . ." or " File  loaded . . ."; nothing for 0.
    static std::optional<QString> loadCountText(int32_t n);

private:
    // The steps after the DropBuffer is filled.
    fw::Steps runSteps(DropBuffer drop, DropOrigin origin, IntakeOptions options,
                       ShowStatus showStatus, IntakeOutcome& outcome);
    void take(const QString& name, const QString& path, bool isFolder,
              const fw::FolderTrail& folder = {}, ino_t listedInode = 0);
    void startBatch(const IntakeOptions& options, IntakeOutcome& outcome);
    fw::Steps DragDropFiles(const DropBuffer& drop, const IntakeOptions& options,
                            IntakeOutcome& outcome);
    fw::Steps DragDropFolders(const DropBuffer& drop, const IntakeOptions& options,
                              const ShowStatus& showStatus, IntakeOutcome& outcome);
    void showLoadCount(IntakeOutcome& outcome) const;

    // Makes the call, or hands it to calls_: true then, and the steps yield
    // before they read what it did.
    bool keepAside(std::function<void()> call);

    FileBatch& batch_;
    int32_t& count_;
    CallsAside* calls_;
};
