#include "files/queuewait.h"

#include <QCoreApplication>
#include <QTimer>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace fw {

namespace {

// Whether every rename and call given to the queue is done within that
// time, waiting on this thread.
bool doneWithin(RenameQueue& queue, std::chrono::nanoseconds wait) {
    if (queue.allDone())
        return true;
    struct Signal {
        std::mutex lock;
        std::condition_variable done;
        bool allDone = false;
    };
    // Shared with the queue's thread, which may signal after the wait.
    const auto signal = std::make_shared<Signal>();
    queue.whenAllDone([signal] {
        {
            const std::lock_guard lock(signal->lock);
            signal->allDone = true;
        }
        signal->done.notify_one();
    });
    std::unique_lock lock(signal->lock);
    return signal->done.wait_for(lock, wait, [&] { return signal->allDone; });
}

} // namespace

Task giveWayUntilDone(RenameQueue& queue, QueueWait how) {
    if (queue.allDone())
        co_return;
    // Touched on this thread only, whichever thread wakes it.
    const auto wake = std::make_shared<Awaitable<bool>>();
    // A call that comes back once the program has let its event loop go (it
    // ends while the call waits on a stopped volume) wakes nobody.
    queue.whenAllDone([wake] {
        if (QCoreApplication* const app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [wake] { wake->resolve(true); }, Qt::QueuedConnection);
    });
    struct GivingWay {
        bool* flag;
        explicit GivingWay(bool* f) : flag(f) {
            if (flag)
                *flag = true;
        }
        ~GivingWay() {
            if (flag)
                *flag = false;
        }
    } const givingWay(how.givingWay);
    while (!queue.allDone()) {
        *wake = Awaitable<bool>();
        const Awaitable<bool> woken = *wake;
        if (how.look)
            QTimer::singleShot(how.lookEvery, QCoreApplication::instance(),
                               [woken] { woken.resolve(true); });
        co_await woken;
        if (how.look) {
            Task step = how.look();
            co_await step;
        }
    }
}

Task carryOutOnQueue(RenameQueue& queue, std::function<void()> work, QueueWait how) {
    const auto failure = std::make_shared<std::exception_ptr>();
    queue.give([work = std::move(work), failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
        return 0;
    });
    if (!doneWithin(queue, how.here)) {
        Task waiting = giveWayUntilDone(queue, how);
        co_await waiting;
    }
    queue.takeOldest();
    if (*failure)
        std::rethrow_exception(*failure);
}

} // namespace fw
