#pragma once

#include <coroutine>
#include <exception>
#include <utility>

// Work that can stop between its steps and go on when asked: a coroutine
// that says `co_yield fw::Step{}` wherever it may stop. Whoever holds it
// decides when the next step runs: all at once (finish()), or one by one
// from a cooperative task that gives way to the event loop between them.
// Nothing runs before the first next(); destroying unfinished work ends it
// where it stopped, its locals destroyed as at any return.
//
//     fw::Steps countFiles(int& n) {
//         for (...) {
//             ++n;
//             co_yield fw::Step{};
//         }
//     }
//
// Work made of other work runs theirs step by step:
//     fw::Steps part = countFiles(n);
//     while (part.next())
//         co_yield fw::Step{};
namespace fw {

struct Step {};

class Steps {
public:
    struct promise_type {
        Steps get_return_object() noexcept {
            return Steps(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Step) noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
        std::exception_ptr exception;
    };

    Steps() = default;
    Steps(Steps&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Steps& operator=(Steps&& other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;
    ~Steps() {
        if (handle_)
            handle_.destroy();
    }

    // Runs the next step; false once the work is done. What the work threw
    // is thrown here, and the work is then done.
    bool next() {
        if (!handle_ || handle_.done())
            return false;
        handle_.resume();
        if (!handle_.done())
            return true;
        if (std::exception_ptr error = std::exchange(handle_.promise().exception, {}))
            std::rethrow_exception(error);
        return false;
    }
    // Runs every step left.
    void finish() {
        while (next()) {
        }
    }
    bool done() const { return !handle_ || handle_.done(); }

private:
    explicit Steps(std::coroutine_handle<promise_type> handle) : handle_(handle) {}

    std::coroutine_handle<promise_type> handle_;
};

} // namespace fw
