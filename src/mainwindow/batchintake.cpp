#include "mainwindow/batchintake.h"

#include "mainwindow/folderwalk.h"

#include "framework/core/folderitem.h"
#include "framework/core/strings.h"

IntakeOutcome BatchIntake::dropOnWindow(DropBuffer& drop, const QStringList& draggedPaths,
                                        const IntakeOptions& options,
                                        const ShowStatus& showStatus) {
    // A running job walks the batch and its journal by row index; a drop
    // now would pull rows out from under it.
    if (options.jobRunning)
        return {.refused = true};
    drop.collectDrop(draggedPaths);
    return run(drop, DropOrigin::Window, options, showStatus);
}

IntakeOutcome BatchIntake::openDocuments(DropBuffer& drop, QStringList& DropItemPfad,
                                         QStringList& DropItemName, const IntakeOptions& options,
                                         const ShowStatus& showStatus) {
    if (options.jobRunning) {
        // Refused documents are let go, so they cannot join a later batch.
        DropItemPfad.clear();
        DropItemName.clear();
        return {.refused = true};
    }
    drop.takeDocuments(DropItemPfad, DropItemName);
    return run(drop, DropOrigin::ApplicationIcon, options, showStatus);
}

IntakeOutcome BatchIntake::run(const DropBuffer& drop, DropOrigin origin,
                               const IntakeOptions& options, const ShowStatus& showStatus) {
    if (options.jobRunning)
        return {.refused = true};
    IntakeOutcome outcome;
    // Stale batch reset: no row waits and there is no job to undo, so the
    // rows still listed belong to nothing.
    if (options.undoJournalEmpty && count_ == 0)
        batch_.clear();
    outcome.kind = dispatch(drop, origin);
    if (outcome.kind == IntakeKind::Files)
        DragDropFiles(drop, options, outcome);
    else if (outcome.kind == IntakeKind::Folder)
        DragDropFolders(drop, options, showStatus, outcome);
    batch_.sortByName();
    outcome.renameEnabled = count_ != 0;
    if (count_ == 0)
        outcome.statusText = IntakeTexts::NoFiles;
    return outcome;
}

IntakeKind BatchIntake::dispatch(const DropBuffer& drop, DropOrigin origin) {
    if (drop.count() == 0)
        return IntakeKind::None;
    if (drop.count() > 1)
        return IntakeKind::Files;
    const fw::FolderItem item(drop.DragAndDropPfadArray.front());
    if (!item.isDirectory())
        return IntakeKind::Files;
    if (origin == DropOrigin::Window && item.name().endsWith(QStringLiteral(".app")))
        return IntakeKind::Files;
    return IntakeKind::Folder;
}

std::optional<QString> BatchIntake::loadCountText(int32_t n) {
    if (n > 1)
        return fw::Str(int64_t(n)) + IntakeTexts::FilesLoaded;
    if (n == 1)
        return fw::Str(int64_t(n)) + IntakeTexts::FileLoaded;
    return std::nullopt;
}

void BatchIntake::take(const QString& name, const QString& path, bool isFolder) {
    batch_.add(name, path, isFolder);
    ++count_;
}

// The new-batch rule: a drop joins the batch only while "Add to Batch" is on
// and rows wait for a job; otherwise the batch and the last job's undo data
// go.
void BatchIntake::startBatch(const IntakeOptions& options, IntakeOutcome& outcome) {
    if (options.AddFilesStatus && options.renameEnabled)
        return;
    batch_.clear();
    count_ = 0;
    outcome.batchRestarted = true;
}

void BatchIntake::DragDropFiles(const DropBuffer& drop, const IntakeOptions& options,
                                IntakeOutcome& outcome) {
    startBatch(options, outcome);
    for (int i = 0; i < drop.count(); ++i) {
        const QString& path = drop.DragAndDropPfadArray[i];
        take(drop.DragAndDropNameArray[i], path, fw::FolderItem(path).isDirectory());
    }
    showLoadCount(outcome);
}

void BatchIntake::DragDropFolders(const DropBuffer& drop, const IntakeOptions& options,
                                  const ShowStatus& showStatus, IntakeOutcome& outcome) {
    startBatch(options, outcome);
    const fw::FolderItem folder(drop.DragAndDropPfadArray.front());
    const auto take = [this](const QString& name, const QString& path, bool isFolder) {
        this->take(name, path, isFolder);
    };
    if (options.SubFolderStatus) {
        outcome.statusShown = true;
        outcome.statusText = IntakeTexts::SearchingSubfolders;
        if (showStatus)
            showStatus(IntakeTexts::SearchingSubfolders);
        // A folder that cannot be read adds nothing, as an empty one does.
        FolderWalk::SubfolderLoop(folder, take);
        outcome.statusText = loadCountText(count_).value_or(IntakeTexts::NoFiles);
    } else {
        FolderWalk::visibleEntries(folder, take);
    }
    showLoadCount(outcome);
}

void BatchIntake::showLoadCount(IntakeOutcome& outcome) const {
    outcome.statusShown = true;
    if (const std::optional<QString> text = loadCountText(count_))
        outcome.statusText = text;
}
