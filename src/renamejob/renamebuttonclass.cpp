// The job's set-up, its walk over the rows with the one choice of how they
// are placed (wayOf()), and its end. A row's name, checks and record are in
// _names, its placing in _atonce, _queued and _copies, its folder's sweep
// and hold in _folders.
#include "renamejob/renamebuttonclass.h"
#include "renamejob/placingnames.h"

#include "files/volumes.h"
#include "framework/core/clock.h"
#include "framework/core/errors.h"
#include "presets/presetloader.h"
#include "renamejob/jobtask.h"
#include "renamejob/jobtexts.h"

#include <algorithm>
#include <memory>

using placing::folderOf;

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
            fw::Task swept = carryOutSteps(sweeping, false, true);
            co_await swept;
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
            } else if (const RowWay way = wayOf(state_.RowIndex); way == RowWay::ByQueue) {
                fw::Task batch =
                    underWay.runOffThread([&] { startRowsOffThread(underWay); },
                                          [this] { return stopLookOffThread(); }, waitsForVolume_);
                co_await batch;
            } else if (way == RowWay::AtOnce) {
                renameRowsAtOnce(underWay);
            } else {
                fw::Task row = processRow(way == RowWay::OneAside);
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

// The one place that says how a row is placed. A copy or a move, or a row
// in place that asks something (a stop request waits, or its name is drawn
// at random), is placed alone with its questions, its calls made off the
// window's thread where its folder, its source or its target lies on a
// volume that may stop answering. Rows in place that ask nothing run a time
// slice at a time, by the rename queue's thread where their folder may stop
// answering; there a row that an earlier row may have placed an item for
// goes alone, since only a look at the volume tells the two apart.
RenameButtonClass::RowWay RenameButtonClass::wayOf(int32_t row) {
    if (copyOrMove())
        return copyMayStop(row) ? RowWay::OneAside : RowWay::OneHere;
    if (!rowAsksNothing())
        return state_.rowFolderMayStop ? RowWay::OneAside : RowWay::OneHere;
    if (!state_.rowFolderMayStop)
        return RowWay::AtOnce;
    return mayBeWhereRowsPlaced(row) ? RowWay::OneAside : RowWay::ByQueue;
}

// A row renamed in place with a name composed at once asks nothing unless a
// stop request waits: it runs straight through, without a thread step of
// its own.
bool RenameButtonClass::rowAsksNothing() const {
    return !StopRenaming && !copyOrMove() && !drawsNumbers_;
}

bool RenameButtonClass::mayBeWhereRowsPlaced(int32_t row) const {
    return !state_.placedNames.rowsMaybeAt(host_.DateiPfadListeArray(row)).empty();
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
