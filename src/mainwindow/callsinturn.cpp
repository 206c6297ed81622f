#include "mainwindow/callsinturn.h"

#include "files/queuewait.h"
#include "mainwindow/folderwalk.h"

#include <QDir>

#include <algorithm>
#include <utility>

void CallsInTurn::give(std::function<void()> call, std::function<void()> then) {
    take({std::move(call), std::move(then)});
}

void CallsInTurn::giveRead(std::function<void()> call, std::function<void()> then) {
    take({std::move(call), std::move(then), true});
}

void CallsInTurn::makeOrGive(const QString& path, std::function<void()> call,
                             std::function<void()> then) {
    makeOrTake(path, {std::move(call), std::move(then)});
}

void CallsInTurn::makeOrGiveRead(const QString& path, std::function<void()> call,
                                 std::function<void()> then) {
    makeOrTake(path, {std::move(call), std::move(then), true});
}

// A call whose item answers is made at once, even while calls given before
// wait on a volume that stopped: the item is judged where a link to it
// leads, so it is not one of theirs, and the window's own files do not
// wait on a card that holds only a link's target.
void CallsInTurn::makeOrTake(const QString& path, Call call) {
    if (FolderWalk::mayStopAnswering(path)) {
        take(std::move(call));
        return;
    }
    call.call();
    if (call.then)
        call.then();
}

void CallsInTurn::take(Call call) {
    calls_.push_back(std::move(call));
    if (out_)
        return;
    if (!queue_)
        queue_ = std::make_unique<fw::RenameQueue>();
    task_ = makeInTurn();
    if (task_.Run())
        return;
    // Without an event loop each call is made here, and what follows it.
    task_ = fw::Task();
    while (!calls_.empty()) {
        const Call next = std::move(calls_.front());
        calls_.pop_front();
        next.call();
        if (next.then)
            next.then();
    }
}

fw::Task CallsInTurn::makeInTurn() {
    out_ = true;
    while (!calls_.empty()) {
        Call next = std::move(calls_.front());
        calls_.pop_front();
        outReads_ = next.reads;
        fw::Task making = fw::carryOutOnQueue(*queue_, std::move(next.call));
        co_await making;
        if (next.then)
            next.then();
    }
    out_ = false;
}

void CallsInTurn::finish() {
    if (out_) {
        // The call out is waited for here, unless it only reads; the task
        // that gave it is let go.
        if (!outReads_)
            queue_->takeOldest();
        task_ = fw::Task();
        out_ = false;
    }
    while (!calls_.empty()) {
        const Call next = std::move(calls_.front());
        calls_.pop_front();
        if (!next.reads)
            next.call();
    }
}

CallsInTurn& preferenceCalls() {
    static auto* const calls = new CallsInTurn;
    return *calls;
}

void listPresets(PreferenceFiles::ScanFor purpose, std::function<void(const QStringList&)> then) {
    auto names = std::make_shared<QStringList>();
    preferenceCalls().makeOrGiveRead(
        PreferenceFiles::presetsFolder().path(),
        [names, purpose] { *names = PreferenceFiles::PresetScan(purpose); },
        [names, then = std::move(then)] { then(*names); });
}

void readAt(const QStringList& paths, std::function<void()> call, std::function<void()> then) {
    // A path that is not absolute names no item the look reaches.
    if (std::none_of(paths.begin(), paths.end(), [](const QString& path) {
            return QDir::isAbsolutePath(path) && FolderWalk::mayStopAnswering(path);
        })) {
        call();
        then();
        return;
    }
    static auto* const lookUps = new CallsInTurn;
    lookUps->giveRead(std::move(call), std::move(then));
}
