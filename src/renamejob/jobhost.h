#pragma once

#include "files/openfolders.h"
#include "framework/core/task.h"
#include "presets/renamesettings.h"
#include "renamejob/namecomposer.h"
#include "renamejob/undojournal.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The three stage lamps of the main window: "Reading", "Renaming", "Saving".
enum class StageLamp { Read, Rename, Write };

enum class ReplaceAnswer { Yes, ReplaceAll, Cancel };

// The icon of a message box: the note for news, the caution sign for a
// failure the user must act on.
enum class MessageIcon { Note, Caution };

// Enabled states of the main window's job controls; an unset one stays as it
// is. EditUndo is the automatic enabling of the Edit menu's "&Undo".
struct JobControls {
    std::optional<bool> PrefButton;
    std::optional<bool> UndoButton;
    std::optional<bool> RenameButton;
    std::optional<bool> EditUndo;
};

// The list columns the job writes.
namespace ListColumn {
inline constexpr int SourceName = 1;
inline constexpr int NewName = 2;
} // namespace ListColumn

// What the rename job and Undo need of the main window. The window answers
// questions window-modal: it shows the question, returns at once, and
// resolves the answer when the user has answered; the job goes on from the
// event loop. No question may be answered by a nested event loop.
class JobHost {
public:
    virtual ~JobHost() = default;

    // The window's state, read where it is used.
    virtual RenameSettings& Settings() = 0;
    // A row's name and absolute path as the intake took them; a row the list
    // no longer holds throws fw::OutOfBoundsException.
    virtual QString DateiNameListeArray(int32_t row) const = 0;
    virtual QString DateiPfadListeArray(int32_t row) const = 0;
    // The folder a row's item lay in when the intake took it, as the intake
    // saw and reached it; unknown when the intake did not look (an item
    // dropped by itself).
    virtual fw::FolderTrail rowFolder(int32_t row) const = 0;
    // A row's inode number as the listing of its folder gave it, where the
    // walk that read it vouched for it; 0 when unknown.
    virtual ino_t rowListedInode(int32_t row) const = 0;
    virtual const QStringList& ImportFileListArray() const = 0;
    virtual QString TempPrefixZu() const = 0;
    virtual QString TempSuffixZu() const = 0;
    virtual int32_t& AnzahlDatei() = 0;
    virtual UndoJournal& Journal() = 0;
    virtual NamingBlocks namingBlocks() = 0;

    // Displays; the window repaints at the event loop's pace. A window may
    // keep what the job sets and show it only in updateDisplays(), which the
    // job calls whenever it gives way to the event loop (nothing else can
    // look in between): so a row costs no more than its own changes.
    virtual void setStageLamp(StageLamp lamp, bool active) = 0;
    // The progress text, "File " row " of " rows (JobTexts::Progress).
    virtual void setJobProgress(qint64 row, qint64 rows) = 0;
    virtual void showReady() = 0; // JobTexts::Ready in RGB(80,80,80)
    virtual void setListCell(int32_t row, int column, const QString& text) = 0;
    virtual void scrollListByOne() = 0;
    virtual void setJobControls(const JobControls& controls) = 0;
    virtual void updateDisplays() {}
    // Empties the file list and both FileBatch lists.
    virtual void clearBatch() = 0;
    virtual void UpdateFolder(const QString& path) = 0;
    virtual void CreatName() = 0;
    // Rewrites the current preset with the last index.
    virtual void SavePreSetForLastIDX() = 0;
    // Quits after a job, saying whether the job did every row.
    virtual void quitApplication(bool everyRowDone) = 0;

    // Questions. The folder question resolves to the chosen folder's absolute
    // path, or to "" when it is cancelled.
    virtual void askForFolder(fw::Awaitable<QString> chosen) = 0;
    virtual void askYesNo(const QString& text, fw::Awaitable<bool> yes) = 0;
    virtual void askReplace(const QString& message, const QString& explanation,
                            fw::Awaitable<ReplaceAnswer> answer) = 0;
    // A message box with one OK button; resolves when it is closed.
    virtual void showMessage(const QString& text, MessageIcon icon, fw::Awaitable<bool> closed) = 0;
};
