/*
 * Exercises tasks written as coroutines that the Qt event loop resumes. Run() posts the first
 * step, a pause or an open answer gives control back to the loop, and a later turn goes on from
 * there until the body ends or throws. The tests turn the loop by hand, so they can look at the
 * recorded state between two steps. They also cover what may outlive a task: a posted resume, an
 * answer that comes late, and a handler that destroys the task calling it.
 */
#include "framework/core/task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Every pause really returns to the event loop, so a test can count steps.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override { fw::setYieldTimeSlice(0ns); }
    // The slice is a setting outside any one task, so it is put back here; otherwise a test's
    // value, such as one hour, would carry over into the next.
    void TearDown() override { fw::setYieldTimeSlice(10ms); }

    // One turn of the event loop: the events posted so far, not those that
    // the steps post in turn.
    static void turn() { QCoreApplication::sendPostedEvents(nullptr, 0); }

    static void runToEnd(const fw::Task& task) {
        // The limit keeps a task that never ends from hanging the test run; the checks after the
        // call then report it as still running.
        for (int i = 0; i < 10000 && task.isRunning(); ++i)
            turn();
    }
};

fw::Task countTo(int n, std::vector<int>& seen) {
    for (int i = 1; i <= n; ++i) {
        seen.push_back(i);
        // Whether this pauses depends on the time slice: with 0ns it does each time, with an hour
        // the loop runs on.
        auto pause = fw::yieldNow();
        co_await pause;
    }
}

struct Tracker {
    int* destroyed;
    ~Tracker() { ++*destroyed; }
};

// The answer comes by value and lives in the frame, yet resolve() on the test's own object reaches
// it, so copies share one state. The two references must outlive the task.
fw::Task waitForAnswer(fw::Awaitable<QString> answer, QString& got, int& destroyed) {
    Tracker tracker{&destroyed};
    got = co_await answer;
}

fw::Task failingStep() {
    auto pause = fw::yieldNow();
    co_await pause;
    throw std::runtime_error("disk gone");
}

fw::Task catchesItsStep(std::string& caught) {
    // The step gets no Run() of its own; awaiting it sets it going, and its exception comes out of
    // the co_await, which therefore stands inside the try.
    fw::Task step = failingStep();
    try {
        co_await step;
    } catch (const std::runtime_error& e) {
        caught = e.what();
    }
}

fw::Task throwsOut() {
    auto pause = fw::yieldNow();
    co_await pause;
    throw std::runtime_error("broken");
}

} // namespace

TEST_F(TaskTest, RunSchedulesTheFirstStepAndReturnsAtOnce) {
    std::vector<int> seen;
    fw::Task task = countTo(3, seen);
    bool finished = false;
    task.setFinishedHandler([&] { finished = true; });

    ASSERT_TRUE(task.Run());
    EXPECT_TRUE(seen.empty()) << "nothing runs inside Run()";
    EXPECT_TRUE(task.isRunning());
    EXPECT_FALSE(task.Run()) << "a second Run while running is refused";

    // This turn runs as far as the first pause. The resume posted there waits for the next turn,
    // which is why just one number is added each time.
    turn();
    EXPECT_EQ(seen, std::vector<int>({1}));
    turn();
    EXPECT_EQ(seen, std::vector<int>({1, 2}));
    // After 3 is recorded the coroutine is still paused at its last yield, so it takes a further
    // turn to leave the loop and finish.
    runToEnd(task);
    EXPECT_EQ(seen, std::vector<int>({1, 2, 3}));
    EXPECT_FALSE(task.isRunning());
    EXPECT_TRUE(task.isFinished());
    EXPECT_TRUE(finished);
    EXPECT_FALSE(task.Run()) << "a finished task does not start again";
}

TEST_F(TaskTest, YieldsOnlyWhenTheTimeSliceIsUsedUp) {
    fw::setYieldTimeSlice(1h);
    std::vector<int> seen;
    fw::Task task = countTo(1000, seen);
    ASSERT_TRUE(task.Run());
    // One turn holds the start, 1000 yields and the end of the body.
    turn();
    EXPECT_EQ(seen.size(), 1000u) << "within its slice a task never pauses";
    EXPECT_FALSE(task.isRunning());
}

TEST_F(TaskTest, EmptyTaskIsRefused) {
    fw::Task empty;
    EXPECT_FALSE(empty.Run());
    EXPECT_FALSE(empty.isRunning());
}

TEST_F(TaskTest, WaitsForAnAnswerAndResumesFromTheLoop) {
    fw::Awaitable<QString> answer;
    QString got;
    int destroyed = 0;
    fw::Task task = waitForAnswer(answer, got, destroyed);
    ASSERT_TRUE(task.Run());
    // The first turn brings the task to its co_await; the others show that nothing wakes it
    // without an answer.
    for (int i = 0; i < 5; ++i)
        turn();
    EXPECT_TRUE(task.isRunning()) << "the task waits while the question is open";
    EXPECT_TRUE(answer.isAwaited());

    answer.resolve("/tmp/target");
    EXPECT_TRUE(got.isEmpty()) << "the answer never resumes the task inside resolve()";
    // The resume for the first answer is still pending here, so a value that replaced it would
    // show up in got.
    answer.resolve("second answer is ignored");
    runToEnd(task);
    EXPECT_EQ(got, "/tmp/target");
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(task.isRunning());
}

