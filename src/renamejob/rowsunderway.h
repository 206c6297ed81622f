#pragma once

#include "files/queuewait.h"
#include "files/renamequeue.h"
#include "framework/core/task.h"
#include "renamejob/fileops.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

// Rows started and not yet completed while the renames they gave are carried
// out by a queue's own thread (fw::RenameQueue), the job's rows and Undo's
// alike: the rows after them are made ready meanwhile, and every row is
// completed in its order, a failed rename dealt with before any rename given
// after it. A row is made ready as it would be once the rows before it are
// complete, so the renames under way all lie in one folder, and a row of
// another folder waits until they are done. A Row says whether it gave a
// rename (`renaming`, set here). The renames go through the job's file
// operations.
//
// Every row given is completed, whatever fails: a row whose completion
// throws leaves the rows after it to be completed all the same, each in its
// turn, and the first failure is thrown once they are. So a rename that was
// done always reaches its own row.
template <class Row> class RowsUnderWay {
public:
    // Completes a row; `renamed` says, of a row that gave a rename, whether
    // it was done.
    using Complete = std::function<void(Row& row, bool renamed)>;

    RowsUnderWay(FileOps& ops, Complete complete) : renames_(ops), complete_(std::move(complete)) {}

    // Whether a row of that folder must wait for the renames under way.
    bool busyOutside(QStringView folder) const {
        return renames_.waiting() > 0 && folder != folder_;
    }
    void add(Row row) { rows_.push_back(std::move(row)); }
    // Whether any row not yet completed is one that `pick` picks.
    template <class Pick> bool any(Pick pick) const {
        return std::any_of(rows_.begin(), rows_.end(), pick);
    }
    // A row whose rename, of `from` to `to` in that folder, goes to the queue.
    // `folder` may view a path the row holds: it is read before the row is
    // stored.
    // Whatever may fail for want of memory is done before the rename is
    // given: a rename given always has its row.
    void addRenaming(Row row, fw::ItemAt from, fw::ItemAt to, QStringView folder) {
        if (renames_.full())
            complete(false);
        if (folder != folder_)
            folder_ = folder.toString();
        row.renaming = true;
        rows_.push_back(std::move(row));
        try {
            renames_.give(std::move(from), std::move(to));
        } catch (...) {
            rows_.pop_back();
            throw;
        }
    }
    // A row whose calls, all of them, go to the queue's thread: `call` is
    // carried out in the row's turn there, and its outcome is the row's own
    // business. The queue must not be full.
    void addCalling(Row row, std::function<int()> call, QStringView folder) {
        if (folder != folder_)
            folder_ = folder.toString();
        row.renaming = true;
        rows_.push_back(std::move(row));
        try {
            renames_.give(std::move(call));
        } catch (...) {
            rows_.pop_back();
            throw;
        }
    }
    bool full() const { return renames_.full(); }
    // Starts rows as run() does, without completing them: the first failure,
    // for the caller to throw once it has completed them all.
    template <class Start> std::exception_ptr startOnly(Start start) {
        try {
            start();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
    // Completes the rows whose renames are done, or with `all` every row,
    // waiting for their renames.
    void complete(bool all) {
        std::exception_ptr failure;
        while (!rows_.empty()) {
            if (rows_.front().renaming && !all && !renames_.full() && !renames_.oldestDone())
                break;
            // A row leaves before it is completed, so that one whose
            // completion throws is never completed twice.
            Row row = std::move(rows_.front());
            rows_.pop_front();
            try {
                completeOne(row);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
    }
    // Rows whose calls all go to the queue's thread (addCalling()), a batch
    // at a time: `start` gives them, the task gives way to the event loop
    // until every call given is done, so that the window paints and answers
    // while a call waits on a volume that stopped answering, and then the
    // rows are completed. Meanwhile `look` runs now and then and gives a step
    // for the task to take (a question to the user), or an empty one;
    // `waiting` is set. A row that fails to start ends the batch there; the
    // first failure is thrown once the rows given are complete.
    template <class Start, class Look>
    fw::Task runOffThread(Start start, Look look, bool& waiting) {
        std::exception_ptr failure = startOnly(start);
        fw::Task giving = fw::giveWayUntilDone(renames_, {.look = look, .givingWay = &waiting});
        co_await giving;
        completeAllKeeping(failure);
        if (failure)
            std::rethrow_exception(failure);
    }
    // Carries out work that is no row's own on the queue's thread while the
    // task gives way to the event loop (fw::carryOutOnQueue()), `waiting` set
    // meanwhile. No row may be under way.
    fw::Task carryOut(std::function<void()> work, bool& waiting) {
        return fw::carryOutOnQueue(renames_, std::move(work), {.givingWay = &waiting});
    }
    // Starts rows (`start` runs until the time slice is used up), then
    // completes them all. A row that fails to start ends the run once the
    // rows before it, whose renames are under way, are complete; the first
    // failure is thrown then.
    template <class Start> void run(Start start) {
        std::exception_ptr failure;
        try {
            start();
        } catch (...) {
            failure = std::current_exception();
        }
        completeAllKeeping(failure);
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    // Completes every row; the first failure is kept where there is none
    // yet.
    void completeAllKeeping(std::exception_ptr& failure) {
        try {
            complete(true);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    void completeOne(Row& row) {
        if (!row.renaming) {
            complete_(row, false);
            return;
        }
        const bool renamed = renames_.takeOldest() == 0;
        const fw::RenameQueue::ResumeAfter resume(renames_, !renamed);
        complete_(row, renamed);
    }

    fw::RenameQueue renames_;
    std::deque<Row> rows_;
    QString folder_;
    Complete complete_;
};
