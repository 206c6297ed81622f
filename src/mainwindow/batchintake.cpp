#include "mainwindow/batchintake.h"

#include "mainwindow/folderwalk.h"

#include "files/folderitem.h"
#include "files/volumes.h"
#include "framework/core/strings.h"

#include <algorithm>
#include <vector>

IntakeOutcome BatchIntake::dropOnWindow(DropBuffer& drop, const QStringList& draggedPaths,
                                        const IntakeOptions& options,
                                        const ShowStatus& showStatus) {
    IntakeOutcome outcome;
    dropOnWindowSteps(drop, draggedPaths, options, showStatus, outcome).finish();
    return outcome;
}

IntakeOutcome BatchIntake::openDocuments(DropBuffer& drop, QStringList& DropItemPfad,
                                         QStringList& DropItemName, const IntakeOptions& options,
                                         const ShowStatus& showStatus) {
    IntakeOutcome outcome;
    openDocumentSteps(drop, DropItemPfad, DropItemName, options, showStatus, outcome).finish();
    return outcome;
}

fw::Steps BatchIntake::dropOnWindowSteps(DropBuffer& drop, QStringList draggedPaths,
                                         IntakeOptions options, ShowStatus showStatus,
                                         IntakeOutcome& outcome) {
    // A running job walks the batch and its journal by row index; a drop
    // now would pull rows out from under it.
    if (options.jobRunning) {
        outcome = {.refused = true};
        co_return;
    }
    drop.collectDrop(draggedPaths);
    fw::Steps rest = runSteps(drop, DropOrigin::Window, options, showStatus, outcome);
    while (rest.next())
        co_yield fw::Step{};
}

fw::Steps BatchIntake::openDocumentSteps(DropBuffer& drop, QStringList& DropItemPfad,
                                         QStringList& DropItemName, IntakeOptions options,
                                         ShowStatus showStatus, IntakeOutcome& outcome) {
    if (options.jobRunning) {
        // The documents stay in their lists, to be taken once the job has
        // ended: what a second launch hands over is never lost.
        outcome = {.refused = true};
        co_return;
    }
    drop.takeDocuments(DropItemPfad, DropItemName);
    fw::Steps rest = runSteps(drop, DropOrigin::ApplicationIcon, options, showStatus, outcome);
    while (rest.next())
        co_yield fw::Step{};
}

fw::Steps BatchIntake::runSteps(DropBuffer drop, DropOrigin origin, IntakeOptions options,
                                ShowStatus showStatus, IntakeOutcome& outcome) {
    outcome = {};
    // Stale batch reset: no row waits and there is no job to undo, so the
    // rows still listed belong to nothing.
    if (options.undoJournalEmpty && count_ == 0)
        batch_.clear();
    // The only item is looked at aside where its volume may stop answering.
    bool onlyItemIsFolder = false;
    if (drop.count() == 1) {
        const QString& only = drop.DragAndDropPfadArray.front();
        const auto look = [&] { onlyItemIsFolder = fw::FolderItem(only).isDirectory(); };
        if (!calls_ || !FolderWalk::mayStopAnswering(only))
            look();
        else if (calls_->keep(look))
            co_yield fw::Step{};
    }
    outcome.kind = dispatch(drop, origin, onlyItemIsFolder);
    fw::Steps taking;
    if (outcome.kind == IntakeKind::Files)
        taking = DragDropFiles(drop, options, outcome);
    else if (outcome.kind == IntakeKind::Folder)
        taking = DragDropFolders(drop, options, showStatus, outcome);
    while (taking.next())
        co_yield fw::Step{};
    // What could not be listed whole is not taken: nothing is left to sort.
    if (!outcome.listed)
        co_return;
    fw::Steps sorting = batch_.sortSteps();
    while (sorting.next())
        co_yield fw::Step{};
    outcome.renameEnabled = count_ != 0;
    if (count_ == 0)
        outcome.statusText = IntakeTexts::NoFiles;
}

IntakeKind BatchIntake::dispatch(const DropBuffer& drop, DropOrigin origin) {
    return dispatch(drop, origin,
                    drop.count() == 1 &&
                        fw::FolderItem(drop.DragAndDropPfadArray.front()).isDirectory());
}

