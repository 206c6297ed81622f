// Rows renamed in place: a time slice of rows that ask nothing, placed
// without the job giving way (their renames carried out by the rename
// queue's thread meanwhile), and one row with its questions, placed here or
// on the aside queue. Their completion is here too, for the rows the rename
// queue places whole (_queued); naming is left to _names, copies and moves
// to _copies.
#include "renamejob/placingnames.h"
#include "renamejob/renamebuttonclass.h"

#include <QElapsedTimer>

using placing::folderIn;
using placing::nameIn;

// Such rows run until the time slice is used up. Each row's rename is carried
// out by the queue's thread while the rows after it are made ready here, and
// the rows are completed (journal, list) in their order; every one of them
// is complete before the job gives way, so the window, Escape and the end
// steps find the job between two rows as ever. A row is made ready as it
// would be once the rows before it are done: a row in another folder than
// the renames under way waits until they are done, as does one that only
// place() can place.
void RenameButtonClass::renameRowsAtOnce(UnderWay& underWay) {
    QElapsedTimer slice;
    slice.start();
    const qint64 sliceNs = fw::yieldTimeSlice().count();
    const int32_t end = state_.RowIndex + state_.RowsLeft;
    int32_t next = state_.RowIndex;
    underWay.run([&] {
        // A row whose folder another program holds waits outside this run.
        while (holdRowFolder(next, &underWay) == FolderHold::Held) {
            startRowAtOnce(next++, underWay);
            underWay.complete(false);
            if (next >= end || slice.nsecsElapsed() >= sliceNs || rowFolderUnswept(next))
                break;
        }
    });
}

void RenameButtonClass::startRowAtOnce(int32_t row, UnderWay& underWay) {
    std::optional<WaitingRow> ready = readyRow(row, underWay);
    if (!ready)
        return;
    WaitingRow& waiting = *ready;
    const PlaceRequest& request = *waiting.request;
    const QStringView folder = folderIn(request.sourcePath);
    if (underWay.busyOutside(folder))
        underWay.complete(true);
    waiting.journalRoom = reserveJournal(request);
    fw::ItemAt from, to;
    switch (placer_.startInPlace(request, from, to, waiting.later, waiting.placed)) {
    case FilePlacer::InPlaceStart::Done:
        break;
    case FilePlacer::InPlaceStart::Place:
        underWay.complete(true);
        waiting.placed = placer_.place(request);
        break;
    case FilePlacer::InPlaceStart::RenameLater:
        // The rows after it are made ready as if its rename were done; a
        // rename that fails leaves its row unplaced in the journal.
        state_.placedNames.add(waiting.later.record.newPath, row);
        underWay.addRenaming(std::move(waiting), std::move(from), std::move(to), folder);
        return;
    }
    if (waiting.placed.result)
        state_.placedNames.add(waiting.placed.record.newPath, row);
    underWay.add(std::move(waiting));
}

void RenameButtonClass::completeRowAtOnce(WaitingRow& row, bool renamed) {
    journalRoom_ -= row.journalRoom;
    catchUpWith(row.index);
    if (row.kind != WaitingRow::Skipped)
        state_.NewName = std::move(row.newName);
    if (row.request)
        state_.CurrentItem = row.request->sourcePath;
    if (row.placedLater) {
        placeInPlaceDone(recordPlaced(std::move(*row.placedLater), true));
        return;
    }
    if (row.renaming) {
        // A rename that failed is tried again here, as place() would.
        Placed placed;
        placer_.finishInPlace(*row.request, std::move(row.later), renamed, placed);
        placeInPlaceDone(recordPlaced(std::move(placed), true));
        return;
    }
    switch (row.kind) {
    case WaitingRow::Skipped:
        skipRow();
        break;
    case WaitingRow::Failed:
        placeInPlaceDone(false);
        break;
    case WaitingRow::Placed:
        placeInPlaceDone(recordPlaced(std::move(row.placed), true));
        break;
    }
}

// The journal's room for a row renamed in place, taken before its rename is
// given: once the item has its new name, the row is journaled whatever
// memory is left then. The rows not yet completed hold theirs meanwhile.
qsizetype RenameButtonClass::reserveJournal(const PlaceRequest& request) {
    const qsizetype room = UndoJournal::nameBytes(nameIn(request.sourcePath), request.newName);
    host_.Journal().reserveInPlace(folderIn(request.sourcePath), request.sourceFolder,
                                   journalRoom_ + room);
    journalRoom_ += room;
    return room;
}

// The placing stage and completion of a row renamed in place: nothing more
// to ask. Where `aside`, on a volume that may stop answering, its looks at
// the volume and its placing are carried out off the window's thread, the
// journal and the list kept here.
fw::Task RenameButtonClass::placeInPlace(QString name, bool aside) {
    std::optional<PlaceRequest> request = startPlacing(name, state_.RowIndex);
    if (request) {
        bool gone = false;
        fw::Task looking = ownItemGone(request->sourcePath, aside, gone);
        co_await looking;
        if (gone)
            request.reset();
    }
    bool placed = false;
    if (request) {
        const qsizetype room = reserveJournal(*request);
        Placed result;
        fw::Task placing = carryOut(aside, [&] { result = placer_.place(*request); });
        co_await placing;
        journalRoom_ -= room;
        placed = recordPlaced(std::move(result));
    }
    placeInPlaceDone(placed);
}

void RenameButtonClass::placeInPlaceDone(bool placed) {
    if (!placed)
        host_.Journal().recordSkipped(state_.RowIndex);
    // Only a copy or a move can find its target folder gone.
    completeRow(placed);
}
