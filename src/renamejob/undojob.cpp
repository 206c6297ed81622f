#include "renamejob/undojob.h"

#include "files/folderitem.h"
#include "files/leftovernotes.h"
#include "files/volumes.h"
#include "framework/core/descriptor.h"
#include "framework/core/errors.h"
#include "renamejob/jobtask.h"
#include "renamejob/jobtexts.h"
#include "renamejob/placingnames.h"

#include <QElapsedTimer>

#include <cstdio>
#include <vector>

using placing::folderIn;
using placing::nameIn;

namespace {

QString nameOf(const QString& path) {
    return fw::FolderItem(path).name();
}

} // namespace

bool UndoJob::NamesUnderWay::mayHold(QStringView name) const {
    return counts_[slot(name)] != 0;
}

size_t UndoJob::NamesUnderWay::slot(QStringView name) {
    return qHash(name) % Slots;
}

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
    const fw::VolumesKnownOnce volumes;
    const KeptFolders kept(ops_);
    placer_.forgetHeldFolders();
    // Goes before the folders it renames in are let go.
    UnderWay underWay(ops_,
                      [this](WaitingRow& row, bool renamed) { completeRowAtOnce(row, renamed); });
    namesUnderWay_ = {};
    mounts_.reset();
    UndoJournal& journal = host_.Journal();
    const int32_t rows = journal.count();
    keep_.assign(size_t(rows), false);
    reached_ = rows;
    QString error;
    try {
        for (int32_t i = rows - 1; i >= 0;) {
            UndoRow row = journal.at(i);
            if (revertsOffThread(row)) {
                fw::Task batch = underWay.runOffThread(
                    [&] { i = startRowsOffThread(underWay, std::move(row), i, rows); }, nullptr,
                    waitsForVolume_);
                co_await batch;
            } else if (revertsAtOnce(row)) {
                i = revertRowsAtOnce(underWay, std::move(row), i, rows);
            } else {
                host_.setJobProgress(rows - i, rows);
                host_.setStageLamp(StageLamp::Write, true);
                Reverted outcome;
                fw::Steps reverting = placer_.revertSteps(row, outcome);
                if (mayStopAnswering(row) || oldFolderMayStop(row)) {
                    fw::Task steps = revertStepsOffThread(underWay, reverting);
                    co_await steps;
                } else {
                    while (reverting.next()) {
                        auto pause = fw::yieldNow();
                        co_await pause;
                    }
                }
                completeRow(i, row, outcome);
                --i;
            }
            auto pause = fw::yieldNow();
            co_await pause;
        }
    } catch (...) {
        error = fw::currentErrorText();
    }
    fw::writeForgottenNotes();
    if (!error.isEmpty())
        keepRowsNotReached();
    size_t index = 0;
    journal.retain([&](const UndoRow&) { return keep_[index++]; });
    endSteps();
    if (!error.isEmpty()) {
        fw::Awaitable<bool> closed;
        host_.showMessage(JobTexts::UndoError(error), MessageIcon::Caution, closed);
        co_await closed;
    } else if (kept_ > 0) {
        fw::Awaitable<bool> closed;
        host_.showMessage(JobTexts::UndoIncomplete(kept_), MessageIcon::Caution, closed);
        co_await closed;
    }
    if (const QString held = placer_.heldFolders().first(); !held.isEmpty()) {
        fw::Awaitable<bool> closed;
        host_.showMessage(JobTexts::FolderHeld(held), MessageIcon::Caution, closed);
        co_await closed;
    }
    if (host_.Settings().QuitAfterJob)
        host_.quitApplication(error.isEmpty() && kept_ == 0);
}

// Undo ended early: the rows it had not reached are kept, marked as not
// reverted, and stay on offer.
void UndoJob::keepRowsNotReached() {
    UndoJournal& journal = host_.Journal();
    for (int32_t i = 0; i < reached_; ++i) {
        const UndoRow row = journal.at(i);
        if (row.skipped)
            continue;
        keep_[size_t(i)] = true;
        ++kept_;
        host_.setListCell(row.row, ListColumn::NewName, JobTexts::UndoFailed);
    }
}

