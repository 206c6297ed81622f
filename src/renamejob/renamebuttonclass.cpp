#include "renamejob/renamebuttonclass.h"
#include "renamejob/placingnames.h"

#include "files/folderitem.h"
#include "files/leftovers.h"
#include "files/volumes.h"
#include "framework/core/clock.h"
#include "framework/core/errors.h"
#include "framework/core/strings.h"
#include "naming/randomnumber.h"
#include "presets/presetloader.h"
#include "renamejob/jobtask.h"
#include "renamejob/jobtexts.h"
#include "renamejob/namecheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cerrno>

using placing::alikeButForCase;
using placing::folderIn;
using placing::folderOf;
using placing::joined;
using placing::nameIn;

namespace {

// Marks a row that the random-number modes gave up.
constexpr int32_t GivenUp = -111111;

QString nameOf(const QString& path) {
    return fw::FolderItem(path).name();
}

} // namespace

RenameButtonClass::RenameButtonClass(JobHost& host, FileOps& ops)
    : host_(host), ops_(ops), placer_(ops) {}

bool RenameButtonClass::Run() {
    if (task_.isRunning())
        return false;
    // A request to end that comes before the first row is kept for it.
    endRequested_ = false;
    task_ = Event_Run();
    // Only the end steps themselves can fail past the job's own handling.
    return startJobTask(
        task_, "the rename job",
        [this] {
            host_.AnzahlDatei() = 0;
            host_.showReady();
            host_.setJobControls({.PrefButton = true,
                                  .UndoButton = false,
                                  .RenameButton = false,
                                  .EditUndo = false});
        },
        [this] { host_.updateDisplays(); }, ended_);
}

bool RenameButtonClass::copyOrMove() const {
    return state_.placement != Placement::InPlace;
}

bool RenameButtonClass::targetFolderExists() const {
    return presets::isUsableTargetFolder(host_.Settings().DefaultTargetFolder);
}

