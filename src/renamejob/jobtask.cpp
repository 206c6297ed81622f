/*
 * Hooks a task's pause, error and finished handlers up before running it, so that an escaped
 * exception is logged, the window reset and the end reported. The function ended is captured by
 * reference and must outlive the task.
 */
#include "renamejob/jobtask.h"

#include <cstdio>
#include <exception>

bool startJobTask(fw::Task& task, const char* jobName, std::function<void()> resetWindow,
                  std::function<void()> showDisplays, const std::function<void()>& ended) {
    // Copied here, since the error handler below takes showDisplays by move.
    task.setPauseHandler(showDisplays);
    task.setErrorHandler([jobName, resetWindow = std::move(resetWindow),
                          showDisplays = std::move(showDisplays),
                          &ended](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Quindle: %s ended by an error: %s\n", jobName, e.what());
        } catch (...) {
            std::fprintf(stderr, "Quindle: %s ended by an error\n", jobName);
        }
        // Caught separately, so that a failing reset cannot keep ended from being called.
        try {
            resetWindow();
            showDisplays();
        } catch (...) {
            std::fprintf(stderr, "Quindle: the main window could not be reset\n");
        }
        if (ended)
            ended();
    });
    task.setFinishedHandler([&ended] {
        if (ended)
            ended();
    });
    return task.Run();
}