// Whether a row's calls may wait on a volume that stops answering: a card,
// a FUSE or network volume, any but this machine's own disks and memory,
// where the job found its item, or (a card's) where the item goes back to.
bool UndoJob::mayStopAnswering(const UndoRow& row) {
    return !row.skipped && (row.identity.volume.changesIdentity ||
                            (row.oldFolder.known() && row.oldFolder.folder().numbersMadeUp));
}

// An item moved off a network volume goes back there, though it lies on a
// local disk now.
bool UndoJob::oldFolderMayStop(const UndoRow& row) {
    if (row.skipped || row.placement != Placement::Move)
        return false;
    if (!mounts_)
        mounts_.emplace();
    return mounts_->mayStopAnswering(row.oldFolder.known() ? row.oldFolder.folder().device : 0,
                                     folderIn(row.oldPath).toString());
}

// A skipped row, and one renamed in place with no date to give back on this
// machine's own disks: nothing to wait for, nothing to ask.
bool UndoJob::revertsAtOnce(const UndoRow& row) {
    return row.skipped || (FilePlacer::revertsInHalves(row) && !mayStopAnswering(row));
}

// A row renamed in place on a volume that may stop answering: reverted whole
// by the queue's thread.
bool UndoJob::revertsOffThread(const UndoRow& row) {
    return row.placement == Placement::InPlace && mayStopAnswering(row);
}

// Such rows run as the job's own do (RenameButtonClass::renameRowsAtOnce):
// until the time slice is used up, each rename carried out by the queue's
// thread while the rows after it are made ready here, the rows completed in
// their order, and every one of them before Undo gives way. A row is made
// ready as it would be once the rows before it are reverted: one in another
// folder, or whose item's name a rename under way touches, waits until those
// renames are done. Starts with `first`, the journal's row i; gives the next
// row to revert.
int32_t UndoJob::revertRowsAtOnce(UnderWay& underWay, UndoRow first, int32_t i, int32_t rows) {
    QElapsedTimer slice;
    slice.start();
    const qint64 sliceNs = fw::yieldTimeSlice().count();
    UndoJournal& journal = host_.Journal();
    underWay.run([&] {
        WaitingRow waiting{i, std::move(first)};
        for (;;) {
            host_.setJobProgress(rows - i, rows);
            if (!waiting.row.skipped)
                startRow(underWay, std::move(waiting));
            if (--i < 0 || slice.nsecsElapsed() >= sliceNs)
                break;
            waiting = {i, journal.at(i)};
            if (!revertsAtOnce(waiting.row))
                break;
        }
    });
    return i;
}

// Starts one row: its rename given to the queue, or the row done at once.
void UndoJob::startRow(UnderWay& underWay, WaitingRow waiting) {
    const UndoRow& row = waiting.row;
    const QStringView folder = folderIn(row.oldPath);
    const bool busyOutside = underWay.busyOutside(folder);
    if (busyOutside)
        goDownAhead(row);
    if (busyOutside || namesUnderWay_.mayHold(nameIn(row.newPath)))
        underWay.complete(true);
    host_.setStageLamp(StageLamp::Write, true);
    fw::ItemAt from, to;
    std::optional<FileIdentity> lookedAt;
    switch (placer_.startRevert(row, from, to, waiting.outcome, lookedAt)) {
    case FilePlacer::InPlaceStart::Done:
        break;
    case FilePlacer::InPlaceStart::Place:
        // No rename under way lies in another folder or touches the name of
        // the row's item (both were seen to above): the look startRevert()
        // took still holds once they are done.
        underWay.complete(true);
        waiting.outcome = placer_.revert(row, lookedAt);
        break;
    case FilePlacer::InPlaceStart::RenameLater: {
        namesUnderWay_.add(nameIn(row.newPath));
        namesUnderWay_.add(nameIn(row.oldPath));
        underWay.addRenaming(std::move(waiting), std::move(from), std::move(to), folder);
        underWay.complete(false);
        return;
    }
    }
    underWay.add(std::move(waiting));
    underWay.complete(false);
}

