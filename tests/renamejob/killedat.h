#pragma once

#include "faultyfileops.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs the step in a child process that a kill -9 ends at the moment the
// file layer is about to carry out an operation for which `at` holds, as a
// kill at that point would. True when the child was killed there.
inline bool killedAt(FaultyFileOps& ops,
                     const std::function<bool(const QString&, const QString&)>& at,
                     const std::function<void()>& step) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ops.before = [&](const QString& op, const QString& path) {
            if (at(op, path))
                ::kill(::getpid(), SIGKILL);
        };
        step();
        ::_exit(0);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

// The notes files of other processes in a folder: this one keeps its own
// for as long as it runs.
inline QStringList notesFilesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList({".quindle-notes-*"}, QDir::Files | QDir::Hidden);
    names.removeIf([](const QString& name) {
        return name.startsWith(".quindle-notes-" + QString::number(::getpid()) + '-');
    });
    return names;
}
