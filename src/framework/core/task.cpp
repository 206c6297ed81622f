/*
 * Runs coroutine tasks step by step on the Qt event loop. Run() queues the first step; each queued
 * call resumes the frame stored in the shared TaskRoot, and a yield that finds the time slice used
 * up stores its own frame there and queues the next call. An awaited task takes over its caller's
 * root and hands control straight back when it ends, without a round through the loop. Once the
 * top frame is done, the finished or error handler is called.
 */
#include "framework/core/task.h"

#include "process/endwatch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace fw {

namespace {

std::chrono::nanoseconds& timeSlice() {
    static std::chrono::nanoseconds slice = std::chrono::milliseconds(10);
    return slice;
}

void complain(const char* what) {
    std::fprintf(stderr, "Quindle: %s\n", what);
}

void reportUnhandled(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        complain(e.what());
    } catch (...) {
        complain("unknown error in a cooperative task");
    }
}

// One step of a task, called from the event loop. Neither the task's own
// exceptions nor its handlers' may leave this function.
void resumeFromLoop(const std::shared_ptr<detail::TaskRoot>& root) {
    // Emptied before resuming, because the step may store its next stop here. It is also empty
    // when the task's destructor has cleared it.
    std::coroutine_handle<> frame = std::exchange(root->suspended, {});
    if (!frame)
        return;
    root->sinceReturn.restart();
    frame.resume();
    if (root->pausing) {
        try {
            root->pausing();
        } catch (...) {
            reportUnhandled(std::current_exception());
        }
    }
    // top is empty when the task was destroyed during the step or by the pause handler.
    if (!root->top || !root->top.done())
        return;
    root->running = false;
    // A copy, since a handler may destroy the task and with it the promise that holds the
    // exception.
    const std::exception_ptr error = root->top.promise().exception;
    try {
        if (error && root->failed)
            root->failed(error);
        else if (error)
            reportUnhandled(error);
        else if (root->finished)
            root->finished();
    } catch (...) {
        reportUnhandled(std::current_exception());
    }
}

} // namespace

namespace detail {

void scheduleResume(const std::shared_ptr<TaskRoot>& root) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Weak, so that a call still in the queue does not keep the state of a destroyed task; it then
    // does nothing.
    std::weak_ptr<TaskRoot> weak = root;
    QMetaObject::invokeMethod(
        app,
        [weak] {
            // Keep the shared state alive through the step even if a handler
            // drops the task that owns it.
            if (std::shared_ptr<TaskRoot> alive = weak.lock())
                resumeFromLoop(alive);
        },
        Qt::QueuedConnection);
}

Task TaskPromise::get_return_object() noexcept {
    return Task(std::coroutine_handle<TaskPromise>::from_promise(*this));
}

std::coroutine_handle<>
TaskPromise::FinalAwaiter::await_suspend(std::coroutine_handle<TaskPromise> h) noexcept {
    if (std::coroutine_handle<> next = h.promise().continuation)
        return next;
    // A top task has no continuation: control returns to resumeFromLoop(), which then finds it
    // done.
    return std::noop_coroutine();
}

} // namespace detail

// A started task can be moved: the coroutine frame and the root stay where they are, so a queued
// step still finds both.
Task::Task(Task&& other) noexcept
    : handle_(std::exchange(other.handle_, {})), root_(std::move(other.root_)) {}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
        root_ = std::move(other.root_);
    }
    return *this;
}

Task::~Task() {
    // The root can outlive the task while resumeFromLoop() holds it, so its handles are cleared
    // before the frame they point to is destroyed.
    if (root_) {
        root_->running = false;
        root_->suspended = {};
        root_->top = {};
    }
    if (handle_)
        handle_.destroy();
}

bool Task::Run() {
    // A task starts only once: top stays set after the end, so a second Run() answers false.
    if (!handle_ || handle_.done() || (root_ && root_->top) || !QCoreApplication::instance())
        return false;
    detail::TaskRoot& root = ensureRoot();
    root.top = handle_;
    root.suspended = handle_;
    root.running = true;
    handle_.promise().root = root_;
    detail::scheduleResume(root_);
    return true;
}

void Task::setFinishedHandler(std::function<void()> handler) {
    ensureRoot().finished = std::move(handler);
}

void Task::setErrorHandler(std::function<void(std::exception_ptr)> handler) {
    ensureRoot().failed = std::move(handler);
}

void Task::setPauseHandler(std::function<void()> handler) {
    ensureRoot().pausing = std::move(handler);
}

detail::TaskRoot& Task::ensureRoot() {
    if (!root_)
        root_ = std::make_shared<detail::TaskRoot>();
    return *root_;
}

std::coroutine_handle<>
Task::StepAwaiter::await_suspend(std::coroutine_handle<promise_type> caller) noexcept {
    step.promise().continuation = caller;
    // Passed down so that a yield inside the awaited task finds the root to stop and queue.
    step.promise().root = caller.promise().root;
    return step;
}

void Task::StepAwaiter::await_resume() const {
    if (step && step.promise().exception)
        std::rethrow_exception(step.promise().exception);
}

void setYieldTimeSlice(std::chrono::nanoseconds slice) {
    timeSlice() = slice;
}

std::chrono::nanoseconds yieldTimeSlice() {
    return timeSlice();
}

bool YieldAwaiter::await_suspend(std::coroutine_handle<detail::TaskPromise> h) const {
    std::shared_ptr<detail::TaskRoot> root = h.promise().root.lock();
    // Returning false goes straight on: with a slice of 10 ms, a yield after 4 ms costs just this
    // look, while one after 12 ms gives way. A task without a root does not give way here.
    if (!root || root->sinceReturn.nsecsElapsed() < timeSlice().count())
        return false;
    // This is the innermost frame, not top: the next step goes on exactly at this yield.
    root->suspended = h;
    detail::scheduleResume(root);
    // Work that gives way here goes on: an end asked meanwhile waits for it.
    EndWatch::goingOn();
    return true;
}

Awaitable<bool> resolvedAfter(std::chrono::milliseconds wait) {
    Awaitable<bool> done;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no event loop to fire the timer, so it resolves at once,
    // without the wait.
    if (!app) {
        done.resolve(true);
        return done;
    }
    QTimer::singleShot(wait, app, [done] { done.resolve(true); });
    return done;
}

} // namespace fw
