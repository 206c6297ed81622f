#pragma once

#include "framework/core/task.h"

#include <functional>

// Starts a job's task with the handling the rename job and Undo share: an
// error that escapes the job's own handling is written to stderr and the
// window is put back into a usable state with resetWindow, never left stuck
// in its running state; showDisplays runs whenever the job gives way to the
// event loop, and once more after a reset; ended runs when the task is over,
// either way. False when the task could not start.
bool startJobTask(fw::Task& task, const char* jobName, std::function<void()> resetWindow,
                  std::function<void()> showDisplays, const std::function<void()>& ended);