fw::Task RenameButtonClass::Event_Run() {
    setUp();
    // The placer keeps what this run finds, from the target folder's wait on.
    placer_.forgetHeldFolders();
    // The sweeps ahead of the rows ask the volumes what they are as the rows
    // do, and each volume is asked once.
    const fw::VolumesKnownOnce volumes;
    if (copyOrMove()) {
        bool taken = false;
        fw::Task taking = takeTargetFolder(taken);
        co_await taking;
        if (!taken)
            co_return;
    }
    const KeptFolders kept(ops_);
    // Goes before the folders it renames in are let go.
    UnderWay underWay(ops_,
                      [this](WaitingRow& row, bool renamed) { completeRowAtOnce(row, renamed); });
    QString error;
    try {
        // A journal that cannot be had stops the job with its message too.
        startNumbering();
        while (state_.RowsLeft > 0 && !ending_ && !endRequested_) {
            // A row's folder is swept ahead of it, the window answering;
            // one on a volume that may stop answering as takeRowFolder()
            // turns to it.
            fw::Steps sweeping;
            if (!copyOrMove() && rowFolderUnswept(state_.RowIndex) &&
                !volumeMayStop(host_.rowFolder(state_.RowIndex),
                               folderOf(host_.DateiPfadListeArray(state_.RowIndex))))
                sweeping = sweepRowFolderSteps(state_.RowIndex);
            while (!endRequested_ && sweeping.next()) {
                auto pause = fw::yieldNow();
                co_await pause;
            }
            if (endRequested_)
                break;
            FolderHold hold =
                copyOrMove() ? FolderHold::Held : holdRowFolder(state_.RowIndex, nullptr);
            if (hold == FolderHold::Elsewhere) {
                fw::Task taking = takeRowFolder(state_.RowIndex);
                co_await taking;
                if (endRequested_ || ending_)
                    break;
                hold = holdRowFolder(state_.RowIndex, nullptr);
            }
            if (hold == FolderHold::Wait) {
                fw::Task waiting = waitForRowFolder();
                co_await waiting;
            } else if (hold == FolderHold::Refused) {
                failRowInHeldFolder();
            } else if (rowAsksNothing() && state_.rowFolderMayStop &&
                       !mayBeWhereRowsPlaced(state_.RowIndex)) {
                fw::Task batch =
                    underWay.runOffThread([&] { startRowsOffThread(underWay); },
                                          [this] { return stopLookOffThread(); }, waitsForVolume_);
                co_await batch;
            } else if (rowAsksNothing() && !state_.rowFolderMayStop) {
                renameRowsAtOnce(underWay);
            } else {
                fw::Task row = processRow();
                co_await row;
                if (ending_)
                    break;
            }
            auto pause = fw::yieldNow();
            co_await pause;
        }
    } catch (...) {
        error = fw::currentErrorText();
    }
    fw::writeForgottenNotes();
    // Nothing is left to ask once the job ends.
    ending_ = true;
    fw::Task lettingGo = letGoOffThread();
    co_await lettingGo;
    endBlock();
    if (!error.isEmpty()) {
        fw::Awaitable<bool> closed;
        host_.showMessage(JobTexts::JobError(error), MessageIcon::Caution, closed);
        co_await closed;
    }
    if (!state_.sweepError.isEmpty()) {
        fw::Awaitable<bool> closed;
        host_.showMessage(JobTexts::SweepUnfinished(state_.sweepFolder, state_.sweepError),
                          MessageIcon::Caution, closed);
        co_await closed;
    }
    // A job that quits after itself leaves the word of a hidden file to
    // its error output (noteSwept()): nobody waits to close a message.
    if (!state_.keptName.isEmpty() && !host_.Settings().QuitAfterJob) {
        fw::Awaitable<bool> closed;
        host_.showMessage(
            JobTexts::SetAsideKept(state_.keptFolder, state_.keptName, state_.keptOwnName),
            MessageIcon::Caution, closed);
        co_await closed;
    }
    if (const QString held = placer_.heldFolders().first(); !held.isEmpty()) {
        fw::Awaitable<bool> closed;
        host_.showMessage(JobTexts::FolderHeld(held), MessageIcon::Caution, closed);
        co_await closed;
    }
    if (host_.Settings().QuitAfterJob)
        host_.quitApplication(error.isEmpty() && state_.RowsDone == state_.Rows);
}

void RenameButtonClass::setUp() {
    state_ = RenameJobState{};
    ending_ = false;
    journalRoom_ = 0;
    randomName_.reset();
    host_.setJobControls({.PrefButton = false, .UndoButton = false, .EditUndo = false});
    state_.JobStartDate = fw::nowExactly();
    const RenameSettings& s = host_.Settings();
    state_.placement = s.UseCopyFile   ? Placement::Copy
                       : s.UseMoveFile ? Placement::Move
                                       : Placement::InPlace;
    state_.stampDates = s.OFDateStatus;
    state_.RowsLeft = host_.AnzahlDatei();
    state_.Rows = state_.RowsLeft;
    // No preset loads and the settings window stays shut while a job runs,
    // so the mode is the job's from its start to its end.
    rule_ = naming::renameRule(s.RenameMenuIndex);
    drawsNumbers_ = rule_ && naming::usesRandomNumber(*rule_);
    blocks_ = host_.namingBlocks();
    composer_ = std::make_unique<NameComposer>(host_.Settings(), blocks_, host_.TempPrefixZu(),
                                               host_.TempSuffixZu(), host_.ImportFileListArray());
}

void RenameButtonClass::cancelFolderDialog() {
    host_.AnzahlDatei() = 0;
    host_.showReady();
    host_.clearBatch();
    host_.setJobControls(
        {.PrefButton = true, .UndoButton = false, .RenameButton = false, .EditUndo = false});
    host_.Journal().StatusUndo = false;
}

