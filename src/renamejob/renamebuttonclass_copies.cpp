#include "renamejob/renamebuttonclass.h"

#include "files/pathlookup.h"
#include "files/volumes.h"
#include "framework/core/filenames.h"
#include "presets/presetloader.h"
#include "process/endwatch.h"
#include "renamejob/jobtexts.h"
#include "renamejob/placingnames.h"

#include <QElapsedTimer>

#include <chrono>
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

// How long the window's thread waits for work out on the queue before it
// gives way to the event loop: about a time slice of the job, which a
// copy's slice on a volume of this machine holds the window as long.
constexpr std::chrono::milliseconds WaitHere{10};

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
    if (look.mayStop) {
        fw::Task sweeping = sweepTargetOffThread();
        co_await sweeping;
    } else {
        fw::Task sweeping = sweepFolder(state_.TargetFolderItem);
        co_await sweeping;
    }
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

// As sweepFolder() does, each step carried out by the queue's thread.
fw::Task RenameButtonClass::sweepTargetOffThread() {
    const QString folder = state_.TargetFolderItem;
    const QByteArray path = fw::encodeFileName(folder);
    if (!state_.sweptFolders.contains(folder)) {
        state_.sweptFolders.insert(folder);
        fw::Steps recovering = recoverNotedSteps(path);
        fw::Task recover = carryOutStepsAside(recovering, true);
        co_await recover;
        auto opened = std::make_shared<int>(-1);
        fw::Swept swept;
        fw::Steps sweeping;
        fw::Task opening = carryOutAside([&, opened] {
            *opened = ::open(path.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (*opened >= 0)
                sweeping = fw::sweepLeftoverSteps(*opened, path, swept, ops_);
        });
        co_await opening;
        // Closed by the queue's thread, after the sweep, whatever ends it.
        fw::Task sweep = carryOutStepsAside(sweeping, true, [opened] {
            if (*opened >= 0)
                ::close(std::exchange(*opened, -1));
        });
        co_await sweep;
        noteSwept(swept, folder);
    }
    fw::LeftoverFolder held;
    fw::Task holding = carryOutAside([&held, path] { held = fw::LeftoverFolder(path); });
    co_await holding;
    state_.heldTarget = std::move(held);
}

// Whether a copy or move of the row makes its calls off the window's thread:
// its target or its source lies on a volume that may stop answering.
bool RenameButtonClass::copyMayStop(int32_t row) {
    return state_.targetMayStop ||
           volumeMayStop(host_.rowFolder(row), folderOf(host_.DateiPfadListeArray(row)));
}

// A copy or a move of a row as processRow() places it, each call carried
// out by the queue's thread; the replace question and the row's completion
// stay here. The copy goes a slice at a time, between which the job gives
// way as a copy on the window's thread does.
fw::Task RenameButtonClass::placeOffThread(PlaceRequest request) {
    RenameJobState& st = state_;
    const QString target = host_.Settings().DefaultTargetFolder;
    bool gone = false;
    fw::Task lookingForOwn = ownItemGoneOffThread(request.sourcePath, gone);
    co_await lookingForOwn;
    bool placed = false;
    bool targetThere = true;
    const auto lookAtTargetAgain = [&targetThere, target] {
        targetThere = presets::isUsableTargetFolder(target);
    };
    if (!gone && !targetRefused()) {
        Conflict conflict;
        Placed result;
        fw::Steps placing;
        bool asks = false;
        const bool replacesAll = st.ReplaceChoice == 2;
        fw::Task looking = carryOutAside([&] {
            conflict = placer_.conflictAt(request);
            asks = conflict.kind == Conflict::Replaceable && !replacesAll;
        });
        co_await looking;
        if (asks) {
            bool cancelled = false;
            fw::Task asking = askToReplace(cancelled);
            co_await asking;
            if (cancelled)
                co_return;
        }
        const bool replacing = conflict.kind == Conflict::Replaceable;
        placing = placer_.placeSteps(request, replacing ? &conflict : nullptr, result);
        fw::Task copying = carryOutStepsAside(placing, false, lookAtTargetAgain);
        co_await copying;
        placed = recordPlaced(std::move(result));
    } else {
        fw::Task looking = carryOutAside(lookAtTargetAgain);
        co_await looking;
    }
    fw::Task finishing = finishPlacedRow(placed, targetThere);
    co_await finishing;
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

// Runs the steps on the queue's thread, a time slice of them at a time, the
// job giving way between slices; `then` runs on that thread after the last
// step, in the same turn. Where untilEndAsked, an end asked stops the steps
// between two slices, and `then` runs all the same.
fw::Task RenameButtonClass::carryOutStepsAside(fw::Steps& steps, bool untilEndAsked,
                                               std::function<void()> then) {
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
