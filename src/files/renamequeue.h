#pragma once

#include "files/openfolders.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fw {

// What a queue renames with and how it starts its thread: the system's own
// calls, unless whoever gives the renames stands in for them (its own file
// operations, a test's faults).
class QueueRenamer {
public:
    virtual ~QueueRenamer() = default;
    // Renames without ever replacing: 0, or the errno. Runs on the queue's
    // own thread, or on the giver's where the queue has none; it touches
    // nothing else that the giver uses.
    virtual int renameQueued(const ItemAt& from, const ItemAt& to);
    // Starts the queue's thread; throws std::system_error where the system
    // starts none, as std::thread does.
    virtual std::thread startQueueThread(std::function<void()> run);
    // The system's own.
    static QueueRenamer& system();
};

// Renames carried out by a thread of their own, one after another in the
// order they were given, so that whoever gives them gets the next ones ready
// meanwhile: on a large folder the rename's own time in the kernel then hides
// the giver's work. Each is one rename that never replaces (QueueRenamer).
//
// The first rename that fails halts the queue: nothing given after it is
// carried out until resume(), so that the giver can deal with that one first
// (try it again another way, or give it up) and every item is still renamed
// in the order given, as if one thread did it all.
//
// The giver keeps the folders of the items open until their renames are
// taken. Destroying the queue waits for the rename under way and drops the
// ones not yet begun. Only one thread gives and takes.
//
// Where the process may run on one processor only, or no thread can be
// started (a task limit met), no thread runs: each rename is done as it is
// given, in the same order, with the same halt.
//
// A giver that must have every rename done before it goes on (a time slice's
// end) waits for as many as the queue holds: the capacity bounds that wait
// on a volume whose renames are slow, and a few dozen keep the renamer busy.
class RenameQueue {
public:
    explicit RenameQueue(uint32_t capacity = 64) : RenameQueue(QueueRenamer::system(), capacity) {}
    explicit RenameQueue(QueueRenamer& renamer, uint32_t capacity = 64);
    ~RenameQueue();
    RenameQueue(const RenameQueue&) = delete;
    RenameQueue& operator=(const RenameQueue&) = delete;

    bool full() const { return given_ - taken_ == capacity_; }
    // Renames given and not yet taken.
    uint32_t waiting() const { return given_ - taken_; }
    // Gives the rename of `from` to `to`; the queue must not be full. Never
    // throws: where no thread can be started the rename is done here.
    void give(ItemAt from, ItemAt to);
    // Gives a call of the giver's own, carried out in its turn as a rename
    // would be, on the queue's thread: all of a row's calls on a volume that
    // may stop answering, so that the giver never waits in them. It answers
    // 0, or an errno that halts the queue as a failed rename does.
    void give(std::function<int()> call);
    // Whether every rename and call given so far is done.
    bool allDone() const {
        return done_.load(std::memory_order_acquire) == given_.load(std::memory_order_relaxed);
    }
    // Calls `notify` once every rename and call given so far is done: on the
    // queue's thread as the last of them ends, or here where they are done
    // already. The giver then takes them without waiting.
    void whenAllDone(std::function<void()> notify);
    // Whether the oldest rename not yet taken is done, without waiting.
    bool oldestDone() const;
    // Waits for the oldest rename not yet taken and takes it: 0 when done,
    // else its errno, and the queue is halted until resume(). When the queue
    // is full the wait lasts until half of it is done (or one fails), so
    // that giver and renamer take turns a batch at a time, not a rename at a
    // time; short of full the giver spins a little before it sleeps.
    int takeOldest();
    // Lets the renames after a failed one go on.
    void resume();
    // Waits for the rename under way and forgets every one not yet taken,
    // the ones not begun left undone; the queue is then empty.
    void dropUndone();

    // Lets a halted queue go on once the failed rename has been dealt with,
    // however that ended.
    class ResumeAfter {
    public:
        ResumeAfter(RenameQueue& queue, bool halted) : queue_(queue), halted_(halted) {}
        ~ResumeAfter() {
            if (halted_)
                queue_.resume();
        }
        ResumeAfter(const ResumeAfter&) = delete;
        ResumeAfter& operator=(const ResumeAfter&) = delete;

    private:
        RenameQueue& queue_;
        bool halted_;
    };

private:
    struct Slot {
        ItemAt from;
        ItemAt to;
        std::function<int()> call;
        int error = 0;
    };
    int carryOut(Slot& slot);
    void notifyIfAllDone(uint32_t done);
    void run();
    void startThread();
    void stopThread();
    void renameGivenAlone();

    QueueRenamer& renamer_;
    const uint32_t capacity_;
    std::vector<Slot> slots_;
    // With a single processor to run on, or where no thread could be started,
    // each rename is done as it is given.
    bool alone_;
    // Counts that only grow: renames given (by the giver), done (by the
    // renamer) and taken (by the giver). given_ - taken_ <= capacity_.
    std::atomic<uint32_t> given_{0};
    std::atomic<uint32_t> done_{0};
    uint32_t taken_ = 0;
    // The giver, waiting, asks to be woken once done_ reaches this count.
    std::atomic<uint32_t> wanted_{0};
    std::atomic<bool> halted_{false};
    std::atomic<bool> stopping_{false};
    // Set by whenAllDone() once notify_ is in place; taken by whoever calls it.
    std::atomic<bool> notifyWanted_{false};
    std::mutex notifyLock_;
    std::function<void()> notify_;
    // What the renamer sleeps on while it has nothing to do or is halted:
    // changed by every give, resume and stop.
    std::atomic<uint32_t> signal_{0};
    std::thread thread_;
};

} // namespace fw
