#pragma once

#include "framework/core/renamequeue.h"

#include <QString>
#include <QStringView>

#include <deque>
#include <functional>
#include <utility>

// Rows started and not yet completed while the renames they gave are carried
// out by a queue's own thread (fw::RenameQueue), the job's rows and Undo's
// alike: the rows after them are made ready meanwhile, and every row is
// completed in its order, a failed rename dealt with before any rename given
// after it. A row is made ready as it would be once the rows before it are
// complete, so the renames under way all lie in one folder, and a row of
// another folder waits until they are done. A Row says whether it gave a
// rename (`renaming`, set here).
template <class Row> class RowsUnderWay {
public:
    // Completes a row; `renamed` says, of a row that gave a rename, whether
    // it was done.
    using Complete = std::function<void(Row& row, bool renamed)>;

    explicit RowsUnderWay(Complete complete) : complete_(std::move(complete)) {}

    // Whether a row of that folder must wait for the renames under way.
    bool busyOutside(QStringView folder) const {
        return renames_.waiting() > 0 && folder != folder_;
    }
    void add(Row row) { rows_.push_back(std::move(row)); }
    // A row whose rename, of `from` to `to` in that folder, goes to the queue.
    // `folder` may view a path the row holds: it is read before the row is
    // stored.
    void addRenaming(Row row, fw::ItemAt from, fw::ItemAt to, QStringView folder) {
        if (renames_.full())
            complete(false);
        renames_.give(std::move(from), std::move(to));
        if (folder != folder_)
            folder_ = folder.toString();
        row.renaming = true;
        rows_.push_back(std::move(row));
    }
    // Completes the rows whose renames are done, or with `all` every row,
    // waiting for their renames.
    void complete(bool all) {
        while (!rows_.empty()) {
            if (rows_.front().renaming && !all && !renames_.full() && !renames_.oldestDone())
                return;
            // A row leaves before it is completed, so that one whose
            // completion throws is never completed twice.
            Row row = std::move(rows_.front());
            rows_.pop_front();
            if (!row.renaming) {
                complete_(row, false);
                continue;
            }
            const bool renamed = renames_.takeOldest() == 0;
            const fw::RenameQueue::ResumeAfter resume(renames_, !renamed);
            complete_(row, renamed);
        }
    }
    // Starts rows (`start` runs until the time slice is used up), then
    // completes them all. A row that fails to start ends the run once the
    // rows before it, whose renames are under way, are complete; should a
    // completion fail, the renames not yet begun are left undone.
    template <class Start> void run(Start start) {
        try {
            start();
            complete(true);
        } catch (...) {
            try {
                complete(true);
            } catch (...) {
                renames_.dropUndone();
                rows_.clear();
            }
            throw;
        }
    }

private:
    fw::RenameQueue renames_;
    std::deque<Row> rows_;
    QString folder_;
    Complete complete_;
};
