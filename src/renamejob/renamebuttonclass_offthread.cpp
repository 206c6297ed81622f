#include "renamejob/placingnames.h"
#include "renamejob/renamebuttonclass.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

using placing::folderIn;

namespace {

// A row of a volume that may stop answering is placed whole on the queue's
// thread, a batch of rows at a time: at most this many rows wait there.
constexpr int32_t MostRowsOffThread = 64;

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
    if (!state_.placedNames.rowsMaybeAt(path).empty())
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

// Work in steps carried out on the aside queue's thread (carryOutAside()) a
// time slice at a time, so that a request to end, or No to Escape's
// question, is taken between slices.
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

bool RenameButtonClass::mayBeWhereRowsPlaced(int32_t row) const {
    return !state_.placedNames.rowsMaybeAt(host_.DateiPfadListeArray(row)).empty();
}

// placeInPlace() for a row of a folder on a volume that may stop answering:
// its looks at the volume and its placing are carried out off the window's
// thread, the journal and the list kept here.
fw::Task RenameButtonClass::placeInPlaceOffThread(QString name) {
    std::optional<PlaceRequest> request = startPlacing(name, state_.RowIndex);
    if (request) {
        bool gone = false;
        fw::Task looking = ownItemGoneOffThread(request->sourcePath, gone);
        co_await looking;
        if (gone)
            request.reset();
    }
    bool placed = false;
    if (request) {
        const qsizetype room = reserveJournal(*request);
        Placed result;
        fw::Task placing = carryOutAside([&] { result = placer_.place(*request); });
        co_await placing;
        journalRoom_ -= room;
        placed = recordPlaced(std::move(result));
    }
    placeInPlaceDone(placed);
}

// ownItemGone(), no row being under way, with its looks at the volume made
// off the window's thread.
fw::Task RenameButtonClass::ownItemGoneOffThread(QString path, bool& gone) {
    gone = false;
    QStringList alike;
    for (const int32_t row : state_.placedNames.rowsMaybeAt(path)) {
        const QString placed = host_.Journal().UndoPfadArray(row);
        if (placed == path) {
            gone = true;
            co_return;
        }
        if (placing::alikeButForCase(placed, path))
            alike << placed;
    }
    if (alike.isEmpty())
        co_return;
    fw::Task looking = carryOutAside([&] {
        gone = std::any_of(alike.begin(), alike.end(),
                           [&](const QString& placed) { return leadsToPlaced(path, placed); });
    });
    co_await looking;
}

// The job's end lets go, off the window's thread, of what it made and held
// on a volume that may stop answering: the hidden items it could not
// remove, and the folders it holds, whose last close waits for the volume.
fw::Task RenameButtonClass::letGoOffThread() {
    if (!state_.anyRowFolderMayStop && !state_.targetMayStop)
        co_return;
    auto rowFolder = std::make_shared<fw::LeftoverFolder>(std::move(state_.heldRowFolder));
    auto target = std::make_shared<fw::LeftoverFolder>(std::move(state_.heldTarget));
    fw::Task lettingGo = carryOutAside([this, rowFolder, target] {
        placer_.removeLeftovers();
        rowFolder->release();
        target->release();
    });
    co_await lettingGo;
}
