// Placing through a queue's thread, for a volume that may stop answering:
// batches of rows in place whose calls all go to the rename queue's thread,
// and the one way the job's other calls go to the aside queue's thread, or
// stay here where their volume answers. Which rows go which way is decided
// in renamebuttonclass.cpp (wayOf()); naming is left to _names, a row's
// folder to _folders.
#include "renamejob/placingnames.h"
#include "renamejob/renamebuttonclass.h"

#include "process/endwatch.h"

#include <QElapsedTimer>

#include <chrono>
#include <memory>

using placing::folderIn;

namespace {

// A row of a volume that may stop answering is placed whole on the queue's
// thread, a batch of rows at a time: at most this many rows wait there.
constexpr int32_t MostRowsOffThread = 64;

// How long the window's thread waits for work out on the queue before it
// gives way to the event loop: about a time slice of the job, which a
// copy's slice on a volume of this machine holds the window as long.
constexpr std::chrono::milliseconds WaitHere{10};

} // namespace

// Rows in place of a folder on a volume that may stop answering (a card, a
// network or FUSE volume) make none of their calls on the window's thread:
// each row is made ready here, as renameRowsAtOnce() makes it ready, and
// placed by the queue's thread in its turn, so that a call that waits on
// the volume holds no paint, no key and no second launch. The batch is the
// rows of the folder held that need nothing of the rows before them.
void RenameButtonClass::startRowsOffThread(UnderWay& underWay) {
    QElapsedTimer slice;
    slice.start();
    const qint64 sliceNs = fw::yieldTimeSlice().count();
    const int32_t end = state_.RowIndex + state_.RowsLeft;
    for (int32_t next = state_.RowIndex, given = 0;
         next < end && given < MostRowsOffThread && !underWay.full(); ++next, ++given) {
        if (next > state_.RowIndex && !nextRowOffThread(next, underWay))
            break;
        startRowOffThread(next, underWay);
        if (slice.nsecsElapsed() >= sliceNs)
            break;
    }
}

// Whether the row may join the batch under way: its folder is the one held,
// swept already and not held by another program, and no row of this job
// may have placed an item at its path, which only a look at the volume
// could tell apart from the row's own (ownItemGone()): that look is made
// while nothing is out on the queue's thread, which shares the file
// operations.
bool RenameButtonClass::nextRowOffThread(int32_t row, UnderWay& underWay) {
    if (rowFolderUnswept(row))
        return false;
    const fw::FolderTrail trail = host_.rowFolder(row);
    const QString path = host_.DateiPfadListeArray(row);
    const bool sameFolder =
        inLastSweptFolder(trail) || (!trail.known() && !state_.lastSweptFolder &&
                                     placing::folderOf(path) == state_.heldRowPath);
    if (!sameFolder)
        return false;
    if (mayBeWhereRowsPlaced(row))
        return false;
    return holdRowFolder(row, &underWay) == FolderHold::Held;
}

void RenameButtonClass::startRowOffThread(int32_t row, UnderWay& underWay) {
    std::optional<WaitingRow> ready = readyRow(row, underWay);
    if (!ready)
        return;
    WaitingRow& waiting = *ready;
    const PlaceRequest request = *waiting.request;
    waiting.journalRoom = reserveJournal(request);
    // The rows after it are made ready as if it were placed; one that fails
    // leaves its row unplaced in the journal.
    state_.placedNames.add(FilePlacer::destinationOf(request), row);
    const auto placed = std::make_shared<Placed>();
    waiting.placedLater = placed;
    underWay.addCalling(
        std::move(waiting),
        [this, request, placed] {
            *placed = placer_.place(request);
            return 0;
        },
        folderIn(request.sourcePath));
}

// The window answers while the batch is out: Escape's question is asked at
// once, and the job stops as the user chose once the rows out are back.
fw::Task RenameButtonClass::stopLookOffThread() {
    if (StopRenaming && !ending_ && !endRequested_)
        return answerStopRequest();
    return {};
}

// Carries the work out on the queue's thread and goes on once it is done;
// an exception the work throws is thrown here. The work touches nothing the
// window's thread touches meanwhile: the handlers that run only take note
// of what is asked (StopRenaming, an end).
fw::Task RenameButtonClass::carryOutAside(std::function<void()> work) {
    // The window answers while the work is out: Escape's question is asked
    // at once, and the job stops as the user chose once the work is back.
    fw::Task carrying = fw::carryOutOnQueue(asideQueue_, std::move(work),
                                            {.here = WaitHere,
                                             .look = [this] { return stopLookOffThread(); },
                                             .givingWay = &waitsForVolume_});
    try {
        co_await carrying;
    } catch (...) {
        fw::EndWatch::goingOn();
        throw;
    }
    // Work that came back goes on: an end asked meanwhile waits for the
    // rest of the row, within a bound that counts from now.
    fw::EndWatch::goingOn();
}

// The work carried out aside, or done here and now where the volumes it
// calls on answer.
fw::Task RenameButtonClass::carryOut(bool aside, std::function<void()> work) {
    if (aside)
        return carryOutAside(std::move(work));
    work();
    return {};
}

// Runs the steps, aside a time slice of them at a time, here one step at a
// time, the job giving way between them; `then` runs after the last step
// (aside on the queue's thread, in the same turn). Where untilEndAsked, an
// end asked stops the steps, and `then` runs all the same.
fw::Task RenameButtonClass::carryOutSteps(fw::Steps& steps, bool aside, bool untilEndAsked,
                                          std::function<void()> then) {
    if (!aside) {
        while (!(untilEndAsked && endRequested_) && steps.next()) {
            auto pause = fw::yieldNow();
            co_await pause;
        }
        if (then)
            then();
        co_return;
    }
    bool more = true;
    bool stop = false;
    const qint64 sliceNs = fw::yieldTimeSlice().count();
    while (more) {
        fw::Task slice = carryOutAside([&] {
            QElapsedTimer clock;
            clock.start();
            while (!stop && (more = steps.next()) && clock.nsecsElapsed() < sliceNs) {
            }
            if ((!more || stop) && then)
                then();
        });
        co_await slice;
        if (stop)
            break;
        if (more) {
            auto pause = fw::yieldNow();
            co_await pause;
            if (untilEndAsked && endRequested_) {
                stop = true;
                more = true;
            }
        }
    }
}

// Work in steps carried out aside a time slice at a time, so that a request
// to end, or No to Escape's question, is taken between slices.
fw::Task RenameButtonClass::runOffThread(fw::Steps& steps) {
    const qint64 sliceNs = fw::yieldTimeSlice().count();
    bool more = true;
    while (more && !endRequested_ && !ending_) {
        fw::Task slice = carryOutAside([&steps, &more, sliceNs] {
            QElapsedTimer took;
            took.start();
            while ((more = steps.next()) && took.nsecsElapsed() < sliceNs) {
            }
        });
        co_await slice;
    }
}
