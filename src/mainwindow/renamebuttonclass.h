#pragma once

#include <functional>

// The main window's rename thread control. The rename job itself belongs to
// the job's own code, which hooks in here: it sets Event_Run, marks its start
// and its end with JobStarted() and JobEnded(), tests StopRenaming before
// each row and ends after the current row once EndRequested() is set. Until
// the job is wired in, Run() starts nothing.
//
// Every gate of the main window (drops, opened documents, row removal, the
// presets menu, a second Rename, closing and quitting) asks IsRunning().
class RenameButtonClass {
public:
    // Escape or "." in the main window asks the job to stop; the job asks
    // the user before its next row.
    bool StopRenaming = false;

    // The job; Run() calls it once per start.
    std::function<void()> Event_Run;
    // Runs after the job has gone through its end steps.
    std::function<void()> Ended;

    // Starts the job and returns at once. Refused while a job runs, so a
    // second Rename never disturbs the running one.
    void Run();
    bool IsRunning() const { return running_; }

    // Asks a running job to end after its current row, through its end
    // steps and without asking anything: the window waits for it to close.
    void RequestEnd() { endRequested_ = running_; }
    bool EndRequested() const { return endRequested_; }

    // The job's own marks of its start and of the end of its end steps.
    void JobStarted();
    void JobEnded();

private:
    bool running_ = false;
    bool endRequested_ = false;
};
