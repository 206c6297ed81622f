/*
 * Drives coroutine work that stops at each co_yield and goes on when its owner asks. next() runs
 * to the following stop and returns true, or returns false once the body has ended, while finish()
 * runs all that is left. The coroutines write their progress through references into variables of
 * the test, so those variables must outlive the work. The tests compare that record after the
 * calls and count destroyed locals to see when a frame goes away.
 */
#include "framework/core/steps.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Lives inside a coroutine frame and reports through the pointer when that frame gives up its
// locals.
struct Tracker {
    int* destroyed;
    ~Tracker() { ++*destroyed; }
};

fw::Steps countTo(int n, std::vector<int>& seen, int& destroyed) {
    Tracker tracker{&destroyed};
    for (int i = 1; i <= n; ++i) {
        seen.push_back(i);
        co_yield fw::Step{};
    }
}

fw::Steps twoParts(std::vector<int>& seen, int& destroyed) {
    fw::Steps first = countTo(2, seen, destroyed);
    // Hands each stop of the inner work on as a stop of this one; the inner coroutine moves only
    // when next() is called here.
    while (first.next())
        co_yield fw::Step{};
    seen.push_back(100);
    co_yield fw::Step{};
    fw::Steps second = countTo(1, seen, destroyed);
    // finish() runs through the inner yield without stopping the outer work, so the caller counts
    // 2 + 1 = 3 steps although four numbers are recorded.
    second.finish();
}

fw::Steps failsAtStep(int failing, int& reached) {
    for (int i = 1;; ++i) {
        reached = i;
        if (i == failing)
            throw std::runtime_error("step " + std::to_string(i));
        co_yield fw::Step{};
    }
}

} // namespace

TEST(Steps, RunOneByOneOnlyWhenAsked) {
    std::vector<int> seen;
    int destroyed = 0;
    fw::Steps work = countTo(3, seen, destroyed);
    EXPECT_TRUE(seen.empty()) << "nothing runs before the first step";
    EXPECT_TRUE(work.next());
    EXPECT_EQ(seen, std::vector<int>({1}));
    EXPECT_TRUE(work.next());
    EXPECT_TRUE(work.next());
    EXPECT_EQ(seen, std::vector<int>({1, 2, 3}));
    EXPECT_FALSE(work.done()) << "the last yield is still a stop";
    // The third call stopped at the yield for 3; this one leaves the loop and ends the body, which
    // destroys the tracker.
    EXPECT_FALSE(work.next());
    EXPECT_TRUE(work.done());
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(work.next()) << "done work stays done";
}

TEST(Steps, WorkMadeOfWorkStepsThroughItsParts) {
    std::vector<int> seen;
    int destroyed = 0;
    fw::Steps work = twoParts(seen, destroyed);
    int steps = 0;
    while (work.next())
        ++steps;
    EXPECT_EQ(seen, std::vector<int>({1, 2, 100, 1}));
    EXPECT_EQ(steps, 3) << "two steps of the first part, one of its own; the second at once";
    EXPECT_EQ(destroyed, 2);
}

TEST(Steps, UnfinishedWorkIsDestroyedWhereItStopped) {
    std::vector<int> seen;
    int destroyed = 0;
    {
        fw::Steps work = countTo(5, seen, destroyed);
        work.next();
        work.next();
        // The frame changes owner and keeps its place: the next step records 3, and the tracker
        // still dies just once.
        fw::Steps moved = std::move(work);
        EXPECT_TRUE(work.done()) << "moved from";
        moved.next();
    }
    EXPECT_EQ(seen, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(destroyed, 1);
}

TEST(Steps, AnErrorReachesWhoeverRunsTheStep) {
    int reached = 0;
    fw::Steps work = failsAtStep(2, reached);
    EXPECT_TRUE(work.next());
    EXPECT_THROW(work.next(), std::runtime_error);
    EXPECT_EQ(reached, 2);
    EXPECT_TRUE(work.done());
    EXPECT_FALSE(work.next());

    fw::Steps atOnce = failsAtStep(3, reached);
    EXPECT_THROW(atOnce.finish(), std::runtime_error);
    EXPECT_EQ(reached, 3);
}
