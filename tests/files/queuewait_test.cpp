/*
 * Checks that carryOutOnQueue leaves the event loop running while work given to a rename queue
 * blocks. One coroutine gives three pieces in turn: one that waits for a flag, one that throws and
 * one that follows the failure. Only a timer on the test's loop sets the flag, so the first piece
 * succeeds only if that loop turns meanwhile.
 */
#include "files/queuewait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Waits for `flag` as a call on a stopped volume waits for its answer, but
// gives up after a while so that a loop that never runs fails the test
// instead of hanging it.
bool waitFor(const std::atomic<bool>& flag) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!flag.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    // Read once more, so an answer that came just at the deadline still counts.
    return flag.load();
}

struct Seen {
    bool givingWay = false;
    bool givingWayWhenAnswered = false;
    int looks = 0;
    bool answeredWhileWaiting = false;
    bool workOffThisThread = false;
    std::string failure;
    bool wentOnAfterFailure = false;
};

// The coroutine holds references, so queue, answered and seen must outlive the task.
fw::Task waitsOnTheQueue(fw::RenameQueue& queue, std::atomic<bool>& answered, Seen& seen) {
    const std::thread::id window = std::this_thread::get_id();
    fw::Task waiting = fw::carryOutOnQueue(queue,
                                           [&] {
                                               seen.workOffThisThread =
                                                   std::this_thread::get_id() != window;
                                               seen.answeredWhileWaiting = waitFor(answered);
                                           },
                                           {.lookEvery = 1ms,
                                            .look =
                                                [&] {
                                                    ++seen.looks;
                                                    return fw::Task();
                                                },
                                            .givingWay = &seen.givingWay});
    co_await waiting;
    fw::Task failing = fw::carryOutOnQueue(queue, [] { throw std::runtime_error("volume gone"); });
    try {
        // The exception thrown in the work comes out here and is caught, so the task goes on
        // instead of ending in its error handler.
        co_await failing;
    } catch (const std::runtime_error& e) {
        seen.failure = e.what();
    }
    fw::Task short_ = fw::carryOutOnQueue(queue, [&] { seen.wentOnAfterFailure = true; });
    co_await short_;
}

TEST(CarryOutOnQueue, TheLoopAnswersAndLooksWhileTheWorkWaitsAndAFailureReachesTheTask) {
    fw::RenameQueue queue;
    std::atomic<bool> answered{false};
    Seen seen;
    fw::Task task = waitsOnTheQueue(queue, answered, seen);
    QEventLoop loop;
    task.setFinishedHandler([&] { loop.quit(); });
    task.setErrorHandler([&](std::exception_ptr) { loop.quit(); });
    // Runs only if the loop does while the work waits.
    QTimer::singleShot(20ms, [&] {
        // Sampled before the answer, since the work may end as soon as answered is set.
        seen.givingWayWhenAnswered = seen.givingWay;
        answered = true;
    });
    // Longer than the 10 seconds of waitFor, so a wait that gave up can still be reported.
    QTimer::singleShot(20s, &loop, &QEventLoop::quit);
    ASSERT_TRUE(task.Run());
    loop.exec();

    EXPECT_TRUE(seen.workOffThisThread);
    EXPECT_TRUE(seen.answeredWhileWaiting);
    EXPECT_TRUE(seen.givingWayWhenAnswered);
    EXPECT_FALSE(seen.givingWay);
    EXPECT_GT(seen.looks, 0) << "nothing was looked at while the work waited";
    EXPECT_EQ(seen.failure, "volume gone");
    EXPECT_TRUE(seen.wentOnAfterFailure);
    // Tells a task that ended from a loop that the 20 second timer quit.
    EXPECT_FALSE(task.isRunning());
    EXPECT_EQ(queue.waiting(), 0u);
}

} // namespace
