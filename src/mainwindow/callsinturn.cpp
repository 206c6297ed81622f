#include "mainwindow/callsinturn.h"

#include "files/queuewait.h"

#include <utility>

void CallsInTurn::give(std::function<void()> call, std::function<void()> then) {
    calls_.push_back({std::move(call), std::move(then)});
    if (out_)
        return;
    if (!queue_)
        queue_ = std::make_unique<fw::RenameQueue>();
    task_ = makeInTurn();
    if (!task_.Run())
        finish();
}

fw::Task CallsInTurn::makeInTurn() {
    out_ = true;
    while (!calls_.empty()) {
        Call next = std::move(calls_.front());
        calls_.pop_front();
        fw::Task making = fw::carryOutOnQueue(*queue_, std::move(next.call));
        co_await making;
        if (next.then)
            next.then();
    }
    out_ = false;
}

void CallsInTurn::finish() {
    if (out_) {
        // The call out is waited for here; the task that gave it is let go.
        queue_->takeOldest();
        task_ = fw::Task();
        out_ = false;
    }
    while (!calls_.empty()) {
        const Call next = std::move(calls_.front());
        calls_.pop_front();
        next.call();
    }
}

CallsInTurn& preferenceCalls() {
    static auto* const calls = new CallsInTurn;
    return *calls;
}
