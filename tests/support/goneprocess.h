#pragma once

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The number of a process that has ended and been reaped: no process has it
// now, as none has the number of a Quindle that was killed.
inline pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Waits until no process has that number any more; false when one still has
// it after a minute.
inline bool waitUntilGone(pid_t process) {
    const QDeadlineTimer deadline(60000);
    while (::kill(process, 0) == 0 || errno != ESRCH) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}