// The journal is emptied here, after the folder question, so that it always
// holds this job's rows only.
void RenameButtonClass::startNumbering() {
    RenameSettings& s = host_.Settings();
    if (s.NameNrLastStatus)
        s.NameNummer = s.NameNrLast;
    StopRenaming = false;
    state_.StartNumber = s.NameNummer;
    host_.Journal().clear();
    host_.Journal().reserve(state_.RowsLeft);
    state_.placedNames.reserve(size_t(std::max(state_.RowsLeft, 0)));
    host_.Journal().StatusUndo = false;
}

// Asks whether the item at the row's new name is replaced: "Replace all"
// spares the rows after it the question, and Cancel ends the job.
fw::Task RenameButtonClass::askToReplace(bool& cancelled) {
    RenameJobState& st = state_;
    fw::Awaitable<ReplaceAnswer> answer;
    host_.askReplace(JobTexts::ReplaceMessage(st.NewName), JobTexts::ReplaceExplanation, answer);
    const ReplaceAnswer choice = co_await answer;
    if (choice == ReplaceAnswer::Cancel) {
        host_.setStageLamp(StageLamp::Write, false);
        ending_ = true;
        cancelled = true;
        co_return;
    }
    st.ReplaceChoice = choice == ReplaceAnswer::Yes ? 1 : 2;
}

// One row: read stage with the stop question, name stage, placing stage with
// the replace question, completion. The job gives way only at the questions.
fw::Task RenameButtonClass::processRow() {
    RenameJobState& st = state_;
    host_.setStageLamp(StageLamp::Read, true);
    if (StopRenaming) {
        fw::Task asking = answerStopRequest();
        co_await asking;
        if (ending_) {
            host_.setStageLamp(StageLamp::Read, false);
            co_return;
        }
    }
    const SourceName source = readSourceName(st.RowIndex);
    std::optional<QString> name;
    if (drawsNumbers_) {
        fw::Task search = searchRandomName(*rule_, source);
        co_await search;
        if (ending_) {
            host_.setStageLamp(StageLamp::Rename, false);
            co_return;
        }
        name = randomName_;
    } else {
        name = composer_->compose(rule_, source, st.RowIndex);
    }
    if (!name) {
        skipRow();
        co_return;
    }
    if (!copyOrMove() && state_.rowFolderMayStop) {
        fw::Task placing = placeInPlaceOffThread(*name);
        co_await placing;
        co_return;
    }
    if (!copyOrMove()) {
        placeInPlace(*name);
        co_return;
    }
    std::optional<PlaceRequest> request = startPlacing(*name, st.RowIndex);
    if (request && copyMayStop(st.RowIndex)) {
        fw::Task placing = placeOffThread(std::move(*request));
        co_await placing;
        co_return;
    }
    if (request && ownItemGone(request->sourcePath, nullptr))
        request.reset();
    if (request && targetRefused())
        request.reset();
    bool placed = false;
    if (request) {
        const Conflict conflict = placer_.conflictAt(*request);
        const bool replacing = conflict.kind == Conflict::Replaceable;
        if (replacing && st.ReplaceChoice != 2) {
            bool cancelled = false;
            fw::Task asking = askToReplace(cancelled);
            co_await asking;
            if (cancelled)
                co_return;
        }
        // A copy goes a few megabytes a step: the window paints, shows the
        // lit lamp and takes Escape while a large file is copied.
        Placed result;
        fw::Steps placing = placer_.placeSteps(*request, replacing ? &conflict : nullptr, result);
        while (placing.next()) {
            auto pause = fw::yieldNow();
            co_await pause;
        }
        placed = recordPlaced(std::move(result));
    }
    fw::Task finishing = finishPlacedRow(placed);
    co_await finishing;
}

// The end of a row copied or moved, or not: one not placed is journalled
// as skipped, and a target folder gone ends the job with its message.
fw::Task RenameButtonClass::finishPlacedRow(bool placed, std::optional<bool> targetThere) {
    if (!placed)
        host_.Journal().recordSkipped(state_.RowIndex);
    if (!completeRow(placed, targetThere)) {
        fw::Awaitable<bool> closed;
        host_.showMessage(JobTexts::DestinationMissing, MessageIcon::Caution, closed);
        co_await closed;
        ending_ = true;
    }
}

