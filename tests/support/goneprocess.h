#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// A line of /proc about a process: its state, its parent and more; empty
// when no process has that number.
inline QByteArray processStat(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The fields after the program's name, which may hold anything.
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 ? line.mid(end + 2) : QByteArray();
}

// The state of a process as /proc tells it ('T' stopped, 'Z' ended but not
// collected); 0 when no process has that number.
inline char processState(pid_t pid) {
    const QByteArray fields = processStat(pid);
    return fields.isEmpty() ? '\0' : fields[0];
}

// The processes whose parent that process is.
inline std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (number && processStat(pid).split(' ').value(1).toInt() == parent)
            children.push_back(pid);
    }
    return children;
}
