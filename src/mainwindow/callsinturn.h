#pragma once

#include "presets/preferencefiles.h"

#include "files/renamequeue.h"
#include "framework/core/task.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

// Calls that the window's thread gives and does not wait for, each of which
// may wait on a volume that stops answering (the program's own files in a
// Preferences folder on a network home): a thread of their own makes them one
// after another in the order given, and what follows each is done on the
// window's thread once it is back. The program's end waits for those not yet
// made, as long as the watch of its end lets it; a read is neither waited for
// nor made then, as nothing is left to take what it reads.
class CallsInTurn {
public:
    CallsInTurn() = default;
    CallsInTurn(const CallsInTurn&) = delete;
    CallsInTurn& operator=(const CallsInTurn&) = delete;

    // `then`, where given, runs on the window's thread once the call is done,
    // unless the program ends first.
    void give(std::function<void()> call, std::function<void()> then = {});
    // The same for a call that only reads.
    void giveRead(std::function<void()> call, std::function<void()> then);
    // Makes the call here, and what follows it, where the item at `path`
    // lies on a volume that answers; else gives them, in turn with the
    // calls given before.
    void makeOrGive(const QString& path, std::function<void()> call, std::function<void()> then);
    // The same for a call that only reads.
    void makeOrGiveRead(const QString& path, std::function<void()> call,
                        std::function<void()> then);
    // Whether every call given is done.
    bool idle() const { return calls_.empty() && !out_; }
    // Makes here every call not yet made but the reads, after the one out
    // unless it reads: at the program's end, with no event loop left to run
    // what follows them.
    void finish();

private:
    struct Call {
        std::function<void()> call;
        std::function<void()> then;
        bool reads = false;
    };
    void take(Call call);
    void makeOrTake(const QString& path, Call call);
    fw::Task makeInTurn();

    std::deque<Call> calls_;
    std::unique_ptr<fw::RenameQueue> queue_;
    fw::Task task_;
    bool out_ = false;
    bool outReads_ = false;
};

// The calls on the Preferences folder that the program makes aside; never
// destroyed, as a call may still wait in them when the program ends.
CallsInTurn& preferenceCalls();

// Lists the presets folder for that purpose and hands the names to `then`:
// here where the folder lies on a volume that answers, else once the
// listing, made in turn with the other calls on the Preferences folder, is
// back.
void listPresets(PreferenceFiles::ScanFor purpose, std::function<void(const QStringList&)> then);

// A call that only reads at those paths, on the user's own items a window
// looks at (a name list, a folder, an item to show): made here, and `then`
// after it, where each path's volume answers for sure or the path is not
// absolute; elsewhere given to a turn of its own, apart from the Preferences
// folder's.
void readAt(const QStringList& paths, std::function<void()> call, std::function<void()> then);