// A row renamed in place with a name composed at once asks nothing unless a
// stop request waits: it runs straight through, without a thread step of
// its own.
bool RenameButtonClass::rowAsksNothing() const {
    return !StopRenaming && !copyOrMove() && !drawsNumbers_;
}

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

std::optional<RenameButtonClass::WaitingRow> RenameButtonClass::readyRow(int32_t row,
                                                                         UnderWay& underWay) {
    host_.setStageLamp(StageLamp::Read, true);
    WaitingRow waiting;
    waiting.index = row;
    const SourceName source = readSourceName(row);
    const std::optional<QString> name = composer_->compose(rule_, source, row);
    if (!name) {
        waiting.kind = WaitingRow::Skipped;
        underWay.add(std::move(waiting));
        return std::nullopt;
    }
    waiting.request = startPlacing(*name, row);
    waiting.newName = state_.NewName;
    if (waiting.request && ownItemGone(waiting.request->sourcePath, &underWay))
        waiting.request.reset();
    if (!waiting.request) {
        waiting.kind = WaitingRow::Failed;
        underWay.add(std::move(waiting));
        return std::nullopt;
    }
    return waiting;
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

// A row completed after one whose completion failed midway takes its own
// place in the list and the journal all the same.
void RenameButtonClass::catchUpWith(int32_t row) {
    const int32_t behind = row - state_.RowIndex;
    state_.RowIndex += behind;
    state_.RowsLeft -= behind;
    state_.RowCounter += behind;
}

// The placing stage and completion of a row renamed in place: nothing to
// ask, nothing to wait for.
void RenameButtonClass::placeInPlace(const QString& name) {
    std::optional<PlaceRequest> request = startPlacing(name, state_.RowIndex);
    if (request && ownItemGone(request->sourcePath, nullptr))
        request.reset();
    bool placed = false;
    if (request) {
        const qsizetype room = reserveJournal(*request);
        Placed result = placer_.place(*request);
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

// A stop request: the user is asked whether to go on; No ends the job.
fw::Task RenameButtonClass::answerStopRequest() {
    fw::Awaitable<bool> yes;
    host_.askYesNo(JobTexts::StopQuestion, yes);
    const bool goOn = co_await yes;
    StopRenaming = false;
    if (!goOn)
        ending_ = true;
}

SourceName RenameButtonClass::readSourceName(int32_t row) {
    RenameJobState& st = state_;
    SourceName source = SourceName::of(host_.DateiNameListeArray(row));
    st.SourceExtension = source.SourceExtension;
    st.FileExtension = source.FileExtension;
    host_.setStageLamp(StageLamp::Read, false);
    host_.setStageLamp(StageLamp::Rename, true);
    return source;
}

// The counters step for every row that gets this far, whether its file can
// then be placed or not, so that each row keeps its own number.
std::optional<PlaceRequest> RenameButtonClass::startPlacing(const QString& composed, int32_t row) {
    RenameJobState& st = state_;
    stepCounters();
    st.CurrentItem = host_.DateiPfadListeArray(row);
    host_.setStageLamp(StageLamp::Rename, false);
    host_.setStageLamp(StageLamp::Write, true);
    const std::optional<QString> checked = checkedFileName(composed, nameIn(st.CurrentItem));
    st.NewName = checked.value_or(composed);
    if (!checked)
        return std::nullopt;
    return PlaceRequest{st.placement,
                        st.CurrentItem,
                        host_.rowFolder(row),
                        st.TargetFolderItem,
                        st.NewName,
                        st.stampDates ? st.JobStartDate : fw::NoFileTime,
                        host_.rowListedInode(row)};
}

// A row is the item the batch's intake saw, never whatever stands at its path
// later. An item that an earlier row of this job placed there is not the
// row's own, which is gone: the row fails as a missing file does, and the
// item stays as its own row left it. So does one placed under the row's name
// in another letter case, where the volume (FAT, exFAT, SMB, a casefold
// folder) takes both names as one: the row's name then leads to that very
// item. Which paths the job placed items at is known without a look at the
// disk; a row whose path may be one of them asks those rows' records, and
// waits for the rows under way only where one of them is among those rows.
bool RenameButtonClass::ownItemGone(const QString& path, UnderWay* underWay) {
    const std::vector<int32_t> rows = state_.placedNames.rowsMaybeAt(path);
    if (rows.empty())
        return false;
    const auto among = [&](const WaitingRow& waiting) {
        return std::find(rows.begin(), rows.end(), waiting.index) != rows.end();
    };
    if (underWay && underWay->any(among))
        underWay->complete(true);
    return std::any_of(rows.begin(), rows.end(), [&](int32_t row) {
        const QString placed = host_.Journal().UndoPfadArray(row);
        return placed == path || (alikeButForCase(placed, path) && leadsToPlaced(path, placed));
    });
}

// Whether a row's path, which differs from where an earlier row placed an
// item in letter case alone, leads to that item, or to nothing. On a volume
// that tells case apart, it is another item, the row's own. The volume may
// make its numbers up for each name an item is looked up by (FUSE), so the
// two are told apart by what it keeps; two items that it keeps alike fail
// the row.
bool RenameButtonClass::leadsToPlaced(const QString& path, const QString& placed) {
    FileIdentity atPath, atPlaced;
    if (!ops_.identity(path, atPath))
        return true;
    return ops_.identity(placed, atPlaced) &&
           atPath.recordedAfter().sameItem(atPlaced.recordedAfter());
}

bool RenameButtonClass::recordPlaced(Placed result, bool named) {
    if (!result.result) {
        state_.DateNotSet = result.result.dateNotSet;
        return false;
    }
    state_.CurrentItem = result.record.newPath;
    result.record.row = state_.RowIndex;
    // Journaled first: what follows may want memory.
    host_.Journal().recordPlaced(std::move(result.record));
    if (!named)
        state_.placedNames.add(state_.CurrentItem, state_.RowIndex);
    if (copyOrMove())
        host_.UpdateFolder(state_.CurrentItem);
    return true;
}

// Shows the row as done, or as failed; false when the target folder has gone,
// which ends the job with its message.
bool RenameButtonClass::completeRow(bool placed, std::optional<bool> targetThere) {
    RenameJobState& st = state_;
    host_.setJobProgress(st.RowCounter, host_.AnzahlDatei());
    if (copyOrMove() && !(targetThere ? *targetThere : targetFolderExists())) {
        host_.setStageLamp(StageLamp::Write, false);
        return false;
    }
    host_.setListCell(st.RowIndex, ListColumn::NewName,
                      placed          ? st.NewName
                      : st.DateNotSet ? JobTexts::DateNotSet
                                      : JobTexts::RenamingFailed);
    st.DateNotSet = false;
    st.RowsDone += placed ? 1 : 0;
    host_.scrollListByOne();
    ++st.RowIndex;
    --st.RowsLeft;
    ++st.RowCounter;
    host_.setStageLamp(StageLamp::Write, false);
    if (placed)
        host_.UpdateFolder(st.CurrentItem);
    return true;
}

// Looks for a random name that is still free where the file will end up,
// and gives the row up, with a message, when too many were taken. A name
// that cannot be looked up fails the row at once: an unreadable or vanished
// folder would otherwise pass for one whose every name is taken. The search
// gives way at every try and sees a stop request there, however long it is.
fw::Task RenameButtonClass::searchRandomName(naming::RenameRule rule, SourceName source) {
    RenameJobState& st = state_;
    const RenameSettings& s = host_.Settings();
    randomName_.reset();
    st.RandomAttemptCounter = 0;
    QString folder = st.TargetFolderItem;
    if (!copyOrMove()) {
        st.CurrentItem = host_.DateiPfadListeArray(st.RowIndex);
        folder = folderOf(st.CurrentItem);
        fw::FolderId held;
        bool holds = false;
        const fw::FolderTrail trail = host_.rowFolder(st.RowIndex);
        const auto hold = [&] { holds = ops_.holdFolder(folder, trail, held).ok; };
        if (st.rowFolderMayStop) {
            fw::Task holding = carryOutAside(hold);
            co_await holding;
        } else {
            hold();
        }
        if (!holds)
            co_return;
    }
    if (!blocks_.GetRandomNumber)
        co_return;
    const int64_t budget = naming::randomTryBudget(s);
    const QString ownName = nameOf(host_.DateiPfadListeArray(st.RowIndex));
    for (;;) {
        st.NewName = composer_->composeRandom(rule, source, blocks_.GetRandomNumber());
        if (st.RandomAttemptCounter > budget) {
            fw::Awaitable<bool> closed;
            host_.showMessage(JobTexts::RandomGivenUp, MessageIcon::Note, closed);
            co_await closed;
            st.RandomAttemptCounter = GivenUp;
            co_return;
        }
        ++st.RandomAttemptCounter;
        auto pause = fw::yieldNow();
        co_await pause;
        if (endRequested_) {
            ending_ = true;
            co_return;
        }
        if (StopRenaming) {
            fw::Task asking = answerStopRequest();
            co_await asking;
            if (ending_)
                co_return;
        }
        const std::optional<QString> checked = checkedFileName(st.NewName, ownName);
        if (!checked)
            co_return;
        FileIdentity there;
        fw::Result found;
        const auto look = [&] { found = ops_.identity(joined(folder, *checked), there); };
        if (copyOrMove() ? st.targetMayStop : st.rowFolderMayStop) {
            fw::Task looking = carryOutAside(look);
            co_await looking;
        } else {
            look();
        }
        if (ending_)
            co_return;
        if (!found && found.errorCode == ENOENT)
            break;
        if (!found) // the row fails
            co_return;
    }
    st.RandomAttemptCounter = 0;
    randomName_ = st.NewName;
}

// A row without a name (given up, or a mode or setting that composes none)
// fails as it stands: its file is not touched and no number is used up.
void RenameButtonClass::skipRow() {
    RenameJobState& st = state_;
    host_.Journal().recordSkipped(st.RowIndex);
    host_.setListCell(st.RowIndex, ListColumn::NewName, JobTexts::RenamingFailed);
    host_.scrollListByOne();
    host_.setStageLamp(StageLamp::Rename, false);
    st.RandomAttemptCounter = 0;
    ++st.RowIndex;
    --st.RowsLeft;
    ++st.RowCounter;
}

void RenameButtonClass::stepCounters() {
    RenameSettings& s = host_.Settings();
    s.NameNummer = fw::WrapAdd(s.NameNummer, s.NameIncrement);
    s.RomNameNummer = fw::WrapAdd(s.RomNameNummer, s.RomNameIncrement);
}

void RenameButtonClass::endBlock() {
    RenameSettings& s = host_.Settings();
    s.NameNrLast = s.NameNummer;
    if (s.RomNameNummer != 0)
        s.RomNameNummer = 1;
    if (s.RenameMenuIndex == QStringLiteral("0"))
        host_.SavePreSetForLastIDX();
    s.NameNummer = state_.StartNumber;
    host_.AnzahlDatei() = 0;
    state_.ReplaceChoice = 0;
    state_.RowCounter = 0;
    host_.setStageLamp(StageLamp::Read, false);
    host_.setStageLamp(StageLamp::Rename, false);
    host_.setStageLamp(StageLamp::Write, false);
    host_.showReady();
    host_.setJobControls(
        {.PrefButton = true, .UndoButton = true, .RenameButton = false, .EditUndo = true});
    UndoJournal& journal = host_.Journal();
    journal.StatusUndo = true;
    journal.NameNummerUndo = s.NameNummer;
    host_.CreatName();
    // Tried once, off the window's thread, where a volume may stop answering
    // (letGoOffThread()).
    if (!state_.anyRowFolderMayStop && !state_.targetMayStop)
        placer_.removeLeftovers();
    state_.placedNames.clear();
    state_.heldTarget.release();
    state_.heldRowFolder.release();
}
