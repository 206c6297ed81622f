// The folders the rows lie in: swept of what killed jobs left, held while
// the job places items there, waited for while another program holds one,
// and turned to off the window's thread where a volume may stop answering.
// The target folder of copies and moves is taken in _copies; the rows
// themselves are left to _names, _atonce and _queued.
#include "renamejob/renamebuttonclass.h"

#include "files/folderitem.h"
#include "files/leftovernotes.h"
#include "files/openfolders.h"
#include "files/testpoints.h"
#include "files/volumes.h"
#include "framework/core/descriptor.h"
#include "framework/core/filenames.h"
#include "renamejob/placingnames.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using placing::folderOf;

// A folder that another program holds for itself is waited for in slices,
// while the window answers, and never placed in without being held. A job
// that was killed may have left a part-made copy, or a file it had set
// aside, in a folder this one places items in: each such folder is swept
// once, before its first item is placed, in steps between which the window
// answers.

namespace {

// How often a held folder is tried again while the job waits for it.
constexpr std::chrono::milliseconds FolderRetry{20};

} // namespace

// Whether a row lies in the folder a row before it lay in: it is then spared
// any look at its path.
bool RenameButtonClass::inLastSweptFolder(const fw::FolderTrail& trail) const {
    return trail.known() && state_.lastSweptFolder &&
           trail.folder().sameFolder(*state_.lastSweptFolder);
}

bool RenameButtonClass::rowFolderUnswept(int32_t row) const {
    return !inLastSweptFolder(host_.rowFolder(row)) &&
           !state_.sweptFolders.contains(folderOf(host_.DateiPfadListeArray(row)));
}

// The folder of a row's item swept ahead of the row, in steps between which
// the window answers; holdRowFolder() then holds it. One that is not reached
// as the intake reached it is left to holdRowFolder().
fw::Steps RenameButtonClass::sweepRowFolderSteps(int32_t row) {
    fw::killPointForTests("row-folder-sweep");
    const QString path = folderOf(host_.DateiPfadListeArray(row));
    const fw::Descriptor opened(ops_.openFolderByTrail(path, host_.rowFolder(row)));
    if (!opened.valid())
        co_return;
    state_.sweptFolders.insert(path);
    fw::Swept swept;
    fw::Steps sweeping = sweepOpenedSteps(opened.get(), path, swept);
    while (sweeping.next())
        co_yield fw::Step{};
    noteSwept(swept, path);
}

// What killed runs noted in a row folder is put right, then what they left
// there is swept. Reads nothing of the job's that the window's thread
// changes, once the folders noted are known.
fw::Steps RenameButtonClass::sweepOpenedSteps(int folder, QString path, fw::Swept& swept) {
    const QByteArray bytes = fw::encodeFileName(path);
    fw::Steps recovering = recoverNotedSteps(bytes);
    while (recovering.next())
        co_yield fw::Step{};
    fw::Steps sweeping = fw::sweepLeftoverSteps(folder, bytes, swept, ops_);
    while (sweeping.next())
        co_yield fw::Step{};
}

// Whether a row folder lies on a volume that may stop answering, as the
// kernel's table of mounts tells it, by the folder's device where the intake
// saw it, else by its path. Where the table cannot be read, the folder is
// looked at as ever.
bool RenameButtonClass::volumeMayStop(const fw::FolderTrail& trail, const QString& path) {
    const dev_t device = trail.known() ? trail.folder().device : 0;
    // Asked again of the folder the job turns to, which its sweep asked of.
    auto& last = state_.lastVolumeLook;
    if (!last.asked || last.device != device || last.path != path) {
        if (!state_.mounts)
            state_.mounts.emplace();
        last = {.path = path,
                .device = device,
                .mayStop = state_.mounts->mayStopAnswering(device, path),
                .asked = true};
    }
    return last.mayStop;
}