IntakeKind BatchIntake::dispatch(const DropBuffer& drop, DropOrigin origin, bool onlyItemIsFolder) {
    if (drop.count() == 0)
        return IntakeKind::None;
    if (drop.count() > 1 || !onlyItemIsFolder)
        return IntakeKind::Files;
    const fw::FolderItem item(drop.DragAndDropPfadArray.front());
    if (origin == DropOrigin::Window && item.name().endsWith(QStringLiteral(".app")))
        return IntakeKind::Files;
    return IntakeKind::Folder;
}

bool BatchIntake::keepAside(std::function<void()> call) {
    if (calls_)
        return calls_->keep(std::move(call));
    call();
    return false;
}

std::optional<QString> BatchIntake::loadCountText(int32_t n) {
    if (n > 1)
        return fw::Str(int64_t(n)) + IntakeTexts::FilesLoaded;
    if (n == 1)
        return fw::Str(int64_t(n)) + IntakeTexts::FileLoaded;
    return std::nullopt;
}

void BatchIntake::take(const QString& name, const QString& path, bool isFolder,
                       const fw::FolderTrail& folder, ino_t listedInode) {
    batch_.add(name, path, isFolder, folder, listedInode);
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

fw::Steps BatchIntake::DragDropFiles(const DropBuffer& drop, const IntakeOptions& options,
                                     IntakeOutcome& outcome) {
    startBatch(options, outcome);
    batch_.reserveMore(drop.count());
    // Each item is looked at on its volume: fewer of them make a step. The
    // looks of a step where one of its items lies on a volume that may stop
    // answering are one call, which may be made aside.
    constexpr int ItemsPerStep = 256;
    FolderWalk::FoldersThatMayStop mayStop;
    std::vector<char> folders;
    for (int first = 0; first < drop.count(); first += ItemsPerStep) {
        const int end = std::min(first + ItemsPerStep, int(drop.count()));
        const auto look = [&] {
            folders.assign(size_t(end - first), 0);
            for (int i = first; i < end; ++i)
                folders[size_t(i - first)] =
                    fw::FolderItem(drop.DragAndDropPfadArray[i]).isDirectory();
        };
        bool aside = false;
        for (int i = first; calls_ && i < end && !aside; ++i)
            aside = mayStop.holds(drop.DragAndDropPfadArray[i]);
        if (aside) {
            if (keepAside(look))
                co_yield fw::Step{};
        } else {
            look();
        }
        for (int i = first; i < end; ++i)
            take(drop.DragAndDropNameArray[i], drop.DragAndDropPfadArray[i],
                 folders[size_t(i - first)] != 0);
        if (end < drop.count())
            co_yield fw::Step{};
    }
    showLoadCount(outcome);
}

fw::Steps BatchIntake::DragDropFolders(const DropBuffer& drop, const IntakeOptions& options,
                                       const ShowStatus& showStatus, IntakeOutcome& outcome) {
    startBatch(options, outcome);
    // Each volume is asked its kind once, however many of its folders the
    // walk reads: on a network volume every question is a round trip.
    const fw::VolumesKnownOnce volumes;
    const fw::FolderItem folder(drop.DragAndDropPfadArray.front());
    const auto take = [this](const FolderWalk::Item& item) {
        batch_.addListed(item.folderPath, item.nameBytes, item.isFolder, item.folder,
                         item.listedInode);
        ++count_;
    };
    const auto expect = [this](qsizetype items) { batch_.reserveMore(items); };
    // A folder that cannot be read adds nothing, as an empty one does.
    FolderWalk::WalkEnd end;
    fw::Steps walk;
    if (options.SubFolderStatus) {
        outcome.statusShown = true;
        outcome.statusText = IntakeTexts::SearchingSubfolders;
        if (showStatus)
            showStatus(IntakeTexts::SearchingSubfolders);
        walk = FolderWalk::subfolderSteps(folder, take, end, expect, calls_);
    } else {
        walk = FolderWalk::visibleEntrySteps(folder, take, end, expect, calls_);
    }
    while (walk.next())
        co_yield fw::Step{};
    outcome.listed = end.listed;
    if (options.SubFolderStatus)
        outcome.statusText = loadCountText(count_).value_or(IntakeTexts::NoFiles);
    showLoadCount(outcome);
}

void BatchIntake::showLoadCount(IntakeOutcome& outcome) const {
    outcome.statusShown = true;
    if (const std::optional<QString> text = loadCountText(count_))
        outcome.statusText = text;
}