TEST_F(TaskTest, AnAnswerGivenBeforeTheAwaitDoesNotPause) {
    fw::Awaitable<QString> answer;
    answer.resolve("early");
    QString got;
    int destroyed = 0;
    fw::Task task = waitForAnswer(answer, got, destroyed);
    ASSERT_TRUE(task.Run());
    // The await finds the value already there and goes on, so the single turn that starts the task
    // also ends it.
    turn();
    EXPECT_EQ(got, "early");
    EXPECT_FALSE(task.isRunning());
}

TEST_F(TaskTest, AnswerAfterTheTaskIsGoneIsDropped) {
    fw::Awaitable<QString> answer;
    QString got;
    int destroyed = 0;
    {
        fw::Task task = waitForAnswer(answer, got, destroyed);
        ASSERT_TRUE(task.Run());
        turn();
        // Makes sure the task is really waiting when the scope ends; otherwise the late resolve()
        // below would not meet a waiter that is gone.
        ASSERT_TRUE(answer.isAwaited());
    }
    EXPECT_EQ(destroyed, 1) << "destroying the task destroys its frame";
    answer.resolve("too late");
    turn();
    EXPECT_TRUE(got.isEmpty());
}

TEST_F(TaskTest, PendingResumeOfADestroyedTaskIsDropped) {
    std::vector<int> seen;
    {
        fw::Task task = countTo(5, seen);
        ASSERT_TRUE(task.Run());
        // Records 1 and leaves the resume for 2 in the event queue when the task is destroyed.
        turn();
    }
    // These turns would deliver that resume; running it would touch a destroyed frame and add a 2.
    for (int i = 0; i < 5; ++i)
        turn();
    EXPECT_EQ(seen, std::vector<int>({1}));
}

TEST_F(TaskTest, AStepsErrorReachesTheAwaitingTask) {
    std::string caught;
    fw::Task task = catchesItsStep(caught);
    ASSERT_TRUE(task.Run());
    runToEnd(task);
    EXPECT_EQ(caught, "disk gone");
    EXPECT_FALSE(task.isRunning());
}

TEST_F(TaskTest, AnErrorEndsTheTaskThroughItsHandlerNotTheEventLoop) {
    fw::Task task = throwsOut();
    std::string reported;
    bool finished = false;
    // The handler gets the error as an exception_ptr, which can be read only by throwing it again.
    task.setErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reported = ex.what();
        }
    });
    task.setFinishedHandler([&] { finished = true; });
    ASSERT_TRUE(task.Run());
    runToEnd(task);
    EXPECT_EQ(reported, "broken");
    // A task that ends by an error does not report itself as finished as well.
    EXPECT_FALSE(finished);
    EXPECT_FALSE(task.isRunning());
}

TEST_F(TaskTest, AnErrorWithoutHandlerStaysOutOfTheEventLoop) {
    fw::Task task = throwsOut();
    ASSERT_TRUE(task.Run());
    EXPECT_NO_THROW(runToEnd(task));
    EXPECT_FALSE(task.isRunning());
}

TEST_F(TaskTest, HandlerMayDropItsOwnTask) {
    std::vector<int> seen;
    // Held by pointer so that the finished handler can destroy the task while the task is still
    // calling it.
    auto task = std::make_unique<fw::Task>(countTo(2, seen));
    task->setFinishedHandler([&] { task.reset(); });
    ASSERT_TRUE(task->Run());
    // Tests the pointer on each turn. runToEnd() would keep a reference to the task and ask it
    // again after the handler had destroyed it.
    for (int i = 0; i < 10 && task; ++i)
        turn();
    EXPECT_FALSE(task);
    EXPECT_EQ(seen.size(), 2u);
}

// What a display shows is what the task had set when the event loop got its
// turn: the pause handler sees every pause, and nothing between two.
TEST_F(TaskTest, PauseHandlerRunsWhenTheLoopGetsItsTurnAndBeforeTheEnd) {
    struct Case {
        const char* what;
        std::chrono::nanoseconds slice;
        std::vector<std::string> expected;
    };
    // With no slice, the end brings a pause of its own after the one for 2, hence "pause 2" twice.
    // With an hour no yield pauses, so that one pause before the end writes both numbers.
    const Case cases[] = {
        {"every yield a pause", 0ns, {"1", "pause 1", "2", "pause 2", "pause 2", "finished"}},
        {"one slice for all yields", 1h, {"1", "2", "pause 2", "finished"}},
    };
    for (const Case& c : cases) {
        fw::setYieldTimeSlice(c.slice);
        // Declared ahead of the task, whose frame and handlers refer to them, so they are
        // destroyed after it.
        std::vector<int> seen;
        std::vector<std::string> log;
        size_t logged = 0;
        fw::Task task = countTo(2, seen);
        task.setPauseHandler([&] {
            // Copies just the numbers added since the last pause. The back() below needs at least
            // one number, which holds because the coroutine records before it first yields.
            for (; logged < seen.size(); ++logged)
                log.push_back(std::to_string(seen[logged]));
            log.push_back("pause " + std::to_string(seen.back()));
        });
        task.setFinishedHandler([&] { log.push_back("finished"); });
        ASSERT_TRUE(task.Run());
        runToEnd(task);
        EXPECT_EQ(log, c.expected) << c.what;
    }

    fw::Awaitable<QString> answer;
    QString got;
    int destroyed = 0;
    int pauses = 0;
    fw::Task waiting = waitForAnswer(answer, got, destroyed);
    waiting.setPauseHandler([&] { ++pauses; });
    ASSERT_TRUE(waiting.Run());
    turn();
    EXPECT_EQ(pauses, 1) << "a wait for an answer gives the loop its turn";
    answer.resolve("yes");
    runToEnd(waiting);
    // The second pause is the one before the end, as in the table above.
    EXPECT_EQ(pauses, 2);
}