// holdRowFolder()'s turn to a row folder, for one on a volume that may stop
// answering or from one there: the folder held is let go of, the new one
// opened as the intake reached it, swept where it is yet to be, and held,
// all of it on the aside queue's thread (carryOutAside()), the window
// answering meanwhile. A request to end, or No to Escape's question, stops
// the sweep between its slices, the folder not held.
fw::Task RenameButtonClass::takeRowFolder(int32_t row) {
    const fw::FolderTrail trail = host_.rowFolder(row);
    const QString path = folderOf(host_.DateiPfadListeArray(row));
    state_.lastSweptFolder = trail.known() ? std::optional(trail.folder()) : std::nullopt;
    state_.heldRowPath = path;
    // Where the folder cannot be opened, its rows fail as they are placed,
    // off the window's thread where its volume may stop answering.
    state_.rowFolderMayStop = volumeMayStop(trail, path);
    state_.anyRowFolderMayStop = state_.anyRowFolderMayStop || state_.rowFolderMayStop;
    const bool sweep = !state_.sweptFolders.contains(path);
    if (sweep) {
        fw::killPointForTests("row-folder-sweep");
        // Read here: the steps only look them up.
        if (!state_.notedFolders)
            state_.notedFolders = fw::foldersWithNotedLeftovers();
    }
    auto left = std::make_shared<fw::LeftoverFolder>(std::move(state_.heldRowFolder));
    std::shared_ptr<fw::Descriptor> opened;
    fw::Task opening = carryOutAside([this, left, &opened, path, trail] {
        left->release();
        opened = std::make_shared<fw::Descriptor>(ops_.openFolderByTrail(path, trail));
    });
    co_await opening;
    if (!opened->valid() || ending_ || endRequested_)
        co_return;
    if (sweep) {
        state_.sweptFolders.insert(path);
        fw::Swept swept;
        fw::Steps sweeping = sweepOpenedSteps(opened->get(), path, swept);
        fw::Task running = runOffThread(sweeping);
        co_await running;
        noteSwept(swept, path);
        if (ending_ || endRequested_)
            co_return;
    }
    auto held = std::make_shared<fw::LeftoverFolder>();
    auto mayStop = std::make_shared<bool>(false);
    fw::Task holding = carryOutAside([opened, held, mayStop] {
        *held = fw::LeftoverFolder(opened->get());
        *mayStop = fw::volumeKindAt(opened->get()).changesIdentity;
    });
    co_await holding;
    state_.heldRowFolder = std::move(*held);
    state_.rowFolderMayStop = *mayStop;
    state_.anyRowFolderMayStop = state_.anyRowFolderMayStop || *mayStop;
}

// A row's folder is reached as the intake reached it, never through a level
// swapped for a link since: one that is no longer so is neither swept nor
// held, and its rows fail when they are placed. The rows under way, all of
// the folder held so far, are complete before it is let go.
RenameButtonClass::FolderHold RenameButtonClass::holdRowFolder(int32_t row, UnderWay* underWay) {
    const fw::FolderTrail trail = host_.rowFolder(row);
    std::optional<fw::FolderId> folder;
    if (trail.known())
        folder = trail.folder();
    if (inLastSweptFolder(trail))
        return heldNow(state_.heldRowFolder, state_.heldRowPath);
    const QString path = folderOf(host_.DateiPfadListeArray(row));
    if (!folder && !state_.lastSweptFolder && path == state_.heldRowPath)
        return heldNow(state_.heldRowFolder, path);
    if (state_.rowFolderMayStop || volumeMayStop(trail, path))
        return FolderHold::Elsewhere;
    if (underWay)
        underWay->complete(true);
    state_.lastSweptFolder = folder;
    state_.heldRowFolder.release();
    state_.heldRowPath = path;
    state_.rowFolderMayStop = false;
    const fw::Descriptor opened(ops_.openFolderByTrail(path, trail));
    if (!opened.valid())
        return FolderHold::Held;
    if (!state_.sweptFolders.contains(path)) {
        state_.sweptFolders.insert(path);
        const QByteArray bytes = fw::encodeFileName(path);
        recoverNotedSteps(bytes).finish();
        noteSwept(fw::sweepLeftoversAt(opened.get(), bytes, ops_), path);
    }
    state_.heldRowFolder = fw::LeftoverFolder(opened.get());
    state_.rowFolderMayStop = fw::volumeKindAt(opened.get()).changesIdentity;
    state_.anyRowFolderMayStop = state_.anyRowFolderMayStop || state_.rowFolderMayStop;
    return heldNow(state_.heldRowFolder, path);
}

