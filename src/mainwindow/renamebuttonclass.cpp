/*
 * Tracks a job's running state between its start and end marks.
 */
#include "mainwindow/renamebuttonclass.h"

void RenameButtonClass::Run() {
    if (running_ || !Event_Run)
        return;
    Event_Run();
}

void RenameButtonClass::JobStarted() {
    running_ = true;
    endRequested_ = false;
}

void RenameButtonClass::JobEnded() {
    if (!running_)
        return;
    // Cleared before Ended runs, so its handler finds no job running.
    running_ = false;
    endRequested_ = false;
    if (Ended)
        Ended();
}
