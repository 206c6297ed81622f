#pragma once

#include <QElapsedTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The cooperative thread: a coroutine that runs on the GUI's own thread and
// gives way to the event loop only where it says so. Between those points it
// may touch windows and shared state without locks, because nothing else runs.
//
//     fw::Task job() {
//         for (...) {
//             ...one row...
//             auto pause = fw::yieldNow();
//             co_await pause;                  // back to the loop every ~10 ms
//         }
//         fw::Awaitable<bool> answer;
//         window.askSomething(answer);         // resolved later by the dialog
//         const bool yes = co_await answer;
//     }
//
// GCC 12 miscompiles `co_await` on a temporary awaitable that holds a
// non-trivial member, so every awaitable is bound to a named local first.
namespace fw {

class Task;

namespace detail {

class TaskPromise;

// What every frame of one running task shares: the frame that waits to be
// resumed, and when the task last came back from the event loop.
struct TaskRoot {
    std::coroutine_handle<> suspended;
    std::coroutine_handle<TaskPromise> top;
    QElapsedTimer sinceReturn;
    bool running = false;
    std::function<void()> pausing;
    std::function<void()> finished;
    std::function<void(std::exception_ptr)> failed;
};

// Resumes root's waiting frame from the event loop, unless the task has been
// destroyed by then.
void scheduleResume(const std::shared_ptr<TaskRoot>& root);

class TaskPromise {
public:
    Task get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise> h) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    std::exception_ptr exception;
    std::coroutine_handle<> continuation;
    std::weak_ptr<TaskRoot> root;
};

} // namespace detail

// A coroutine that starts only when Run() is called (a task of its own) or
// when another task awaits it (a step of that task). Destroying a Task
// destroys its frame; a pending resume of a destroyed task is dropped.
class Task {
public:
    using promise_type = detail::TaskPromise;

    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    Task(Task&& other) noexcept;
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    // Schedules the first step on the event loop and returns at once. Refused
    // (false) for an empty task, one already started, or without a
    // QCoreApplication to run it.
    bool Run();
    bool isRunning() const { return root_ && root_->running; }
    bool isFinished() const { return handle_ && handle_.done(); }

    // Called from the event loop when the task ends normally, or with the
    // exception that ended it. An error never reaches the event loop itself:
    // without a handler it is written to stderr.
    void setFinishedHandler(std::function<void()> handler);
    void setErrorHandler(std::function<void(std::exception_ptr)> handler);
    // Called each time the task gives way to the event loop (a pause that
    // returns, a wait for an answer, its end), before anything else can run:
    // the place for displays that the task sets many times between two
    // paints to reach the screen once. At the end it runs before the
    // finished or error handler.
    void setPauseHandler(std::function<void()> handler);

    // Awaiting a task runs it as a step of the awaiting task; its exception
    // is rethrown there.
    struct StepAwaiter {
        std::coroutine_handle<promise_type> step;
        bool await_ready() const noexcept { return !step || step.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> caller) noexcept;
        void await_resume() const;
    };
    StepAwaiter operator co_await() & noexcept { return {handle_}; }

private:
    detail::TaskRoot& ensureRoot();

    std::coroutine_handle<promise_type> handle_;
    std::shared_ptr<detail::TaskRoot> root_;
};

// The length of the time slice after which yieldNow() really returns to the
// event loop; about 10 ms, as a cooperative scheduler gives a thread. Tests set
// 0 to make every yield a pause.
void setYieldTimeSlice(std::chrono::nanoseconds slice);
std::chrono::nanoseconds yieldTimeSlice();

// A pause point: returns to the event loop when the time slice is used up,
// otherwise goes straight on.
struct YieldAwaiter {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<detail::TaskPromise> h) const;
    void await_resume() const noexcept {}
};
inline YieldAwaiter yieldNow() {
    return {};
}

// An answer that arrives later, for instance from a window-modal dialog.
// Copies share one answer. The first resolve() wins; the awaiting task is
// resumed from the event loop, never inside resolve() itself.
template <class T> class Awaitable {
public:
    Awaitable() : state_(std::make_shared<State>()) {}

    void resolve(T value) const {
        if (state_->value)
            return;
        state_->value = std::move(value);
        if (!state_->waiter)
            return;
        if (std::shared_ptr<detail::TaskRoot> root = state_->root.lock()) {
            root->suspended = std::exchange(state_->waiter, {});
            detail::scheduleResume(root);
        }
    }
    bool isAwaited() const { return bool(state_->waiter); }

    bool await_ready() const noexcept { return state_->value.has_value(); }
    void await_suspend(std::coroutine_handle<detail::TaskPromise> h) const {
        state_->waiter = h;
        state_->root = h.promise().root;
    }
    T await_resume() const { return *state_->value; }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
        std::weak_ptr<detail::TaskRoot> root;
    };
    std::shared_ptr<State> state_;
};

// Resolves once that much time has passed, from the event loop: a task that
// waits for something outside the program (a lock another program holds)
// looks again after each such pause, and the window answers meanwhile.
Awaitable<bool> resolvedAfter(std::chrono::milliseconds wait);

} // namespace fw
