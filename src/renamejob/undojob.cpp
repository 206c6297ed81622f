#include "renamejob/undojob.h"

#include "framework/core/folderitem.h"
#include "renamejob/jobtask.h"
#include "renamejob/jobtexts.h"

#include <cstdio>
#include <vector>

namespace {

QString nameOf(const QString& path) {
    return fw::FolderItem(path).name();
}

} // namespace

bool UndoJob::Run() {
    if (task_.isRunning())
        return false;
    task_ = Event_Run();
    return startJobTask(
        task_, "Undo",
        [this] {
            host_.showReady();
            host_.setJobControls({.UndoButton = true, .EditUndo = true});
        },
        [this] { host_.updateDisplays(); }, ended_);
}

fw::Task UndoJob::Event_Run() {
    kept_ = 0;
    // Preferences stays as the job's end left it: the settings window is
    // modal, and what it changes reaches the main window through the same
    // gates as during a job.
    host_.setJobControls({.UndoButton = false, .EditUndo = false});
    const KeptFolders kept(ops_);
    UndoJournal& journal = host_.Journal();
    const int32_t rows = journal.count();
    std::vector<bool> keep(size_t(rows), false);
    for (int32_t i = rows - 1; i >= 0; --i) {
        const UndoRow& row = journal.at(i);
        host_.setJobProgress(rows - i, rows);
        if (!row.skipped) {
            host_.setStageLamp(StageLamp::Write, true);
            Reverted outcome;
            fw::Steps reverting = placer_.revertSteps(row, outcome);
            while (reverting.next()) {
                auto pause = fw::yieldNow();
                co_await pause;
            }
            keep[size_t(i)] = !outcome.done;
            if (!outcome.done)
                ++kept_;
            showRow(row, outcome);
            host_.scrollListByOne();
            host_.setStageLamp(StageLamp::Write, false);
            host_.UpdateFolder(outcome.done ? row.oldPath : row.newPath);
        }
        auto pause = fw::yieldNow();
        co_await pause;
    }
    size_t index = 0;
    journal.retain([&](const UndoRow&) { return keep[index++]; });
    endSteps();
    if (kept_ > 0) {
        fw::Awaitable<bool> closed;
        host_.showMessage(JobTexts::UndoIncomplete(kept_), MessageIcon::Caution, closed);
        co_await closed;
    }
    if (host_.Settings().QuitAfterJob)
        host_.quitApplication();
}

void UndoJob::showRow(const UndoRow& row, const Reverted& outcome) {
    if (!outcome.done) {
        host_.setListCell(row.row, ListColumn::NewName, JobTexts::UndoFailed);
        return;
    }
    const QString sourceName = nameOf(row.oldPath);
    switch (row.placement) {
    case Placement::InPlace:
        host_.setListCell(row.row, ListColumn::SourceName, row.newName);
        host_.setListCell(row.row, ListColumn::NewName, sourceName);
        break;
    case Placement::Copy:
        host_.setListCell(row.row, ListColumn::SourceName, sourceName);
        host_.setListCell(row.row, ListColumn::NewName, JobTexts::CopyRemoved);
        break;
    case Placement::Move:
        host_.setListCell(row.row, ListColumn::SourceName, sourceName);
        host_.setListCell(row.row, ListColumn::NewName, JobTexts::MovedBack);
        break;
    }
}

void UndoJob::endSteps() {
    RenameSettings& s = host_.Settings();
    UndoJournal& journal = host_.Journal();
    const bool stillOnOffer = !journal.isEmpty();
    host_.AnzahlDatei() = 0;
    host_.showReady();
    journal.StatusUndo = stillOnOffer;
    host_.setJobControls({.UndoButton = stillOnOffer, .EditUndo = stillOnOffer});
    s.NameNummer = journal.NameNummerUndo;
    s.NameNrLast = journal.NameNummerUndo;
    if (s.RenameMenuIndex == QStringLiteral("0"))
        host_.SavePreSetForLastIDX();
    host_.CreatName();
}