// Rows in place on a volume that may stop answering make none of their
// calls on the window's thread: each is reverted whole by the queue's thread
// in its turn, a batch at a time, so that a call that waits on the volume
// holds no paint, no key and no second launch. Every call lies on that one
// thread, in the journal's order, so a row needs nothing of the rows before
// it but their turn. Starts with `first`, the journal's row i; gives the
// next row to revert.
int32_t UndoJob::startRowsOffThread(UnderWay& underWay, UndoRow first, int32_t i, int32_t rows) {
    QElapsedTimer slice;
    slice.start();
    const qint64 sliceNs = fw::yieldTimeSlice().count();
    UndoJournal& journal = host_.Journal();
    const auto failed = std::make_shared<bool>(false);
    WaitingRow waiting{i, std::move(first)};
    for (;;) {
        host_.setJobProgress(rows - i, rows);
        if (!waiting.row.skipped)
            startRowOffThread(underWay, std::move(waiting), failed);
        if (--i < 0 || underWay.full() || slice.nsecsElapsed() >= sliceNs)
            break;
        waiting = {i, journal.at(i)};
        if (!waiting.row.skipped && !revertsOffThread(waiting.row))
            break;
    }
    return i;
}

// Once a row's revert has failed midway, the rows after it in the batch are
// left as they are, as the rows Undo did not reach.
void UndoJob::startRowOffThread(UnderWay& underWay, WaitingRow waiting,
                                const std::shared_ptr<bool>& failed) {
    host_.setStageLamp(StageLamp::Write, true);
    const auto later = std::make_shared<RevertedLater>();
    waiting.later = later;
    UndoRow row = waiting.row;
    const QStringView folder = folderIn(waiting.row.oldPath);
    underWay.addCalling(
        std::move(waiting),
        [this, row = std::move(row), later, failed] {
            if (*failed) {
                later->notReached = true;
                return 0;
            }
            try {
                later->outcome = placer_.revert(row);
            } catch (...) {
                later->failure = std::current_exception();
                *failed = true;
            }
            return 0;
        },
        folder);
}

// A row reverted in steps (a copy removed, a move taken back) on a volume
// that may stop answering: each step is carried out by the queue's thread,
// and Undo gives way after each as it does on this machine's own disks.
fw::Task UndoJob::revertStepsOffThread(UnderWay& underWay, fw::Steps& reverting) {
    for (bool more = true; more;) {
        fw::Task step = underWay.carryOut([&] { more = reverting.next(); }, waitsForVolume_);
        co_await step;
        if (more) {
            auto pause = fw::yieldNow();
            co_await pause;
        }
    }
}

// The folder of a row in a tree is gone down to while the renames under way
// in another folder are carried out, rather than after them: the way down
// opens folders alone and looks at no item, and the row's own hold of its
// folder then goes on from where it left off.
void UndoJob::goDownAhead(const UndoRow& row) {
    if (row.oldFolder.levels() > 1) {
        const fw::Descriptor reached(
            ops_.openFolderByTrail(placing::folderOf(row.oldPath), row.oldFolder));
    }
}

void UndoJob::completeRowAtOnce(WaitingRow& waiting, bool renamed) {
    // Kept unless it is seen reverted: a completion that fails midway keeps
    // its row.
    keep_[size_t(waiting.index)] = true;
    if (waiting.later) {
        completeRowOffThread(waiting);
        return;
    }
    if (waiting.renaming) {
        namesUnderWay_.remove(nameIn(waiting.row.newPath));
        namesUnderWay_.remove(nameIn(waiting.row.oldPath));
        // A rename that failed is tried again here, as revert() would.
        placer_.finishRevert(waiting.row, renamed, waiting.outcome);
    }
    completeRow(waiting.index, waiting.row, waiting.outcome);
}

// A row whose revert failed midway is shown as not reverted, and ends Undo
// with its error.
void UndoJob::completeRowOffThread(const WaitingRow& waiting) {
    const RevertedLater& later = *waiting.later;
    if (later.notReached)
        return;
    completeRow(waiting.index, waiting.row, later.outcome);
    if (later.failure)
        std::rethrow_exception(later.failure);
}

void UndoJob::completeRow(int32_t index, const UndoRow& row, const Reverted& outcome) {
    reached_ = index;
    keep_[size_t(index)] = !outcome.done;
    if (!outcome.done)
        ++kept_;
    showRow(row, outcome);
    host_.scrollListByOne();
    host_.setStageLamp(StageLamp::Write, false);
    host_.UpdateFolder(outcome.done ? row.oldPath : row.newPath);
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
    // Only the old date can fail once the item is back.
    if (!outcome.result.ok)
        host_.setListCell(row.row, ListColumn::NewName, JobTexts::OldDateNotSet);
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
