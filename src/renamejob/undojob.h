#pragma once

#include "framework/core/task.h"
#include "renamejob/fileops.h"
#include "renamejob/fileplacer.h"
#include "renamejob/jobhost.h"

#include <cstdint>
#include <functional>

// Undo of the last rename job, as a cooperative thread like the job itself so
// that the window stays responsive through a long journal. It walks the
// journal from the last row to the first, so that a chain of names (1 to 0,
// 2 to 1) unwinds in the order it was built; it goes by how each row was
// placed, whatever the options say now; it never overwrites, touches only the
// very items the job left, and keeps the rows it could not revert in the
// journal (Undo stays on offer for them) with "Undo failed." in the list.
//
// The window calls Run() from the Undo button and the Edit menu's "&Undo" and
// blocks the same inputs as during a job while isRunning().
class UndoJob {
public:
    UndoJob(JobHost& host, FileOps& ops) : host_(host), ops_(ops), placer_(ops) {}

    bool Run();
    bool isRunning() const { return task_.isRunning(); }
    // Runs from the event loop once Undo has ended, whichever way it ended.
    void setEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }

private:
    fw::Task Event_Run();
    void showRow(const UndoRow& row, const Reverted& outcome);
    void endSteps();

    JobHost& host_;
    FileOps& ops_;
    FilePlacer placer_;
    int32_t kept_ = 0;
    std::function<void()> ended_;
    fw::Task task_;
};
