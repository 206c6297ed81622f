/*
 * Checks fw::runAside, which runs a callable on another thread and returns an fw::Steps that the
 * caller advances with next() or finish(). A shared Gate fixes the order of events without timing:
 * the work fulfils entered, then blocks on released until the test fulfils release. The tests
 * cover when the work begins and ends, where its exception comes out, when its captures are
 * destroyed, and what happens when the steps go first.
 */
#include "files/aside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// Work that says when it has started and then waits until the test lets it
// go, so that the test sees it under way without looking at a clock.
struct Gate {
    std::promise<void> entered;
    std::promise<void> release;
    // Must stay below release, since members are initialised in order of declaration and this one
    // takes its future from it.
    std::shared_future<void> released = release.get_future().share();
};

} // namespace

TEST(RunAside, StepsGoOnWhileTheWorkIsHeldAndEndWithIt) {
    auto gate = std::make_shared<Gate>();
    std::future<void> entered = gate->entered.get_future();
    std::atomic<bool> finished = false;
    std::thread::id ranOn;
    fw::Steps work = fw::runAside([gate, &finished, &ranOn] {
        ranOn = std::this_thread::get_id();
        gate->entered.set_value();
        gate->released.wait();
        finished = true;
    });
    EXPECT_EQ(entered.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "nothing runs before the first step";
    ASSERT_TRUE(work.next());
    entered.wait();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(work.next()) << "a step gives way while the work is held";
    EXPECT_FALSE(finished);
    gate->release.set_value();
    work.finish();
    EXPECT_TRUE(finished) << "the steps end only once the work has returned";
    EXPECT_NE(ranOn, std::this_thread::get_id()) << "the work runs on a thread of its own";
}

TEST(RunAside, WhatTheWorkThrewReachesWhoeverRunsTheSteps) {
    fw::Steps work = fw::runAside([] { throw std::runtime_error("no such file"); });
    EXPECT_THROW(work.finish(), std::runtime_error);
    EXPECT_TRUE(work.done());
}

TEST(RunAside, WhatTheWorkHeldIsLetGoOnceTheStepsEnd) {
    for (bool throws : {false, true}) {
        auto held = std::make_shared<int>(0);
        // A weak pointer does not keep the int alive, and held is moved into the work, so watch
        // expires once the last copy of the work is destroyed.
        const std::weak_ptr<int> watch = held;
        fw::Steps work = fw::runAside([held = std::move(held), throws] {
            if (throws)
                throw std::runtime_error("no such file");
        });
        try {
            work.finish();
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(watch.expired()) << (throws ? "work that threw" : "work that returned");
    }
}

TEST(RunAside, WorkOnceStartedRunsToItsEndWhenTheStepsGo) {
    auto gate = std::make_shared<Gate>();
    std::future<void> entered = gate->entered.get_future();
    // Shared and captured by value, as the work still uses it after the block below has destroyed
    // the steps.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> ended = finished->get_future();
    {
        fw::Steps work = fw::runAside([gate, finished] {
            gate->entered.set_value();
            gate->released.wait();
            finished->set_value();
        });
        // One step starts the work, and the wait makes sure it is under way before the steps are
        // destroyed.
        work.next();
        entered.wait();
    }
    gate->release.set_value();
    ended.wait();
    SUCCEED() << "the work ended after its steps were destroyed";
}
