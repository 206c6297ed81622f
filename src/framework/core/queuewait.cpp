#include "framework/core/queuewait.h"

#include <QCoreApplication>

#include <chrono>
#include <exception>
#include <memory>
#include <thread>

namespace fw {

namespace {

// How long a short piece of work is waited for by spinning: a round through
// the event loop costs about as much as that.
constexpr std::chrono::microseconds SpinFor{200};

bool doneWithinSpin(const RenameQueue& queue) {
    const auto until = std::chrono::steady_clock::now() + SpinFor;
    while (!queue.allDone()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

Awaitable<bool> allDoneFromLoop(RenameQueue& queue) {
    Awaitable<bool> done;
    if (queue.allDone()) {
        done.resolve(true);
        return done;
    }
    QCoreApplication* const app = QCoreApplication::instance();
    // Resolved on this thread only, whichever thread ends the last call.
    queue.whenAllDone([app, done] {
        QMetaObject::invokeMethod(
            app, [done] { done.resolve(true); }, Qt::QueuedConnection);
    });
    return done;
}

Task carryOutOnQueue(RenameQueue& queue, std::function<void()> work) {
    const auto failure = std::make_shared<std::exception_ptr>();
    queue.give([work = std::move(work), failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
        return 0;
    });
    if (!doneWithinSpin(queue)) {
        const Awaitable<bool> done = allDoneFromLoop(queue);
        co_await done;
    }
    queue.takeOldest();
    if (*failure)
        std::rethrow_exception(*failure);
}

} // namespace fw
