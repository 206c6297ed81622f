// Copies and moves: the target folder taken (looked at, asked for, swept and
// held), and each row copied or moved into it, here or, where the target
// or the row's source lies on a volume that may stop answering, with its
// calls on the aside queue's thread. Naming is left to _names, the queue's
// ways to _queued, the hold of a folder to _folders.
#include "renamejob/renamebuttonclass.h"

#include "files/pathlookup.h"
#include "files/volumes.h"
#include "framework/core/filenames.h"
#include "presets/presetloader.h"
#include "renamejob/jobtexts.h"
#include "renamejob/placingnames.h"

#include <fcntl.h>
#include <memory>
#include <unistd.h>

using placing::folderOf;

// Copies and moves whose target folder or source lies on a volume that may
// stop answering (a card, a network or FUSE volume) make none of their calls
// on the window's thread: the target folder's first look, sweep and hold,
// each row's look at what holds its new name, the copy a slice at a time,
// the removal of a moved source and the look whether the target folder is
// still there are carried out by a queue's thread, while the job waits in
// the event loop. A call that waits on the volume then holds no paint, no
// key and no second launch; Escape's question is asked at once, and the job
// stops as the user chose once the row's work is back. Rows between local
// folders keep to the window's thread.

namespace {

// The folder the target's path leads to now, as the kernel finds it, never
// by its text alone ("link/.." leaves the folder the link leads to). Should
// it be gone already, the job ends at its first row as it does whenever the
// target folder goes.
QString targetFolderOf(const QString& path) {
    QString folder;
    return fw::lookUpFolder(path, folder) ? folder : path;
}

// Whether the folder lies on a volume that may stop answering; one that
// cannot be looked at is taken for one.
bool folderMayStop(const QString& folder) {
    const QByteArray path = fw::encodeFileName(folder);
    const int fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool mayStop = fw::volumeKindAt(fd).changesIdentity;
    ::close(fd);
    return mayStop;
}

} // namespace

// The target folder as the job takes it: looked at, asked for where it is
// not there, swept and held. `taken` stays false where the user cancelled.
fw::Task RenameButtonClass::takeTargetFolder(bool& taken) {
    TargetLook look;
    fw::Task looking = lookAtTarget(host_.Settings().DefaultTargetFolder, look);
    co_await looking;
    if (!look.usable) {
        fw::Awaitable<QString> chosen;
        host_.askForFolder(chosen);
        const QString answer = co_await chosen;
        fw::Task lookingAgain = lookAtTarget(answer, look);
        co_await lookingAgain;
        if (!look.usable) {
            cancelFolderDialog();
            co_return;
        }
        host_.Settings().DefaultTargetFolder = answer;
    }
    state_.TargetFolderItem = look.folder;
    state_.targetMayStop = look.mayStop;
    fw::Task sweeping = sweepTarget(look.mayStop);
    co_await sweeping;
    fw::Task waiting = waitForFolder(state_.heldTarget, state_.TargetFolderItem);
    co_await waiting;
    taken = true;
}

// Its volume unknown yet, the target folder is looked at off the window's
// thread, once a job.
fw::Task RenameButtonClass::lookAtTarget(QString folder, TargetLook& look) {
    TargetLook seen;
    fw::Task looking = carryOutAside([&seen, folder] {
        seen.usable = presets::isUsableTargetFolder(folder);
        if (!seen.usable)
            return;
        seen.folder = targetFolderOf(folder);
        seen.mayStop = folderMayStop(seen.folder);
    });
    co_await looking;
    look = std::move(seen);
}

// A job that was killed may have left a part-made copy, or a file it had set
// aside, in the target folder: it is swept once, before its first item is
// placed, in steps between which the window answers, and then held while
// this job places items there.
fw::Task RenameButtonClass::sweepTarget(bool aside) {
    const QString folder = state_.TargetFolderItem;
    const QByteArray path = fw::encodeFileName(folder);
    if (!state_.sweptFolders.contains(folder)) {
        state_.sweptFolders.insert(folder);
        fw::Steps recovering = recoverNotedSteps(path);
        fw::Task recover = carryOutSteps(recovering, aside, true);
        co_await recover;
        auto opened = std::make_shared<int>(-1);
        fw::Swept swept;
        fw::Steps sweeping;
        fw::Task opening = carryOut(aside, [&, opened] {
            *opened = ::open(path.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (*opened >= 0)
                sweeping = fw::sweepLeftoverSteps(*opened, path, swept, ops_);
        });
        co_await opening;
        // Closed after the sweep, whatever ends it; aside by the queue's
        // thread.
        fw::Task sweep = carryOutSteps(sweeping, aside, true, [opened] {
            if (*opened >= 0)
                ::close(std::exchange(*opened, -1));
        });
        co_await sweep;
        noteSwept(swept, folder);
    }
    fw::LeftoverFolder held;
    fw::Task holding = carryOut(aside, [&held, path] { held = fw::LeftoverFolder(path); });
    co_await holding;
    state_.heldTarget = std::move(held);
}

// Whether a copy or move of the row makes its calls off the window's thread:
// its target or its source lies on a volume that may stop answering.
bool RenameButtonClass::copyMayStop(int32_t row) {
    return state_.targetMayStop ||
           volumeMayStop(host_.rowFolder(row), folderOf(host_.DateiPfadListeArray(row)));
}

// The placing stage and completion of a row copied or moved, with the
// replace question. Aside, each call is carried out by the queue's thread;
// the question and the row's completion stay here. A copy goes a few
// megabytes a step, or aside a slice at a time: the window paints, shows the
// lit lamp and takes Escape while a large file is copied.
fw::Task RenameButtonClass::placeCopy(QString name, bool aside) {
    RenameJobState& st = state_;
    std::optional<PlaceRequest> request = startPlacing(name, st.RowIndex);
    if (!request) {
        fw::Task finishing = finishPlacedRow(false);
        co_await finishing;
        co_return;
    }
    // Aside, whether the target folder is still there is looked at there too.
    std::optional<bool> targetThere;
    std::function<void()> lookAtTargetAgain;
    if (aside) {
        targetThere = true;
        lookAtTargetAgain = [&targetThere, target = host_.Settings().DefaultTargetFolder] {
            targetThere = presets::isUsableTargetFolder(target);
        };
    }
    bool gone = false;
    fw::Task lookingForOwn = ownItemGone(request->sourcePath, aside, gone);
    co_await lookingForOwn;
    bool placed = false;
    if (!gone && !targetRefused()) {
        Conflict conflict;
        const bool replacesAll = st.ReplaceChoice == 2;
        fw::Task looking = carryOut(aside, [&] { conflict = placer_.conflictAt(*request); });
        co_await looking;
        const bool replacing = conflict.kind == Conflict::Replaceable;
        if (replacing && !replacesAll) {
            bool cancelled = false;
            fw::Task asking = askToReplace(cancelled);
            co_await asking;
            if (cancelled)
                co_return;
        }
        Placed result;
        fw::Steps placing = placer_.placeSteps(*request, replacing ? &conflict : nullptr, result);
        fw::Task copying = carryOutSteps(placing, aside, false, lookAtTargetAgain);
        co_await copying;
        placed = recordPlaced(std::move(result));
    } else if (aside) {
        fw::Task looking = carryOutAside(lookAtTargetAgain);
        co_await looking;
    }
    fw::Task finishing = finishPlacedRow(placed, targetThere);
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