// A folder this run has waited for in vain already, the placer's steps
// included, is tried once more for each of its rows, which fail at once
// while it is still held.
RenameButtonClass::FolderHold RenameButtonClass::heldNow(fw::LeftoverFolder& folder,
                                                         const QString& path) {
    if (!folder.busy() || folder.tryAgain())
        return FolderHold::Held;
    return placer_.heldFolders().waitedFor(path) ? FolderHold::Refused : FolderHold::Wait;
}

// Another program holds a folder the job would place items in: the job looks
// again in slices while the window paints, Escape asks the stop question and
// a request to end ends the wait at once. After a while it gives up; the row
// then fails, as does every later row of that folder that finds it still
// held.
fw::Task RenameButtonClass::waitForFolder(fw::LeftoverFolder& folder, QString path) {
    QElapsedTimer waited;
    waited.start();
    while (folder.busy() && waited.elapsed() < folderWait.count()) {
        fw::Awaitable<bool> later = fw::resolvedAfter(FolderRetry);
        co_await later;
        if (endRequested_)
            ending_ = true;
        if (StopRenaming && !ending_) {
            fw::Task asking = answerStopRequest();
            co_await asking;
        }
        if (ending_)
            co_return;
        folder.tryAgain();
    }
    if (folder.busy())
        placer_.heldFolders().note(path);
}

// The first row that waited in vain fails, and the later rows of its folder
// fail at once while another program still holds it (heldNow()).
fw::Task RenameButtonClass::waitForRowFolder() {
    fw::Task waiting = waitForFolder(state_.heldRowFolder, state_.heldRowPath);
    co_await waiting;
    if (ending_ || !state_.heldRowFolder.busy())
        co_return;
    failRowInHeldFolder();
}

// A copy or a move goes into the target folder only while the job holds it.
bool RenameButtonClass::targetRefused() {
    return heldNow(state_.heldTarget, state_.TargetFolderItem) != FolderHold::Held;
}

// A row of a folder that another program holds fails with its file
// untouched; it keeps its number as every row that gets this far does.
void RenameButtonClass::failRowInHeldFolder() {
    stepCounters();
    host_.setJobProgress(state_.RowCounter, host_.AnzahlDatei());
    skipRow();
}

// What a killed run noted in a folder is put right before the folder
// is swept: a placeholder may hold the name that a set-aside file goes back
// to. A file left under two names may take long to compare: in steps.
fw::Steps RenameButtonClass::recoverNotedSteps(QByteArray folder) {
    if (!state_.notedFolders)
        state_.notedFolders = fw::foldersWithNotedLeftovers();
    if (std::find(state_.notedFolders->begin(), state_.notedFolders->end(), folder) ==
        state_.notedFolders->end())
        co_return;
    fw::Recovered done;
    fw::Steps recovering = fw::recoverNotedLeftoverSteps(ops_, folder, done);
    while (recovering.next())
        co_yield fw::Step{};
}

void RenameButtonClass::noteSwept(const fw::Swept& swept, const QString& folder) {
    if (!swept.keptName.isEmpty()) {
        std::fprintf(stderr, "%s: %s stays hidden: another file holds its name %s\n",
                     qPrintable(folder), swept.keptName.constData(), swept.keptOwnName.constData());
        if (state_.keptName.isEmpty()) {
            state_.keptFolder = folder;
            state_.keptName = fw::decodeFileName(swept.keptName);
            state_.keptOwnName = fw::decodeFileName(swept.keptOwnName);
        }
    }
    if (swept.unfinished == 0)
        return;
    const QString error = fw::decodeFileName(swept.error);
    std::fprintf(stderr, "%s: %s\n", qPrintable(folder), qPrintable(error));
    if (state_.sweepError.isEmpty()) {
        state_.sweepFolder = folder;
        state_.sweepError = error;
    }
}
