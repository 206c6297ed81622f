#include "files/renamequeue.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sched.h>
#include <system_error>
#include <utility>

namespace fw {

namespace {

// About 100 microseconds of pauses.
constexpr int SpinsBeforeSleep = 2000;

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// The processors this process may run on: with one, a second thread only
// takes turns with the first.
int processorsToRunOn() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    return int(std::thread::hardware_concurrency());
}

} // namespace

int QueueRenamer::renameQueued(const ItemAt& from, const ItemAt& to) {
    return ::renameat2(from.folder, from.name.constData(), to.folder, to.name.constData(),
                       RENAME_NOREPLACE) == 0
               ? 0
               : errno;
}

std::thread QueueRenamer::startQueueThread(std::function<void()> run) {
    return std::thread(std::move(run));
}

QueueRenamer& QueueRenamer::system() {
    static QueueRenamer renamer;
    return renamer;
}

RenameQueue::RenameQueue(QueueRenamer& renamer, uint32_t capacity)
    : renamer_(renamer), capacity_(std::max<uint32_t>(capacity, 2)), slots_(capacity_),
      alone_(processorsToRunOn() < 2) {}

RenameQueue::~RenameQueue() {
    stopThread();
}

// Where no thread is to be had (a task limit met, or no memory for one), the
// renames are done on the giver's thread, as with a single processor.
void RenameQueue::startThread() {
    try {
        thread_ = renamer_.startQueueThread([this] { run(); });
    } catch (const std::system_error&) {
        alone_ = true;
    } catch (const std::bad_alloc&) {
        alone_ = true;
    }
}

void RenameQueue::stopThread() {
    if (!thread_.joinable())
        return;
    stopping_ = true;
    ++signal_;
    signal_.notify_one();
    thread_.join();
    stopping_ = false;
}

void RenameQueue::dropUndone() {
    stopThread();
    for (Slot& slot : slots_)
        slot = {};
    notifyWanted_ = false;
    given_ = 0;
    done_ = 0;
    taken_ = 0;
    wanted_ = 0;
    halted_ = false;
}

void RenameQueue::give(std::function<int()> call) {
    const uint32_t given = given_.load(std::memory_order_relaxed);
    slots_[given % capacity_].call = std::move(call);
    give(ItemAt{}, ItemAt{});
}

int RenameQueue::carryOut(Slot& slot) {
    if (slot.call)
        return std::exchange(slot.call, nullptr)();
    return renamer_.renameQueued(slot.from, slot.to);
}

void RenameQueue::whenAllDone(std::function<void()> notify) {
    {
        const std::lock_guard lock(notifyLock_);
        notify_ = std::move(notify);
        notifyWanted_ = true;
    }
    notifyIfAllDone(done_.load());
}

void RenameQueue::notifyIfAllDone(uint32_t done) {
    if (!notifyWanted_.load() || done != given_.load())
        return;
    const std::lock_guard lock(notifyLock_);
    if (notifyWanted_.exchange(false))
        notify_();
}

void RenameQueue::give(ItemAt from, ItemAt to) {
    const uint32_t given = given_.load(std::memory_order_relaxed);
    Slot& slot = slots_[given % capacity_];
    slot.from = std::move(from);
    slot.to = std::move(to);
    slot.error = 0;
    if (!alone_ && !thread_.joinable())
        startThread();
    if (alone_) {
        given_.store(given + 1, std::memory_order_relaxed);
        renameGivenAlone();
        return;
    }
    given_.store(given + 1, std::memory_order_release);
    ++signal_;
    signal_.notify_one();
}

bool RenameQueue::oldestDone() const {
    return done_.load(std::memory_order_acquire) != taken_;
}

int RenameQueue::takeOldest() {
    const uint32_t oldest = taken_;
    // Short of full, the giver takes each rename as soon as it is done, so
    // that the last ones are taken (and their rows completed) while the
    // renamer still works: a rename takes microseconds, a sleep and a
    // wake-up take longer.
    if (!full())
        for (int spin = 0;
             spin < SpinsBeforeSleep && done_.load(std::memory_order_acquire) == oldest; ++spin)
            pause();
    if (done_.load(std::memory_order_acquire) == oldest) {
        const uint32_t want = full() ? oldest + capacity_ / 2 : oldest + 1;
        wanted_ = want;
        for (;;) {
            const uint32_t done = done_.load();
            if (done != oldest && (done - oldest >= want - oldest || halted_.load()))
                break;
            done_.wait(done);
        }
    }
    Slot& slot = slots_[oldest % capacity_];
    const int error = slot.error;
    slot.from = {};
    slot.to = {};
    ++taken_;
    return error;
}

// Nothing runs beside the giver: the renames given are done here, at once,
// and a failure halts them just the same, until resume().
void RenameQueue::renameGivenAlone() {
    for (uint32_t done = done_; !halted_ && done != given_; done_ = ++done) {
        Slot& slot = slots_[done % capacity_];
        slot.error = carryOut(slot);
        halted_ = slot.error != 0;
    }
}

void RenameQueue::resume() {
    if (alone_) {
        halted_ = false;
        renameGivenAlone();
        return;
    }
    halted_ = false;
    ++signal_;
    signal_.notify_one();
}

void RenameQueue::run() {
    uint32_t done = done_.load();
    for (;;) {
        const uint32_t seen = signal_.load();
        if (stopping_)
            return;
        if (halted_ || given_.load(std::memory_order_acquire) == done) {
            signal_.wait(seen);
            continue;
        }
        Slot& slot = slots_[done % capacity_];
        // The slot is the giver's again once done_ says so: nothing of it
        // is read after that.
        const int error = carryOut(slot);
        slot.error = error;
        if (error != 0)
            halted_ = true;
        done_ = ++done;
        // The giver sleeps until a batch is done, or the queue halts.
        if (error != 0 || done == wanted_)
            done_.notify_one();
        notifyIfAllDone(done);
    }
}

} // namespace fw
